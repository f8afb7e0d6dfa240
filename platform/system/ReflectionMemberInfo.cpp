// Member descriptions: the per-entry cache, argument checks, reflective calls and the shared records.
#include "platform/system/ReflectionMemberInfo.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/system/AsciiText.h"

namespace System::Reflection {

namespace {

const Type* ObjectType() { return detail::Builtin(detail::BuiltinId::Object); }

// The primitive widenings the base library's binder allows, by source then target.
bool Widens(const Type* from, const Type* to) {
  using detail::Builtin;
  using detail::BuiltinId;
  auto is = [](const Type* t, BuiltinId id) { return t == Builtin(id); };
  auto toAny = [&](std::initializer_list<BuiltinId> ids) {
    for (BuiltinId id : ids) {
      if (is(to, id)) {
        return true;
      }
    }
    return false;
  };
  using B = BuiltinId;
  // An equal pair is not listed, so Int32 to Int32 gives false here and the caller has to test
  // equality first. Narrowing is refused as well: Int64 to Int32 finds no match.
  if (is(from, B::Char)) return toAny({B::UInt16, B::UInt32, B::Int32, B::UInt64, B::Int64, B::Single, B::Double});
  if (is(from, B::SByte)) return toAny({B::Int16, B::Int32, B::Int64, B::Single, B::Double});
  if (is(from, B::Byte)) {
    return toAny({B::Char, B::UInt16, B::Int16, B::UInt32, B::Int32, B::UInt64, B::Int64, B::Single, B::Double});
  }
  if (is(from, B::Int16)) return toAny({B::Int32, B::Int64, B::Single, B::Double});
  if (is(from, B::UInt16)) return toAny({B::UInt32, B::Int32, B::UInt64, B::Int64, B::Single, B::Double});
  if (is(from, B::Int32)) return toAny({B::Int64, B::Single, B::Double});
  if (is(from, B::UInt32)) return toAny({B::UInt64, B::Int64, B::Single, B::Double});
  if (is(from, B::Int64) || is(from, B::UInt64)) return toAny({B::Single, B::Double});
  if (is(from, B::Single)) return toAny({B::Double});
  return false;
}

// An enum counts as its underlying type, so an enum over Int32 fits an Int64 parameter, and two
// enums over the same type fit each other.
const Type* NumericView(const Type* t) { return t->IsEnum() ? t->UnderlyingType() : t; }

// One entry has a separate description for each type it is reached through, hence the pair.
// std::less gives unrelated pointers a total order, which the built-in < does not promise.
struct CacheKey {
  const MemberEntry* entry;
  const Type* reflected;
  bool operator<(const CacheKey& o) const {
    return entry != o.entry ? std::less<>()(entry, o.entry) : std::less<>()(reflected, o.reflected);
  }
};

bool NameMatches(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? AsciiEqualsIgnoreCase(a, b) : a == b;
}

// A null type in an entry stands for Object, as it does for a parameter in ArgumentFits.
std::string TypeNameOf(const Type* t) { return t != nullptr ? t->Name() : "Object"; }

}  // namespace

Ref<Module> Module::Instance() {
  static Module* const module = [] {
    auto* m = new Module();
    // The static is a raw pointer and counts for nothing by itself. Without this extra reference,
    // the count would fall to 0 when the first returned Ref went away, and the object would be
    // deleted under the static.
    m->AddRef();  // immortal
    return m;
  }();
  return Ref<Module>(module);
}

Ref<Assembly> Assembly::Instance() {
  static Assembly* const assembly = [] {
    auto* a = new Assembly();
    a->AddRef();
    return a;
  }();
  return Ref<Assembly>(assembly);
}

Ref<DefaultBinder> DefaultBinder::Instance() {
  static DefaultBinder* const binder = [] {
    auto* b = new DefaultBinder();
    b->AddRef();
    return b;
  }();
  return Ref<DefaultBinder>(binder);
}

Ref<Missing> Missing::Value() {
  static Missing* const missing = [] {
    auto* m = new Missing();
    m->AddRef();
    return m;
  }();
  return Ref<Missing>(missing);
}

// Null fits every parameter, value types included, so the invoked callable must be ready for it.
// Otherwise the argument's type must be assignable to the parameter's, or both must be value types
// that are equal or widen once enums are reduced to their underlying types.
bool ArgumentFits(const Type* parameter, const Any& argument) {
  if (parameter == nullptr || parameter == ObjectType() || argument.IsNull()) {
    return true;
  }
  const Type* from = argument.GetType();
  if (parameter->IsAssignableFrom(from)) {
    return true;
  }
  if (from->IsValueType() && parameter->IsValueType()) {
    const Type* f = NumericView(from);
    const Type* t = NumericView(parameter);
    return f == t || Widens(f, t);
  }
  return false;
}

void CheckArgument(const Type* parameter, const Any& argument) {
  if (!ArgumentFits(parameter, argument)) {
    // Calling GetType on the argument is fine here: a null argument has already been accepted by
    // ArgumentFits.
    throw ArgumentException("Object of type '" + argument.GetType()->FullName() + "' cannot be converted to type '" +
                            parameter->FullName() + "'.");
  }
}

// Repeated calls with the same entry and reflected type return the same object, so descriptions
// can be compared by identity. The declaring type is not part of the key: the first call fixes it
// for later ones.
Ref<MemberInfo> MemberInfo::Of(const Type* declaring, const MemberEntry& entry, const Type* reflected) {
  if (declaring == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "declaring");
  }
  if (reflected == nullptr) {
    reflected = declaring;
  }
  // Entries never move and types never die, so the descriptions live as long: kept here for the process.
  static std::mutex* lock = new std::mutex;
  // The map and its mutex are never deleted, so calls made during static destruction still find
  // them.
  static auto* cache = new std::map<CacheKey, Ref<MemberInfo>>;
  std::lock_guard guard(*lock);
  // A miss inserts a null Ref that the switch fills in. If construction throws, the slot stays
  // null and the next call tries again.
  Ref<MemberInfo>& slot = (*cache)[CacheKey{&entry, reflected}];
  if (!slot) {
    switch (entry.kind) {
      case MemberKind::Constructor: slot = Ref<MemberInfo>(new ConstructorInfo(declaring, reflected, &entry)); break;
      case MemberKind::Method: slot = Ref<MemberInfo>(new MethodInfo(declaring, reflected, &entry)); break;
      case MemberKind::Property: slot = Ref<MemberInfo>(new PropertyInfo(declaring, reflected, &entry)); break;
      case MemberKind::Field: slot = Ref<MemberInfo>(new FieldInfo(declaring, reflected, &entry)); break;
      case MemberKind::Event: slot = Ref<MemberInfo>(new EventInfo(declaring, reflected, &entry)); break;
    }
  }
  return slot;
}

MemberTypes MemberInfo::MemberType() const {
  switch (entry_->kind) {
    case MemberKind::Constructor: return MemberTypes::Constructor;
    case MemberKind::Method: return MemberTypes::Method;
    case MemberKind::Property: return MemberTypes::Property;
    case MemberKind::Field: return MemberTypes::Field;
    case MemberKind::Event: return MemberTypes::Event;
  }
  return MemberTypes::Custom;
}

std::string MemberInfo::Name() const { return entry_->name; }

// The kind goes in the top byte and the 1-based position among all of the type's members, whatever
// their kind, in the low 24 bits. A method listed third gives 0x06000003. The row stays 0 when
// there is no declaring type or the entry is not in its table, as with an entry made by
// ForCallback. Each call scans the member list.
int32_t MemberInfo::MetadataToken() const {
  // The base library's table numbers by kind, and the entry's place in its type's table.
  int32_t table = 0;
  switch (entry_->kind) {
    case MemberKind::Field: table = 0x04; break;
    case MemberKind::Constructor:
    case MemberKind::Method: table = 0x06; break;
    case MemberKind::Event: table = 0x14; break;
    case MemberKind::Property: table = 0x17; break;
  }
  int32_t row = 0;
  if (declaring_ != nullptr) {
    std::vector<const MemberEntry*> members = declaring_->Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i] == entry_) {
        row = static_cast<int32_t>(i + 1);
        break;
      }
    }
  }
  return (table << 24) | (row & 0xffffff);
}

std::vector<Ref<Object>> MemberInfo::GetCustomAttributes(bool) const { return {}; }

std::vector<Ref<Object>> MemberInfo::GetCustomAttributes(const Type* attributeType, bool) const {
  if (attributeType == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "attributeType");
  }
  return {};
}

bool MemberInfo::IsDefined(const Type* attributeType, bool) const {
  if (attributeType == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "attributeType");
  }
  return false;
}

// The order decides which error a caller sees: no callable, then a null or mismatched target, then
// the argument count, then the argument types.
void MethodBase::CheckInvocation(const Any& target, std::span<const Any> args) const {
  if (!entry_->invoke) {
    throw NotSupportedException("The member '" + entry_->name + "' cannot be invoked.");
  }
  if (TakesTarget()) {
    if (target.IsNull()) {
      throw TargetException();
    }
    if (declaring_ != nullptr && !declaring_->IsAssignableFrom(target.GetType())) {
      throw TargetException("Object does not match target type.");
    }
  }
  // A variadic member has no parameter list to compare with, so its arguments go through
  // unchecked.
  if (variadic_) {
    return;
  }
  if (args.size() != entry_->parameterTypes.size()) {
    throw TargetParameterCountException();
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    CheckArgument(entry_->parameterTypes[i], args[i]);
  }
}

// Makes the same checks as Invoke, but whatever the callable throws reaches the caller unwrapped.
Any MethodBase::InvokeDirect(const Any& target, std::span<const Any> args) const {
  CheckInvocation(target, args);
  return entry_->invoke(TakesTarget() ? target : Any(), args);
}

Any MethodBase::Invoke(const Any& target, std::span<const Any> args) const {
  // Kept outside the try so that a bad target or argument surfaces as its own exception and not as
  // a TargetInvocationException.
  CheckInvocation(target, args);
  try {
    return entry_->invoke(TakesTarget() ? target : Any(), args);
  } catch (const TargetInvocationException&) {
    // An error already wrapped by a nested reflective call passes on as it is, so wrappers do not
    // pile up. This handler must come before the general one, which would catch it too.
    throw;
  } catch (const Exception& e) {
    // The original is kept as the inner exception. Only System exceptions are wrapped; others,
    // such as a plain std::exception, pass through.
    throw TargetInvocationException("Exception has been thrown by the target of an invocation.", e);
  }
}

// An entry named Foo with a null result type and two null parameter types reads "Object
// Foo(Object, Object)".
std::string MethodBase::ToString() const {
  std::string text = TypeNameOf(entry_->resultType) + " " + entry_->name + "(";
  if (variadic_) {
    text += "Object[]";
  } else {
    for (std::size_t i = 0; i < entry_->parameterTypes.size(); ++i) {
      text += (i > 0 ? ", " : "") + TypeNameOf(entry_->parameterTypes[i]);
    }
  }
  return text + ")";
}

// The result bypasses the cache in MemberInfo::Of, so each call makes a new description, which
// owns its entry.
Ref<MethodInfo> MethodInfo::ForCallback(std::string name, const Type* declaring,
                                        std::function<Any(std::span<const Any>)> callback) {
  if (!callback) {
    throw ArgumentNullException("Value cannot be null.", "callback");
  }
  auto entry = std::make_unique<MemberEntry>();
  entry->name = std::move(name);
  entry->kind = MemberKind::Method;
  entry->isStatic = true;
  entry->resultType = ObjectType();
  entry->invoke = [callback = std::move(callback)](const Any&, std::span<const Any> args) { return callback(args); };
  Ref<MethodInfo> method(new MethodInfo(declaring, declaring, entry.get()));
  // Moving the unique_ptr leaves the entry at the same heap address, so the pointer given to the
  // constructor stays valid for the life of the method.
  method->owned_ = std::move(entry);
  // The entry's parameter list is empty; without this flag CheckInvocation would reject a call
  // with one or more arguments.
  method->variadic_ = true;
  return method;
}

std::string PropertyInfo::ToString() const { return TypeNameOf(entry_->resultType) + " " + entry_->name; }
std::string FieldInfo::ToString() const { return TypeNameOf(entry_->resultType) + " " + entry_->name; }
std::string EventInfo::ToString() const { return TypeNameOf(entry_->resultType) + " " + entry_->name; }

// Results run from the type itself up through its bases. A base method redeclared in a subclass is
// not filtered out, so both appear, the subclass's first. A null type gives an empty list.
std::vector<Ref<MethodInfo>> FindMethods(const Type* type, std::string_view name, bool isStatic, bool ignoreCase,
                                         bool inherit) {
  std::vector<Ref<MethodInfo>> found;
  for (const Type* t = type; t != nullptr; t = inherit ? t->BaseType() : nullptr) {
    for (const MemberEntry* entry : t->Members()) {
      if (entry->kind == MemberKind::Method && entry->isStatic == isStatic &&
          NameMatches(entry->name, name, ignoreCase)) {
        // The starting type is passed as the reflected type, so a method found on a base gets a
        // description distinct from the one reached through the base itself.
        found.push_back(RefCast<MethodInfo>(MemberInfo::Of(t, *entry, type)));
      }
    }
  }
  return found;
}

}  // namespace System::Reflection
