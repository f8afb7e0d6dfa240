// Member descriptions and type objects: identity, names, kinds, flags, the static members and their failures.
#include "platform/system/ReflectionMemberInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/Delegate.h"
#include "platform/system/RuntimeType.h"
#include "tests/platform/system/ReflectionTestTypes.h"
#include "tests/platform/system/TestTypes.h"

namespace {

using namespace System;
using namespace System::Reflection;
using ReflectionTest::Counter;
using ReflectionTest::CounterType;

// Finds a table entry by name and kind together. It throws when there is none, so a mistyped name
// fails the test at once. Where the same name and kind occur twice, as with the instance and
// static Describe, the first one listed wins.
const MemberEntry& EntryNamed(const Type* type, const std::string& name, MemberKind kind) {
  for (const MemberEntry* e : type->Members()) {
    if (e->name == name && e->kind == kind) return *e;
  }
  throw KeyNotFoundException(name);
}

TEST(ReflectionTest, OneDescriptionPerEntryAndReflectedType) {
  const MemberEntry& add = EntryNamed(CounterType(), "Add", MemberKind::Method);
  Ref<MemberInfo> a = MemberInfo::Of(CounterType(), add);
  // Leaving out the third argument means the type is reflected through itself, so both calls must
  // give the same object.
  EXPECT_EQ(a, MemberInfo::Of(CounterType(), add, CounterType()));
  EXPECT_TRUE(a->Equals(MemberInfo::Of(CounterType(), add).get()));
  // The reflected type is part of the identity: the same entry seen through Tally gets its own
  // description, while its declaring type stays Counter.
  Ref<MemberInfo> viaTally = MemberInfo::Of(CounterType(), add, TypeOf<ReflectionTest::Tally>());
  EXPECT_NE(a, viaTally);
  EXPECT_EQ(viaTally->DeclaringType(), CounterType());
  EXPECT_EQ(viaTally->ReflectedType(), TypeOf<ReflectionTest::Tally>());
  EXPECT_THROW(MemberInfo::Of(nullptr, add), ArgumentNullException);
}

TEST(ReflectionTest, DescriptionsAnswerByTheirKind) {
  struct Case {
    const char* name;
    MemberKind kind;
    MemberTypes memberType;
    const char* typeName;
    int32_t table;
    const char* text;
  };
  // The table has to be filled before the extra entries below are added, and this test may be the
  // first to ask for it.
  CounterType();
  static MemberEntry ctor{".ctor", MemberKind::Constructor, false, {TypeOf<int32_t>()}, TypeOf<void>(), {}, {}, {}};
  static MemberEntry field{"limit", MemberKind::Field, true, {}, TypeOf<double>(), {}, {}, {}};
  static MemberEntry event{"Changed", MemberKind::Event, false, {}, ReflectionTest::LooseDelegate(), {}, {}, {}};
  // A static initializer runs once per process, so repeating the test does not add the three
  // entries again. They stay in Counter's table afterwards, and tests that run later see them too.
  static const bool added = [] {
    CounterType()->AddMember(ctor);
    CounterType()->AddMember(field);
    CounterType()->AddMember(event);
    return true;
  }();
  (void)added;
  const Case cases[] = {
      {"Add", MemberKind::Method, MemberTypes::Method, "System.Reflection.MethodInfo", 0x06, "Int32 Add(Int32)"},
      {".ctor", MemberKind::Constructor, MemberTypes::Constructor, "System.Reflection.ConstructorInfo", 0x06,
       "Void .ctor(Int32)"},
      {"Total", MemberKind::Property, MemberTypes::Property, "System.Reflection.PropertyInfo", 0x17, "Int32 Total"},
      {"limit", MemberKind::Field, MemberTypes::Field, "System.Reflection.FieldInfo", 0x04, "Double limit"},
      {"Changed", MemberKind::Event, MemberTypes::Event, "System.Reflection.EventInfo", 0x14, "LooseDelegate Changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<MemberInfo> m = MemberInfo::Of(CounterType(), EntryNamed(CounterType(), c.name, c.kind));
    EXPECT_EQ(m->Name(), c.name);
    EXPECT_EQ(m->MemberType(), c.memberType);
    EXPECT_EQ(m->GetType()->FullName(), c.typeName);
    EXPECT_TRUE(TypeOf<MemberInfo>()->IsAssignableFrom(m->GetType()));
    // The top byte of the token names the table and the low 24 bits the row, which must not be
    // zero. A token of 0x06000001, for example, splits into table 0x06 and row 1. Methods and
    // constructors share a table.
    EXPECT_EQ(m->MetadataToken() >> 24, c.table);
    EXPECT_GT(m->MetadataToken() & 0xffffff, 0);
    EXPECT_EQ(m->ToString(), c.text);
    EXPECT_EQ(m->Module(), Module::Instance());
    EXPECT_TRUE(m->GetCustomAttributes(true).empty());
    EXPECT_TRUE(m->GetCustomAttributes(TypeOf<Object>(), false).empty());
    EXPECT_FALSE(m->IsDefined(TypeOf<Object>(), true));
    // Null is refused as an attribute type even though there are no attributes to find, so the
    // argument check comes before the empty answer.
    EXPECT_THROW(m->GetCustomAttributes(nullptr, true), ArgumentNullException);
    EXPECT_THROW(m->IsDefined(nullptr, true), ArgumentNullException);
  }
  EXPECT_EQ(TypeOf<MemberInfo>()->FullName(), "System.Reflection.MemberInfo");
  EXPECT_TRUE(TypeOf<MemberInfo>()->IsAbstract());
  EXPECT_TRUE(TypeOf<MethodBase>()->IsAssignableFrom(TypeOf<MethodInfo>()));
  EXPECT_FALSE(TypeOf<MethodInfo>()->IsAssignableFrom(TypeOf<PropertyInfo>()));
}

TEST(ReflectionTest, FindMethodsWalksBasesNearestFirst) {
  CounterType();
  // The three flags are, in order, static, ignore case and search the bases. Tally declares
  // nothing itself, so the one match comes from Counter, yet it is reflected through Tally.
  auto instance = FindMethods(TypeOf<ReflectionTest::Tally>(), "Describe", false, false, true);
  ASSERT_EQ(instance.size(), 1u);
  EXPECT_FALSE(instance[0]->IsStatic());
  EXPECT_EQ(instance[0]->ReflectedType(), TypeOf<ReflectionTest::Tally>());
  EXPECT_TRUE(FindMethods(TypeOf<ReflectionTest::Tally>(), "Describe", false, false, false).empty());
  // The static flag selects rather than widens: Counter has an instance and a static Describe, and
  // only the static one is returned.
  EXPECT_EQ(FindMethods(CounterType(), "DESCRIBE", true, true, true).size(), 1u);
  EXPECT_TRUE(FindMethods(CounterType(), "DESCRIBE", true, false, true).empty());
  // Properties are not methods.
  EXPECT_TRUE(FindMethods(CounterType(), "Total", false, false, true).empty());
}

TEST(ReflectionTest, ArgumentsFitByAssignabilityAndWidening) {
  struct Case {
    const Type* parameter;
    Any argument;
    bool fits;
  };
  const Type* i32 = TypeOf<int32_t>();
  // The test is on types, not values: an int32 of 5 does not fit an int16 parameter although the
  // number would. Widening is allowed, as from uint8 or a character to int32, but int64 to int32,
  // double to int32 and int32 to bool are not. An empty argument fits even an int32, and a null
  // parameter type takes anything. An enum passes both ways between itself and integers, here from
  // uint16 and to int32. Objects follow their class, so a Cat fits IPet but not Dog.
  const Case cases[] = {
      {i32, Any(5), true},
      {TypeOf<int64_t>(), Any(5), true},
      {TypeOf<double>(), Any(5), true},
      {TypeOf<float>(), Any(5), true},
      {i32, Any(5.0), false},
      {i32, Any(int64_t{5}), false},
      {TypeOf<int16_t>(), Any(5), false},
      {i32, Any(uint8_t{5}), true},
      {i32, Any(u'x'), true},
      {TypeOf<bool>(), Any(1), false},
      {i32, Any("5"), false},
      {i32, Any(), true},
      {TypeOf<std::string>(), Any("x"), true},
      {TypeOf<Object>(), Any(3.5), true},
      {nullptr, Any(3.5), true},
      {TypeOf<SystemTest::KeyCode>(), Any(SystemTest::KeyCode::A), true},
      {TypeOf<SystemTest::KeyCode>(), Any(uint16_t{1}), true},
      {TypeOf<int32_t>(), Any(SystemTest::KeyCode::A), true},
      {TypeOf<SystemTest::Animal>(), Any(MakeRef<SystemTest::Lion>()), true},
      {TypeOf<SystemTest::IPet>(), Any(MakeRef<SystemTest::Cat>()), true},
      {TypeOf<SystemTest::Dog>(), Any(MakeRef<SystemTest::Cat>()), false},
      {TypeOf<SystemTest::Vector3>(), Any(SystemTest::Vector3{1, 2, 3}), true},
      {TypeOf<SystemTest::Size2>(), Any(SystemTest::Vector3{1, 2, 3}), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Names the failing row by its index, as the cases have no text of their own.
    SCOPED_TRACE(i);
    EXPECT_EQ(ArgumentFits(cases[i].parameter, cases[i].argument), cases[i].fits);
  }
}

TEST(ReflectionTest, TypeObjectsAreOnePerTypeAndOfTheRuntimeClass) {
  // Asking again for the same type gives the same object, so type objects can be compared by
  // identity. A null type maps to a null Ref instead of throwing.
  Ref<RuntimeType> t = RuntimeType::Of(TypeOf<SystemTest::Cat>());
  EXPECT_EQ(t, RuntimeType::Of(TypeOf<SystemTest::Cat>()));
  EXPECT_EQ(RuntimeType::Of(nullptr), nullptr);
  EXPECT_EQ(t->type(), TypeOf<SystemTest::Cat>());
  // The object's own class is System.RuntimeType, while the TypeObject base it is used through is
  // registered as System.Type. The assignability check below ties the two together.
  EXPECT_EQ(t->GetType()->FullName(), "System.RuntimeType");
  EXPECT_EQ(TypeOf<TypeObject>()->FullName(), "System.Type");
  EXPECT_EQ(TypeOf<TypeObject>(), Type::Find("System.Type"));
  EXPECT_EQ(TypeOf<TypeObject>()->BaseType(), TypeOf<MemberInfo>());
  EXPECT_TRUE(TypeOf<TypeObject>()->IsAssignableFrom(t->GetType()));
  EXPECT_TRUE(t->Equals(RuntimeType::Of(TypeOf<SystemTest::Cat>()).get()));
  EXPECT_FALSE(t->Equals(RuntimeType::Of(TypeOf<SystemTest::Lion>()).get()));
  EXPECT_EQ(t->Name(), "Cat");
  EXPECT_EQ(t->ToString(), "Quick.Cat");
  EXPECT_EQ(t->MemberType(), MemberTypes::TypeInfo);
  EXPECT_EQ(t->DeclaringType(), nullptr);
  EXPECT_EQ(t->MetadataToken() >> 24, 0x02);
  // The table byte is the same for both types, so the difference has to be in the row part.
  EXPECT_NE(t->MetadataToken(), RuntimeType::Of(TypeOf<SystemTest::Lion>())->MetadataToken());
}

TEST(ReflectionTest, PropertiesOfAClassAStructAnEnumAndAnArray) {
  // What each kind of type should report. The namespace is optional because a type without one
  // gives no value rather than an empty string, and its full name is then just its name, as for
  // Size2.
  struct Case {
    const Type* type;
    const char* name;
    const char* fullName;
    std::optional<std::string> ns;
    const Type* baseType;
    bool isClass, isValueType, isEnum, isArray, isPrimitive, isAbstract, isSealed, sequential, hasElement;
  };
  // A vector of int32 is the host type behind the array type, which is why an array has an element
  // type and System.Array as its base.
  const Type* array = TypeOf<std::vector<int32_t>>();
  // The less obvious rows: an enum is a value type whose base is System.Enum, and it is not
  // sequential. An array is a sealed class. An interface is abstract, is neither class nor value
  // type, and has no base.
  const Case cases[] = {
      {TypeOf<SystemTest::Cat>(), "Cat", "Quick.Cat", "Quick", TypeOf<SystemTest::Animal>(), true, false, false, false,
       false, false, false, false, false},
      {TypeOf<SystemTest::Dog>(), "Dog", "Quick.Dog", "Quick", TypeOf<SystemTest::Animal>(), true, false, false, false,
       false, true, false, false, false},
      {TypeOf<SystemTest::Vector3>(), "Vector3", "HalvaneEngine.Vector3", "HalvaneEngine", Type::Find("System.ValueType"),
       false, true, false, false, false, false, true, true, false},
      {TypeOf<SystemTest::Size2>(), "Size2", "Size2", std::nullopt, Type::Find("System.ValueType"), false, true, false,
       false, false, false, true, true, false},
      {TypeOf<SystemTest::KeyCode>(), "KeyCode", "HalvaneEngine.KeyCode", "HalvaneEngine", Type::Find("System.Enum"),
       false, true, true, false, false, false, true, false, false},
      {array, "Int32[]", "System.Int32[]", "System", Type::Find("System.Array"), true, false, false, true, false, false,
       true, false, true},
      {TypeOf<int32_t>(), "Int32", "System.Int32", "System", Type::Find("System.ValueType"), false, true, false, false,
       true, false, true, true, false},
      {TypeOf<SystemTest::IPet>(), "IPet", "Quick.IPet", "Quick", nullptr, false, false, false, false, false, true,
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullName);
    Ref<RuntimeType> t = RuntimeType::Of(c.type);
    EXPECT_EQ(t->Name(), c.name);
    EXPECT_EQ(t->FullName(), c.fullName);
    EXPECT_EQ(t->Namespace(), c.ns);
    // The qualified name is the full name, a comma and a space, then the assembly's full name, for
    // example "Quick.Cat, " followed by the assembly.
    EXPECT_EQ(t->AssemblyQualifiedName(), std::string(c.fullName) + ", " + Assembly::Instance()->FullName());
    EXPECT_EQ(t->BaseType(), c.baseType);
    EXPECT_EQ(t->IsClass(), c.isClass);
    EXPECT_EQ(t->IsInterface(), c.type->IsInterface());
    EXPECT_EQ(t->IsValueType(), c.isValueType);
    EXPECT_EQ(t->IsEnum(), c.isEnum);
    EXPECT_EQ(t->IsArray(), c.isArray);
    EXPECT_EQ(t->IsPrimitive(), c.isPrimitive);
    EXPECT_EQ(t->IsAbstract(), c.isAbstract);
    EXPECT_EQ(t->IsSealed(), c.isSealed);
    EXPECT_EQ(t->IsLayoutSequential(), c.sequential);
    // In these cases layout is either sequential or auto, never explicit, so one column in the
    // table decides both answers.
    EXPECT_EQ(t->IsAutoLayout(), !c.sequential);
    EXPECT_FALSE(t->IsExplicitLayout());
    EXPECT_EQ(t->HasElementType(), c.hasElement);
    EXPECT_EQ(t->UnderlyingSystemType(), c.type);
    EXPECT_TRUE(t->IsPublic());
    EXPECT_TRUE(t->IsVisible());
    EXPECT_FALSE(t->IsNested());
    EXPECT_FALSE(t->IsGenericType());
    EXPECT_TRUE(t->GenericTypeArguments().empty());
    EXPECT_EQ(t->TypeInitializer(), nullptr);
    // Interfaces and arrays have no layout attribute. Classes, structs and enums do, even where
    // the layout is auto.
    EXPECT_EQ(t->StructLayoutAttribute() == nullptr, c.type->IsInterface() || c.isArray);
    EXPECT_EQ((t->Attributes() & TypeAttributes::Interface) != 0, c.type->IsInterface());
    // The identifier has to be the same each time it is asked for. That it differs between types
    // is checked after the loop, for Cat and Dog.
    EXPECT_EQ(t->GUID(), RuntimeType::Of(c.type)->GUID());
    // Turning a type into a handle and back must give the same type again.
    EXPECT_EQ(TypeObject::GetTypeFromHandle(t->TypeHandle()), c.type);
  }
  EXPECT_NE(RuntimeType::Of(TypeOf<SystemTest::Cat>())->GUID(), RuntimeType::Of(TypeOf<SystemTest::Dog>())->GUID());
  // 32 hexadecimal digits and four hyphens make 36 characters.
  EXPECT_EQ(RuntimeType::Of(TypeOf<SystemTest::Cat>())->GUID().ToString().size(), 36u);
  EXPECT_EQ(RuntimeType::Of(TypeOf<SystemTest::Vector3>())->StructLayoutAttribute()->Value(),
            Runtime::InteropServices::LayoutKind::Sequential);
}

// Cat is an ordinary class, so the members that make sense only for a generic parameter throw
// instead of returning a default. The first call also pins down the message.
TEST(ReflectionTest, GenericParameterMembersAreRefused) {
  Ref<RuntimeType> t = RuntimeType::Of(TypeOf<SystemTest::Cat>());
  const std::string message = "Method may only be called on a Type for which Type.IsGenericParameter is true.";
  try {
    t->GenericParameterPosition();
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_THROW(t->GenericParameterAttributes(), InvalidOperationException);
  EXPECT_THROW(t->DeclaringMethod(), InvalidOperationException);
}

TEST(ReflectionTest, StaticMembersOfType) {
  EXPECT_EQ(TypeObject::Delimiter(), u'.');
  EXPECT_TRUE(TypeObject::EmptyTypes().empty());
  // Two calls must give the same binder, not a new one each time.
  EXPECT_EQ(TypeObject::DefaultBinder(), TypeObject::DefaultBinder());
  EXPECT_TRUE(TypeOf<Binder>()->IsAssignableFrom(TypeObject::DefaultBinder()->GetType()));
  EXPECT_EQ(TypeObject::Missing()->GetType()->FullName(), "System.Reflection.Missing");

  struct Code {
    const Type* type;
    TypeCode code;
  };
  // A null type has a code of its own, Empty, so the lookup does not throw for it. An enum reports
  // the code of its underlying integer, here UInt16, while classes and structs other than the
  // built-in ones fall to Object.
  const Code codes[] = {
      {nullptr, TypeCode::Empty},
      {TypeOf<bool>(), TypeCode::Boolean},
      {TypeOf<char16_t>(), TypeCode::Char},
      {TypeOf<uint8_t>(), TypeCode::Byte},
      {TypeOf<int32_t>(), TypeCode::Int32},
      {TypeOf<uint64_t>(), TypeCode::UInt64},
      {TypeOf<double>(), TypeCode::Double},
      {TypeOf<std::string>(), TypeCode::String},
      {TypeOf<SystemTest::KeyCode>(), TypeCode::UInt16},
      {TypeOf<SystemTest::Cat>(), TypeCode::Object},
      {TypeOf<SystemTest::Vector3>(), TypeCode::Object},
  };
  for (const Code& c : codes) {
    // The label tests for null because the first row has no type to name.
    EXPECT_EQ(TypeObject::GetTypeCode(c.type), c.code) << (c.type ? c.type->FullName() : "null");
  }

  EXPECT_EQ(TypeObject::GetTypeHandle(Any(5)).type, TypeOf<int32_t>());
  EXPECT_EQ(TypeObject::GetTypeHandle(Any(MakeRef<SystemTest::Lion>())).type, TypeOf<SystemTest::Lion>());
  // An empty value has no type to take a handle from and throws. In the other direction an empty
  // handle is accepted and gives a null type.
  EXPECT_THROW(TypeObject::GetTypeHandle(Any()), ArgumentNullException);
  EXPECT_EQ(TypeObject::GetTypeFromHandle(RuntimeTypeHandle{}), nullptr);

  std::vector<Any> values{1, 2.5, "s", SystemTest::Vector3{}};
  EXPECT_EQ(TypeObject::GetTypeArray(values),
            (std::vector<const Type*>{TypeOf<int32_t>(), TypeOf<double>(), TypeOf<std::string>(),
                                      TypeOf<SystemTest::Vector3>()}));
  // One empty value among valid ones makes the whole call throw, so no partial list is returned.
  values.push_back(Any());
  EXPECT_THROW(TypeObject::GetTypeArray(values), ArgumentNullException);
}

TEST(ReflectionTest, UnmanagedActivationAlwaysFails) {
  try {
    TypeObject::GetTypeFromProgID();
  } catch (const NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "Unmanaged activation is not supported");
  }
  try {
    TypeObject::GetTypeFromCLSID();
  } catch (const NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "Unmanaged activation removed");
  }
}

TEST(ReflectionTest, ReflectionOnlyGetTypeLooksRegisteredNamesUp) {
  // Lookup by name finds registered types only, so Cat is registered first in case this test runs
  // on its own.
  TypeOf<SystemTest::Cat>();
  EXPECT_EQ(TypeObject::ReflectionOnlyGetType("Quick.Cat", false, false), TypeOf<SystemTest::Cat>());
  // Spaces around the name and the assembly part after the comma are dropped before the lookup.
  EXPECT_EQ(TypeObject::ReflectionOnlyGetType(" Quick.Cat, Drune ", false, false), TypeOf<SystemTest::Cat>());
  EXPECT_EQ(TypeObject::ReflectionOnlyGetType("quick.cat", false, false), nullptr);
  // The flags are throw on failure, then ignore case. The lower-case name is found only with the
  // second one set, and without the first a miss gives null.
  EXPECT_EQ(TypeObject::ReflectionOnlyGetType("quick.cat", false, true), TypeOf<SystemTest::Cat>());
  EXPECT_EQ(TypeObject::ReflectionOnlyGetType("System.Int32[]", true, false), TypeOf<std::vector<int32_t>>());
  try {
    TypeObject::ReflectionOnlyGetType("No.Such", true, false);
    FAIL();
  } catch (const TypeLoadException& e) {
    EXPECT_EQ(e.Message(), "Could not load type 'No.Such' from assembly '" + Assembly::Instance()->FullName() + "'.");
  }
  // A missing name is an argument error, so it throws even though the flag for failed lookups is
  // off.
  EXPECT_THROW(TypeObject::ReflectionOnlyGetType(std::nullopt, false, false), ArgumentNullException);
}

// In a process of its own, an interface (which has no root type to register) is the first type asked for: the
// built-in types still come first.
TEST(ReflectionDeathTest, BuiltinTypesComeFirstWhateverIsRegisteredFirst) {
  // This style starts the test program afresh for the child process. A plain fork would inherit
  // the types that earlier tests had registered, and the order could not be checked.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 only if Object heads the list although IPet was
  // requested first. The interface is requested before the list is read, since that request is
  // what sets off registration.
  EXPECT_EXIT(
      {
        const Type* pet = TypeOf<SystemTest::IPet>();
        std::vector<const Type*> all = Type::Registered();
        std::exit(!all.empty() && all.front() == TypeOf<Object>() && pet->IsInterface() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ReflectionTest, RegisteredListsEveryTypeInOrder) {
  // Requesting Tally registers it, so this has to come before the list is taken.
  const Type* fresh = TypeOf<ReflectionTest::Tally>();
  std::vector<const Type*> all = Type::Registered();
  // Stops the test here if the list is empty, because front() must not be called on an empty
  // vector.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), TypeOf<Object>());
  EXPECT_NE(std::find(all.begin(), all.end(), fresh), all.end());
}

}  // namespace
