// Type descriptors: names, kinds, chains, assignability, the registry, struct value operations and member tables.
#include "platform/system/Type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Box.h"
#include "tests/platform/system/TestTypes.h"

namespace {

using namespace System;
using namespace SystemTest;

// One row pairs a descriptor with the full name and kind it must report.
struct NameCase {
  const Type* type;
  const char* fullName;
  TypeKind kind;
};

TEST(TypeTest, HostTypesHaveTheBaseLibraryNamesAndKinds) {
  // Different C++ spellings must reach one descriptor: long long is Int64, size_t is UInt64, and
  // const, references, pointers and Ref are stripped. A type with an empty namespace, such as
  // Size2, has no leading dot in its full name.
  const NameCase cases[] = {
      {TypeOf<bool>(), "System.Boolean", TypeKind::Primitive},
      {TypeOf<char16_t>(), "System.Char", TypeKind::Primitive},
      {TypeOf<int8_t>(), "System.SByte", TypeKind::Primitive},
      {TypeOf<uint8_t>(), "System.Byte", TypeKind::Primitive},
      {TypeOf<int16_t>(), "System.Int16", TypeKind::Primitive},
      {TypeOf<uint16_t>(), "System.UInt16", TypeKind::Primitive},
      {TypeOf<int32_t>(), "System.Int32", TypeKind::Primitive},
      {TypeOf<uint32_t>(), "System.UInt32", TypeKind::Primitive},
      {TypeOf<int64_t>(), "System.Int64", TypeKind::Primitive},
      {TypeOf<uint64_t>(), "System.UInt64", TypeKind::Primitive},
      {TypeOf<long long>(), "System.Int64", TypeKind::Primitive},
      {TypeOf<std::size_t>(), "System.UInt64", TypeKind::Primitive},
      {TypeOf<float>(), "System.Single", TypeKind::Primitive},
      {TypeOf<double>(), "System.Double", TypeKind::Primitive},
      {TypeOf<std::string>(), "System.String", TypeKind::String},
      {TypeOf<const std::string&>(), "System.String", TypeKind::String},
      {TypeOf<void>(), "System.Void", TypeKind::Struct},
      {TypeOf<Object>(), "System.Object", TypeKind::Class},
      {TypeOf<Cat>(), "Quick.Cat", TypeKind::Class},
      {TypeOf<Ref<Cat>>(), "Quick.Cat", TypeKind::Class},
      {TypeOf<const Cat*>(), "Quick.Cat", TypeKind::Class},
      {TypeOf<IPet>(), "Quick.IPet", TypeKind::Interface},
      {TypeOf<Vector3>(), "HalvaneEngine.Vector3", TypeKind::Struct},
      {TypeOf<Size2>(), "Size2", TypeKind::Struct},
      {TypeOf<KeyCode>(), "HalvaneEngine.KeyCode", TypeKind::Enum},
      {TypeOf<std::vector<int32_t>>(), "System.Int32[]", TypeKind::Array},
      {TypeOf<std::vector<std::vector<int32_t>>>(), "System.Int32[][]", TypeKind::Array},
      {TypeOf<std::vector<Ref<Cat>>>(), "Quick.Cat[]", TypeKind::Array},
  };
  for (const NameCase& c : cases) {
    // The next lines dereference the descriptor, so a null one has to stop the test here.
    ASSERT_NE(c.type, nullptr) << c.fullName;
    EXPECT_EQ(c.type->FullName(), c.fullName);
    EXPECT_EQ(c.type->Kind(), c.kind) << c.fullName;
  }
  // Descriptors are compared by address throughout these tests, which works only while each type
  // has a single one.
  EXPECT_EQ(TypeOf<int>(), TypeOf<int32_t>());
  EXPECT_EQ(TypeOf<Size2>()->Namespace(), "");
  EXPECT_EQ(TypeOf<Cat>()->Name(), "Cat");
  EXPECT_EQ(TypeOf<Cat>()->Namespace(), "Quick");
  // An array takes its namespace from its element and adds the brackets to the element's short
  // name.
  EXPECT_EQ(TypeOf<std::vector<int32_t>>()->Name(), "Int32[]");
  EXPECT_EQ(TypeOf<std::vector<int32_t>>()->Namespace(), "System");
}

TEST(TypeTest, BaseChainsEndAtObject) {
  const Type* object = TypeOf<Object>();
  // A null base marks the end of a chain. Object has none, and neither does an interface, even one
  // that extends another, as IFurry shows further down.
  EXPECT_EQ(object->BaseType(), nullptr);
  EXPECT_EQ(TypeOf<Lion>()->BaseType(), TypeOf<Cat>());
  EXPECT_EQ(TypeOf<Cat>()->BaseType(), TypeOf<Animal>());
  EXPECT_EQ(TypeOf<Animal>()->BaseType(), object);
  // ValueType, Enum, Array and the delegate bases are checked by name because the test has no C++
  // type to hand to TypeOf for them.
  EXPECT_EQ(TypeOf<int32_t>()->BaseType()->FullName(), "System.ValueType");
  EXPECT_EQ(TypeOf<Vector3>()->BaseType()->FullName(), "System.ValueType");
  EXPECT_EQ(TypeOf<KeyCode>()->BaseType()->FullName(), "System.Enum");
  EXPECT_EQ(TypeOf<KeyCode>()->BaseType()->BaseType()->FullName(), "System.ValueType");
  EXPECT_EQ(TypeOf<std::vector<int32_t>>()->BaseType()->FullName(), "System.Array");
  EXPECT_EQ(TypeOf<std::string>()->BaseType(), object);
  EXPECT_EQ(TypeOf<IFurry>()->BaseType(), nullptr);
  EXPECT_EQ(TypeOf<Callback>()->BaseType()->FullName(), "System.MulticastDelegate");
  EXPECT_EQ(TypeOf<Callback>()->BaseType()->BaseType()->FullName(), "System.Delegate");

  // IsSubclassOf is strict and follows base classes only: a type is not its own subclass, an
  // implemented interface does not count, and null gives false.
  EXPECT_TRUE(TypeOf<Lion>()->IsSubclassOf(TypeOf<Animal>()));
  EXPECT_TRUE(TypeOf<Lion>()->IsSubclassOf(object));
  EXPECT_FALSE(TypeOf<Lion>()->IsSubclassOf(TypeOf<Lion>()));
  EXPECT_FALSE(TypeOf<Animal>()->IsSubclassOf(TypeOf<Cat>()));
  EXPECT_FALSE(TypeOf<Cat>()->IsSubclassOf(TypeOf<IPet>()));
  EXPECT_FALSE(TypeOf<Cat>()->IsSubclassOf(nullptr));
}

TEST(TypeTest, InterfacesIncludeInheritedOnes) {
  const Type* cat = TypeOf<Cat>();
  // Interfaces lists only what the type itself declares, here IFurry. AllInterfaces also follows
  // inheritance, adding IPet for a count of 2.
  ASSERT_EQ(cat->Interfaces().size(), 1u);
  EXPECT_EQ(cat->Interfaces()[0], TypeOf<IFurry>());
  EXPECT_EQ(cat->AllInterfaces().size(), 2u);
  // Lion declares no interface, yet gets both of Cat's through its base.
  EXPECT_EQ(TypeOf<Lion>()->Interfaces().size(), 0u);
  EXPECT_EQ(TypeOf<Lion>()->AllInterfaces().size(), 2u);
  ASSERT_EQ(TypeOf<IFurry>()->Interfaces().size(), 1u);
  EXPECT_EQ(TypeOf<IFurry>()->Interfaces()[0], TypeOf<IPet>());
}

// Read a row as "a variable of type `to` can hold a value of type `from`". The source may be null,
// but the target is dereferenced and may not be.
struct AssignCase {
  const Type* to;
  const Type* from;
  bool expected;
};

TEST(TypeTest, IsAssignableFrom) {
  const Type* object = TypeOf<Object>();
  // Assignability follows inheritance and interfaces, never numeric conversion, so Int32 does not
  // fit Int64. Arrays of references follow their elements: Lion[] fits Animal[], but Animal[] does
  // not fit Cat[]. Int32[] does not fit Object[] although a single Int32 fits Object, because its
  // elements are stored as plain values and not as references.
  const AssignCase cases[] = {
      {TypeOf<Cat>(), TypeOf<Cat>(), true},
      {TypeOf<Animal>(), TypeOf<Cat>(), true},
      {TypeOf<Animal>(), TypeOf<Lion>(), true},
      {TypeOf<Cat>(), TypeOf<Animal>(), false},
      {TypeOf<Cat>(), TypeOf<Dog>(), false},
      {TypeOf<IPet>(), TypeOf<Cat>(), true},   // through IFurry
      {TypeOf<IPet>(), TypeOf<Lion>(), true},  // through the base class
      {TypeOf<IFurry>(), TypeOf<Lion>(), true},
      {TypeOf<IPet>(), TypeOf<IFurry>(), true},
      {TypeOf<IFurry>(), TypeOf<IPet>(), false},
      {TypeOf<IPet>(), TypeOf<Dog>(), false},
      {TypeOf<Cat>(), TypeOf<IPet>(), false},
      {object, TypeOf<Cat>(), true},
      {object, TypeOf<IPet>(), true},
      {object, TypeOf<int32_t>(), true},
      {object, TypeOf<Vector3>(), true},
      {object, TypeOf<KeyCode>(), true},
      {object, TypeOf<std::string>(), true},
      {object, TypeOf<std::vector<int32_t>>(), true},
      {TypeOf<int64_t>(), TypeOf<int32_t>(), false},
      {TypeOf<int32_t>(), TypeOf<KeyCode>(), false},
      {Type::Find("System.ValueType"), TypeOf<int32_t>(), true},
      {Type::Find("System.ValueType"), TypeOf<Vector3>(), true},
      {Type::Find("System.ValueType"), TypeOf<std::string>(), false},
      {Type::Find("System.Enum"), TypeOf<KeyCode>(), true},
      {Type::Find("System.Array"), TypeOf<std::vector<Ref<Cat>>>(), true},
      {TypeOf<std::vector<Ref<Animal>>>(), TypeOf<std::vector<Ref<Lion>>>(), true},
      {TypeOf<std::vector<Ref<IPet>>>(), TypeOf<std::vector<Ref<Cat>>>(), true},
      {TypeOf<std::vector<Ref<Object>>>(), TypeOf<std::vector<Ref<Cat>>>(), true},
      {TypeOf<std::vector<Ref<Object>>>(), TypeOf<std::vector<std::string>>(), true},
      {TypeOf<std::vector<Ref<Cat>>>(), TypeOf<std::vector<Ref<Animal>>>(), false},
      {TypeOf<std::vector<Ref<Object>>>(), TypeOf<std::vector<int32_t>>(), false},  // no covariance for values
      {TypeOf<std::vector<int64_t>>(), TypeOf<std::vector<int32_t>>(), false},
      {TypeOf<Cat>(), nullptr, false},
      {object, nullptr, false},
  };
  for (const AssignCase& c : cases) {
    // The source can be null in the last rows, so the message must not ask it for a name.
    EXPECT_EQ(c.to->IsAssignableFrom(c.from), c.expected)
        << c.to->FullName() << " <- " << (c.from ? c.from->FullName() : "null");
  }
}

TEST(TypeTest, FlagsFollowTheDeclarationAndTheCxxType) {
  EXPECT_TRUE(TypeOf<Animal>()->IsAbstract());  // pure virtual
  // Dog implements Speak, so C++ would allow an instance; the flag comes from its abstract
  // declaration alone.
  EXPECT_TRUE(TypeOf<Dog>()->IsAbstract());     // declared so
  EXPECT_FALSE(TypeOf<Cat>()->IsAbstract());
  EXPECT_TRUE(TypeOf<IPet>()->IsAbstract());
  EXPECT_TRUE(TypeOf<IPet>()->IsInterface());
  EXPECT_TRUE(TypeOf<Lion>()->IsSealed());  // final
  EXPECT_FALSE(TypeOf<Cat>()->IsSealed());
  // Structs count as sealed without being marked final in C++.
  EXPECT_TRUE(TypeOf<Vector3>()->IsSealed());
  EXPECT_TRUE(TypeOf<Vector3>()->IsValueType());
  EXPECT_TRUE(TypeOf<KeyCode>()->IsValueType());
  EXPECT_TRUE(TypeOf<KeyCode>()->IsEnum());
  EXPECT_TRUE(TypeOf<double>()->IsPrimitive());
  EXPECT_TRUE(TypeOf<double>()->IsValueType());
  EXPECT_FALSE(TypeOf<std::string>()->IsValueType());
  EXPECT_FALSE(TypeOf<std::string>()->IsPrimitive());
  EXPECT_TRUE(TypeOf<std::vector<float>>()->IsArray());
  EXPECT_EQ(TypeOf<std::vector<float>>()->ElementType(), TypeOf<float>());
  // Null is the answer for anything that is not an array, so callers need to check IsArray or the
  // result.
  EXPECT_EQ(TypeOf<float>()->ElementType(), nullptr);
  // The underlying type is the one written after the colon in the C++ enum, not a default Int32.
  EXPECT_EQ(TypeOf<KeyCode>()->UnderlyingType(), TypeOf<uint16_t>());
  EXPECT_TRUE(TypeOf<Callback>()->IsDelegate());
  EXPECT_TRUE(TypeOf<Callback>()->IsSealed());
  // Callback overrides no equality itself, but as a delegate it still must not be treated as equal
  // by address only.
  EXPECT_FALSE(TypeOf<Callback>()->UsesIdentityEquality());
}

TEST(TypeTest, IdentityEqualityUnlessTheClassOverridesIt) {
  // True means two references are equal only when they are the same object, so a pointer can stand
  // in for the object as a key. Two Tags with the same id are equal at different addresses, so Tag
  // must answer false.
  EXPECT_TRUE(TypeOf<Object>()->UsesIdentityEquality());
  EXPECT_TRUE(TypeOf<Cat>()->UsesIdentityEquality());
  EXPECT_TRUE(TypeOf<std::vector<int32_t>>()->UsesIdentityEquality());
  EXPECT_FALSE(TypeOf<Tag>()->UsesIdentityEquality());
  EXPECT_FALSE(TypeOf<NamedTag>()->UsesIdentityEquality());  // inherited
  EXPECT_FALSE(TypeOf<std::string>()->UsesIdentityEquality());
  EXPECT_FALSE(TypeOf<Vector3>()->UsesIdentityEquality());
  // An interface answers false because the object behind it may be of a class that overrides
  // equality.
  EXPECT_FALSE(TypeOf<IPet>()->UsesIdentityEquality());
}

TEST(TypeTest, GetTypeIsTheMostDerivedDeclaredType) {
  // Holding the objects as Ref<Object> makes sure the answer comes from the object and not from
  // the static type.
  Ref<Object> lion = MakeRef<Lion>();
  EXPECT_EQ(lion->GetType(), TypeOf<Lion>());
  EXPECT_EQ(lion->ToString(), "Quick.Lion");
  Ref<Object> houseCat = MakeRef<HouseCat>();
  EXPECT_EQ(houseCat->GetType(), TypeOf<Cat>());
  EXPECT_EQ(MakeRef<Object>()->GetType(), TypeOf<Object>());
  // The check uses the object's own type: Lion reaches IPet through Cat and IFurry. Null is an
  // instance of nothing, not even of Object.
  EXPECT_TRUE(TypeOf<IPet>()->IsInstanceOfType(lion.get()));
  EXPECT_FALSE(TypeOf<Dog>()->IsInstanceOfType(lion.get()));
  EXPECT_FALSE(TypeOf<Object>()->IsInstanceOfType(nullptr));
}

TEST(TypeTest, FindByFullName) {
  EXPECT_EQ(Type::Find("System.Int32"), TypeOf<int32_t>());
  EXPECT_EQ(Type::Find("System.Object"), TypeOf<Object>());
  EXPECT_EQ(Type::Find("System.String"), TypeOf<std::string>());
  EXPECT_NE(Type::Find("System.MulticastDelegate"), nullptr);
  // Taking the descriptor before the lookup keeps the test from depending on whether something
  // else has already used the type.
  const Type* lion = TypeOf<Lion>();
  EXPECT_EQ(Type::Find("Quick.Lion"), lion);
  const Type* size = TypeOf<Size2>();
  EXPECT_EQ(Type::Find("Size2"), size);
  // An array type exists as soon as its element type does.
  const Type* lions = Type::Find("Quick.Lion[]");
  ASSERT_NE(lions, nullptr);
  EXPECT_EQ(lions, TypeOf<std::vector<Ref<Lion>>>());
  // Each pair of brackets is one array level, so the element of Lion[][] is the very descriptor
  // found for Lion[].
  EXPECT_EQ(Type::Find("Quick.Lion[][]")->ElementType(), lions);
  // An unknown name gives null and does not throw. The same holds for an array of an unknown
  // element, a name in the wrong case, an empty name, and brackets with no element.
  EXPECT_EQ(Type::Find("Quick.NoSuchType"), nullptr);
  EXPECT_EQ(Type::Find("Quick.NoSuchType[]"), nullptr);
  EXPECT_EQ(Type::Find("system.int32"), nullptr);
  EXPECT_EQ(Type::Find(""), nullptr);
  EXPECT_EQ(Type::Find("[]"), nullptr);
}

TEST(TypeTest, ArrayTypesAreMadeOncePerElementAcrossThreads) {
  const Type* element = TypeOf<Size2>();
  // The vector gets its full size before any thread starts, so each thread writes its own slot
  // without a lock and no slot moves.
  std::vector<const Type*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. Both array levels are
    // requested inside the thread, so the making of Size2[] is contended as well as that of
    // Size2[][].
    threads.emplace_back([&, i] { seen[i] = Type::ArrayOf(element)->MakeArrayType(); });
  }
  for (auto& t : threads) {
    // Joining makes the writes to the slots visible here, and a thread destroyed while still
    // joinable would end the process.
    t.join();
  }
  for (const Type* t : seen) {
    EXPECT_EQ(t, seen[0]);
  }
  EXPECT_EQ(seen[0]->FullName(), "Size2[][]");
  // The type made at run time must be the same descriptor the C++ vector type maps to, not an
  // equal copy.
  EXPECT_EQ(seen[0], TypeOf<std::vector<std::vector<Size2>>>());
  EXPECT_THROW((void)Type::ArrayOf(nullptr), ArgumentNullException);
}

TEST(TypeTest, RegisterRejectsWhatIsNotAnInterface) {
  TypeDecl decl;
  decl.ns = "Quick";
  decl.name = "Broken";
  // Cat is a class, so it may not stand in the interface list.
  decl.interfaces = {TypeOf<Cat>()};
  EXPECT_THROW((void)Type::Register(decl), ArgumentException);
  // The list is cleared so that the second refusal can come only from the base, which is an
  // interface.
  decl.interfaces = {};
  decl.base = TypeOf<IPet>();
  EXPECT_THROW((void)Type::Register(decl), ArgumentException);
  // A refused declaration must leave nothing behind under its name.
  EXPECT_EQ(Type::Find("Quick.Broken"), nullptr);
}

TEST(TypeTest, StructValueOpsCopyCompareHashBoxAndPrint) {
  // These operations work on untyped memory, so the caller has to supply the size and alignment
  // they report.
  const ValueOps* ops = TypeOf<Vector3>()->Value();
  ASSERT_NE(ops, nullptr);
  EXPECT_EQ(ops->size, sizeof(Vector3));
  EXPECT_EQ(ops->align, alignof(Vector3));

  const Vector3 source{1.5f, -0.0f, std::numeric_limits<float>::quiet_NaN()};
  // Raw aligned bytes hold no object yet. The copy operation constructs one in them, whereas
  // assign further down needs a live object to overwrite.
  alignas(Vector3) unsigned char storage[sizeof(Vector3)];
  ops->copy(storage, &source);
  // The bytes were declared as characters, so launder is needed to get a valid pointer to the
  // Vector3 created in them.
  const auto* copy = std::launder(reinterpret_cast<const Vector3*>(storage));
  EXPECT_EQ(copy->x, 1.5f);
  // NaN equals NaN and -0 equals +0, and the hash agrees.
  const Vector3 other{1.5f, 0.0f, -std::numeric_limits<float>::quiet_NaN()};
  EXPECT_TRUE(ops->equals(copy, &other));
  // Equal values must hash alike or a hash table would lose them, so the hash has to treat both
  // zeros as one and all NaNs as one.
  EXPECT_EQ(ops->hash(copy), ops->hash(&other));
  EXPECT_EQ(ops->hash(copy), source.GetHashCode());
  const Vector3 different{1.5f, 0.0f, 2.0f};
  EXPECT_FALSE(ops->equals(copy, &different));

  ops->assign(storage, &different);
  EXPECT_TRUE(ops->equals(storage, &different));
  EXPECT_EQ(ops->toString(storage), "(1.5, 0, 2)");
  // The lifetime of the old value ends before a new one is constructed in the same bytes; each
  // construct or copy here is paired with one destroy.
  ops->destroy(storage);
  ASSERT_NE(ops->construct, nullptr);
  ops->construct(storage);
  const Vector3 zero{};
  // Construct must give the same value as a default-initialised struct, here three zeros.
  EXPECT_TRUE(ops->equals(storage, &zero));
  ops->destroy(storage);

  Ref<Object> boxed = ops->box(&source);
  EXPECT_EQ(boxed->GetType(), TypeOf<Vector3>());
  // The boxes are separate objects, so equality has to compare their contents and not their
  // addresses.
  EXPECT_TRUE(boxed->Equals(ops->box(&other).get()));
  EXPECT_FALSE(boxed->Equals(ops->box(&different).get()));
  EXPECT_EQ(boxed->GetHashCode(), source.GetHashCode());
  // Equal values may still print differently: this box prints -0 although it equals one holding
  // +0.
  EXPECT_EQ(boxed->ToString(), "(1.5, -0, NaN)");
  // The cast is unchecked; the GetType comparison above is what shows that the object really is a
  // box of Vector3.
  EXPECT_EQ(static_cast<const Box<Vector3>*>(boxed.get())->Value().x, 1.5f);
}

TEST(TypeTest, ValueOpsForPrimitivesAndEnumsButNotForReferenceTypes) {
  const int32_t five = 5;
  // A box made through the type-erased operations must equal one made by MakeBox from the same
  // number.
  Ref<Object> boxed = TypeOf<int32_t>()->Value()->box(&five);
  EXPECT_TRUE(boxed->Equals(MakeBox(5).get()));
  EXPECT_EQ(boxed->ToString(), "5");
  const KeyCode space = KeyCode::Space;
  EXPECT_EQ(TypeOf<KeyCode>()->Value()->box(&space)->GetType(), TypeOf<KeyCode>());
  // An enum takes the size of its underlying type, 2 bytes here.
  EXPECT_EQ(TypeOf<KeyCode>()->Value()->size, sizeof(uint16_t));
  // Reference types, arrays and void have no value operations, so code that handles an arbitrary
  // type must test for null before using them.
  EXPECT_EQ(TypeOf<std::string>()->Value(), nullptr);
  EXPECT_EQ(TypeOf<Cat>()->Value(), nullptr);
  EXPECT_EQ(TypeOf<void>()->Value(), nullptr);
  EXPECT_EQ(TypeOf<std::vector<int32_t>>()->Value(), nullptr);
  // A struct without ToString prints its type's full name.
  const Size2 size{3, 4};
  EXPECT_EQ(TypeOf<Size2>()->Value()->toString(&size), "Size2");
}

TEST(TypeTest, EnumNamesComeFromTheTypeTable) {
  const Type* wide = TypeOf<Wide>();
  EXPECT_EQ(wide->UnderlyingType(), TypeOf<uint64_t>());
  // With no name in the table yet, the box prints the number, so this check has to precede
  // AddEnumValue. It prints as unsigned, following the underlying type; as signed it would be -1.
  EXPECT_EQ(MakeBox(Wide::Top)->ToString(), "18446744073709551615");
  // The table stores values as int64_t, so Top goes in as -1. Lookups have to make the same cast
  // to find it.
  wide->AddEnumValue("Top", static_cast<int64_t>(Wide::Top));
  EXPECT_EQ(MakeBox(Wide::Top)->ToString(), "Top");
  EXPECT_EQ(wide->EnumName(static_cast<int64_t>(Wide::Top)), "Top");
  // A value without a name gives an empty optional here; falling back to the number is left to
  // ToString.
  EXPECT_EQ(wide->EnumName(3), std::nullopt);
  ASSERT_EQ(wide->EnumValues().size(), 1u);
  EXPECT_EQ(wide->EnumValues()[0].first, "Top");
}

TEST(TypeTest, MemberTableHoldsCallableEntries) {
  const Type* tag = TypeOf<NamedTag>();
  MemberEntry ctor;
  ctor.name = ".ctor";
  ctor.kind = MemberKind::Constructor;
  ctor.parameterTypes = {TypeOf<int32_t>()};
  ctor.resultType = tag;
  // A constructor has no instance yet, so it ignores the first parameter and takes its argument
  // from the span.
  ctor.invoke = [](const Any&, std::span<const Any> args) -> Any {
    return Any(MakeRef<NamedTag>(args[0].As<int32_t>()));
  };
  tag->AddMember(std::move(ctor));
  MemberEntry hash;
  hash.name = "GetHashCode";
  hash.resultType = TypeOf<int32_t>();
  // The receiver arrives as an Any and is unwrapped as Ref<Tag>, though the object made below is a
  // NamedTag: a derived object has to be readable through its base.
  hash.invoke = [](const Any& self, std::span<const Any>) -> Any { return self.As<Ref<Tag>>()->GetHashCode(); };
  tag->AddMember(std::move(hash));
  MemberEntry id;
  id.name = "Id";
  id.kind = MemberKind::Property;
  id.resultType = TypeOf<int32_t>();
  // A property is read through `get`, while methods and constructors go through `invoke`.
  id.get = [](const Any& self) -> Any { return self.As<Ref<Tag>>()->GetHashCode(); };
  tag->AddMember(std::move(id));

  const std::vector<const MemberEntry*> members = tag->Members();
  ASSERT_EQ(members.size(), 3u);
  // Entries keep the order in which they were added.
  EXPECT_EQ(members[0]->name, ".ctor");
  EXPECT_EQ(members[2]->kind, MemberKind::Property);
  // The 41 passes through the constructor entry into the Tag's id. GetHashCode returns that id, so
  // the method and the property must both give 41.
  const Any args[] = {Any(int32_t{41})};
  Any made = members[0]->invoke(Any(), args);
  EXPECT_EQ(made.GetType(), tag);
  std::vector<const MemberEntry*> found = tag->FindMembers("GetHashCode");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->invoke(made, {}), Any(int32_t{41}));
  EXPECT_EQ(tag->FindMembers("Id")[0]->get(made), Any(int32_t{41}));
  EXPECT_TRUE(tag->FindMembers("Nope").empty());
  // Members belong to the type they were added to, and adding them to NamedTag leaves its base's
  // table empty.
  EXPECT_TRUE(TypeOf<Tag>()->Members().empty());
}

// A binding's entries, built at the table's first read. Building registers a type only they name.
class CountedMembers final : public DeferredMembers {
public:
  // The counter belongs to the test, so it must outlive any build that can still happen.
  CountedMembers(std::vector<std::string> names, int* builds, std::string registers = {})
      : _names(std::move(names)), _builds(builds), _registers(std::move(registers)) {}
  // Build is const, so the count is kept through the pointer. An empty `_registers` means that
  // building registers no type.
  void Build(std::vector<MemberEntry>& out) const override {
    ++*_builds;
    if (!_registers.empty()) {
      TypeDecl decl;
      decl.ns = "Quick";
      decl.name = _registers;
      (void)Type::Register(decl);
    }
    for (const std::string& name : _names) {
      MemberEntry e;
      e.name = name;
      e.kind = MemberKind::Property;
      out.push_back(std::move(e));
    }
  }
  // The names and kinds must match what Build produces, in the same order, since MemberNames
  // relies on them before the build. The counter stays untouched so that a listing can be told
  // from a build.
  void Names(std::vector<std::pair<std::string, MemberKind>>& out) const override {
    for (const std::string& name : _names) out.emplace_back(name, MemberKind::Property);
  }

private:
  std::vector<std::string> _names;
  int* _builds;
  std::string _registers;
};

// The kind is left at its default, which the next test expects to be Method.
MemberEntry Method(std::string name) {
  MemberEntry e;
  e.name = std::move(name);
  return e;
}

TEST(TypeTest, DeferredMembersAreBuiltOnceAtTheFirstReadInTheirPlace) {
  TypeDecl decl;
  decl.ns = "Quick";
  decl.name = "DeferredHolder";
  const Type* type = Type::Register(decl);
  int builds = 0;
  // Ready entries and deferred ones alternate, so the test can tell whether built entries land
  // where they were added or at the end.
  type->AddMember(Method("first"));
  type->AddDeferredMembers(std::make_unique<CountedMembers>(std::vector<std::string>{"a", "b"}, &builds));
  type->AddMember(Method("after"));
  type->AddDeferredMembers(std::make_unique<CountedMembers>(std::vector<std::string>{"c"}, &builds));
  // Names and kinds come without building anything.
  std::vector<std::pair<std::string, MemberKind>> names = type->MemberNames();
  std::vector<std::string> order;
  for (const auto& [name, kind] : names) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "after", "c"}));
  EXPECT_EQ(names[1].second, MemberKind::Property);
  EXPECT_EQ(names[3].second, MemberKind::Method);
  EXPECT_EQ(builds, 0);
  ASSERT_EQ(type->FindMembers("b").size(), 1u);
  // Looking for "b" builds both waiting tables, not only the one that holds it, so the count is 2.
  EXPECT_EQ(builds, 2);
  order.clear();
  for (const MemberEntry* m : type->Members()) order.push_back(m->name);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "after", "c"}));
  // The full listing after the lookup reuses the built entries, so the count stays at 2.
  EXPECT_EQ(builds, 2);
  // Entries added after the build follow the built ones.
  type->AddDeferredMembers(std::make_unique<CountedMembers>(std::vector<std::string>{"d"}, &builds));
  // The type has already been read once, and a further deferred table is still accepted. The five
  // earlier entries plus "d" and "last" make 7, and only the new table is built, for a count of 3.
  type->AddMember(Method("last"));
  EXPECT_EQ(type->Members().size(), 7u);
  EXPECT_EQ(type->Members().back()->name, "last");
  EXPECT_EQ(builds, 3);
}

TEST(TypeTest, FindBuildsWaitingTablesForATypeOnlyTheyName) {
  TypeDecl decl;
  decl.ns = "Quick";
  decl.name = "DeferredNamer";
  const Type* type = Type::Register(decl);
  int builds = 0;
  type->AddDeferredMembers(
      std::make_unique<CountedMembers>(std::vector<std::string>{"x"}, &builds, "NamedOnlyBySignature"));
  // The wanted type is registered only as a side effect of building, so Find cannot stop at a
  // missing name while tables wait; it has to build them and look again.
  const Type* named = Type::Find("Quick.NamedOnlyBySignature");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->FullName(), "Quick.NamedOnlyBySignature");
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(type->Members().size(), 1u);
  EXPECT_EQ(Type::Find("Quick.StillNoSuchType"), nullptr);
  // No table is waiting any more, so a second failed lookup builds nothing and simply gives null.
  EXPECT_EQ(builds, 1);
}

// The built-in types lead the registry, whatever was registered first (an interface needs no root type).
TEST(TypeTest, RegisteredListsTheBuiltInTypesFirst) {
  std::vector<const Type*> all = Type::Registered();
  const Type* builtins[] = {TypeOf<Object>(), Type::Find("System.ValueType"), Type::Find("System.Delegate")};
  // The loop below indexes the first three entries, so a shorter list has to stop the test here.
  ASSERT_GE(all.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(all[i], builtins[i]) << i;
  // Gives a type's index in the list, so that order can be compared without fixing exact
  // positions.
  auto at = [&](const Type* t) { return std::find(all.begin(), all.end(), t) - all.begin(); };
  EXPECT_LT(at(TypeOf<std::string>()), at(TypeOf<IPet>()));
  EXPECT_LT(at(TypeOf<double>()), at(TypeOf<Lion>()));
}

}  // namespace
