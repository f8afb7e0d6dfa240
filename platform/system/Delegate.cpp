// Delegate binding, combination, removal, invocation and equality.
#include "platform/system/Delegate.h"

#include <algorithm>
#include <utility>

#include "platform/system/Exception.h"

namespace System {

using Reflection::MethodInfo;

namespace {

// Bind raises this one text for every mismatch, whether of target, argument count, parameter type
// or result.
constexpr const char* kSignatureMismatch =
    "Cannot bind to the target method because its signature or security transparency is not compatible with that "
    "of the delegate type.";
// BindByName raises this both when the name finds no method and when every method found fails to
// bind, since the single failures are swallowed there.
constexpr const char* kNameBindFailure = "Error binding to target method.";

const Type* MulticastRoot() { return detail::Builtin(detail::BuiltinId::MulticastDelegate); }

// Every factory path runs this before it looks at the method or target, so a bad delegate type is
// the error reported first, and it throws even when throwOnBindFailure is false.
void CheckDelegateType(const Type* type) {
  if (type == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "type");
  }
  if (!type->IsSubclassOf(MulticastRoot())) {
    throw ArgumentException("Type must derive from Delegate.", "type");
  }
}

// The delegate type's own signature, when its table describes one.
const MemberEntry* InvokeEntryOf(const Type* delegateType) {
  for (const MemberEntry* m : delegateType->FindMembers("Invoke")) {
    if (m->kind == MemberKind::Method && !m->isStatic) {
      return m;
    }
  }
  // A null answer makes Bind skip the signature comparison altogether.
  return nullptr;
}

// A delegate parameter d may feed method parameter p: the same type, or reference types where p takes d.
bool ParameterCompatible(const Type* d, const Type* p) {
  // A null on either side means no type to compare and passes. This test also has to come first
  // because the line below dereferences both.
  if (d == nullptr || p == nullptr || d == p) {
    return true;
  }
  // Value types bind only to the identical type. A delegate that passes a string can feed a method
  // taking Object, but one that passes an int32 cannot.
  return !d->IsValueType() && !p->IsValueType() && p->IsAssignableFrom(d);
}

// The mirror image of ParameterCompatible: the value flows from the method back to the caller, so
// it is the delegate's result type that must accept the method's.
bool ResultCompatible(const Type* d, const Type* m) {
  if (d == nullptr || m == nullptr || d == m) {
    return true;
  }
  return !d->IsValueType() && !m->IsValueType() && d->IsAssignableFrom(m);
}

// Folds the high half of the address into the low half before the cast, which keeps only the low
// 32 bits. The value depends on the address, so it means nothing outside the running process.
int32_t PointerHash(const void* p) {
  uint64_t x = reinterpret_cast<uintptr_t>(p);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<int32_t>(static_cast<uint32_t>(x));
}

}  // namespace

const Type* Delegate::StaticType() noexcept { return detail::Builtin(detail::BuiltinId::Delegate); }

const Type* Delegate::CallbackType() {
  // A function-local static registers the type once, even with concurrent first calls. One pointer
  // for the type matters because Combine and Equals compare delegate types by address.
  static const Type* const type = [] {
    TypeDecl decl;
    decl.ns = "System";
    decl.name = "HostCallback";
    decl.kind = TypeKind::Delegate;
    decl.flags = TypeFlags::Sealed | TypeFlags::ValueEquality;
    return Type::Register(decl);
  }();
  return type;
}

Delegate::Delegate(const Type* type, Ref<MethodInfo> method, Any target, Binding binding)
    : type_(type), method_(std::move(method)), target_(std::move(target)), binding_(binding) {}

// The list must not be empty, since back() is read at once. Copying the last entry's fields lets
// Method and Target answer for a multicast delegate without looking at the list.
Delegate::Delegate(const Type* type, std::vector<Ref<Delegate>> list) : type_(type), list_(std::move(list)) {
  method_ = list_.back()->method_;
  target_ = list_.back()->target_;
  binding_ = list_.back()->binding_;
}

// Does not go through Bind, so the callback is not compared with any Invoke signature of
// delegateType. Binding::Static makes CallTarget hand the arguments over unshifted and without a
// target.
Ref<Delegate> Delegate::FromCallback(Callback callback, std::string methodName, const Type* delegateType) {
  if (delegateType == nullptr) {
    delegateType = CallbackType();
  }
  CheckDelegateType(delegateType);
  Ref<MethodInfo> method = MethodInfo::ForCallback(std::move(methodName), delegateType, std::move(callback));
  return Ref<Delegate>(new Delegate(delegateType, std::move(method), Any(), Binding::Static));
}

// A null firstArgument pointer means no argument was given, while a pointer to a null Any means
// closed over null; the two lead to different bindings. The steps are: choose the binding, check
// the bound argument, compare signatures, then build.
Ref<Delegate> Delegate::Bind(const Type* type, const Any* firstArgument, const Ref<MethodInfo>& method,
                             bool throwOnBindFailure) {
  CheckDelegateType(type);
  if (!method) {
    throw ArgumentNullException("Value cannot be null.", "method");
  }
  // Turns a mismatch into an exception or a null result. The checks above it throw regardless of
  // the flag.
  auto fail = [&]() -> Ref<Delegate> {
    if (throwOnBindFailure) {
      throw ArgumentException(kSignatureMismatch);
    }
    return nullptr;
  };
  const bool instance = method->TakesTarget();
  Binding binding;
  if (firstArgument == nullptr) {
    binding = instance ? Binding::OpenInstance : Binding::Static;
  } else {
    binding = instance ? Binding::Instance : Binding::ClosedStatic;
  }
  std::span<const Type* const> params = method->ParameterTypes();
  const bool fixed = method->HasFixedParameters();
  // The empty test guards params[0] here and also guarantees that the erase further down has an
  // element to remove.
  if (binding == Binding::ClosedStatic && fixed &&
      (params.empty() || !Reflection::ArgumentFits(params[0], *firstArgument))) {
    return fail();
  }
  // A null target is accepted for an instance method; only a real object has a runtime type to
  // hold against the declaring type.
  if (binding == Binding::Instance && !firstArgument->IsNull() && method->DeclaringType() != nullptr &&
      !method->DeclaringType()->IsAssignableFrom(firstArgument->GetType())) {
    return fail();
  }
  if (const MemberEntry* invoke = InvokeEntryOf(type); invoke != nullptr && fixed) {
    const std::vector<const Type*>& d = invoke->parameterTypes;
    std::vector<const Type*> p(params.begin(), params.end());
    std::size_t dFrom = 0;
    if (binding == Binding::ClosedStatic) {
      // The bound argument already fills the method's first parameter, so callers supply only the
      // rest: a static method (string, int32) closed over a string is compared with Invoke(int32).
      p.erase(p.begin());
    } else if (binding == Binding::OpenInstance) {
      // In an open binding the first Invoke parameter carries the target. For Invoke(T, int32) and
      // an instance method (int32) on T, dFrom becomes 1 and the sizes agree as 2 - 1 == 1.
      // Rejecting an empty d here keeps the subtraction below from wrapping around.
      if (d.empty() || !ParameterCompatible(d[0], method->DeclaringType())) {
        return fail();
      }
      dFrom = 1;
    }
    if (d.size() - dFrom != p.size()) {
      return fail();
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (!ParameterCompatible(d[i + dFrom], p[i])) {
        return fail();
      }
    }
    if (!ResultCompatible(invoke->resultType, method->ReturnType())) {
      return fail();
    }
  }
  Any target = firstArgument != nullptr ? *firstArgument : Any();
  return Ref<Delegate>(new Delegate(type, method, std::move(target), binding));
}

// A null target pointer selects static methods, anything else instance methods. Candidates are
// tried in the order FindMethods gives them, and the first that binds wins.
Ref<Delegate> Delegate::BindByName(const Type* type, const Type* lookIn, const Any* target, std::string_view method,
                                   bool ignoreCase, bool throwOnBindFailure) {
  CheckDelegateType(type);
  const bool isStatic = target == nullptr;
  for (const Ref<MethodInfo>& candidate : Reflection::FindMethods(lookIn, method, isStatic, ignoreCase, true)) {
    // Passing false makes a mismatched overload come back as null, so the search goes on to the
    // next one.
    if (Ref<Delegate> d = Bind(type, target, candidate, false)) {
      return d;
    }
  }
  if (throwOnBindFailure) {
    throw ArgumentException(kNameBindFailure);
  }
  return nullptr;
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Ref<MethodInfo>& method) {
  return Bind(type, nullptr, method, true);
}

// Passes the address even when firstArgument holds null, which keeps the delegate closed over null
// instead of open.
Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Any& firstArgument, const Ref<MethodInfo>& method) {
  return Bind(type, &firstArgument, method, true);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Ref<MethodInfo>& method, bool throwOnBindFailure) {
  return Bind(type, nullptr, method, throwOnBindFailure);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Any& target, std::string_view method) {
  return CreateDelegate(type, target, method, false, true);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Any& firstArgument, const Ref<MethodInfo>& method,
                                       bool throwOnBindFailure) {
  return Bind(type, &firstArgument, method, throwOnBindFailure);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Type* target, std::string_view method,
                                       bool ignoreCase) {
  return CreateDelegate(type, target, method, ignoreCase, true);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Any& target, std::string_view method,
                                       bool ignoreCase) {
  return CreateDelegate(type, target, method, ignoreCase, true);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Type* target, std::string_view method, bool ignoreCase,
                                       bool throwOnBindFailure) {
  CheckDelegateType(type);
  if (target == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "target");
  }
  return BindByName(type, target, nullptr, method, ignoreCase, throwOnBindFailure);
}

Ref<Delegate> Delegate::CreateDelegate(const Type* type, const Any& target, std::string_view method, bool ignoreCase,
                                       bool throwOnBindFailure) {
  CheckDelegateType(type);
  // Null is refused here, unlike in the overloads taking a MethodInfo, because the lookup starts
  // from the target's runtime type.
  if (target.IsNull()) {
    throw ArgumentNullException("Value cannot be null.", "target");
  }
  return BindByName(type, target.GetType(), &target, method, ignoreCase, throwOnBindFailure);
}

Ref<Delegate> Delegate::Combine(const Ref<Delegate>& a, const Ref<Delegate>& b) {
  if (!a) {
    return b;
  }
  if (!b) {
    return a;
  }
  if (a->type_ != b->type_) {
    throw ArgumentException("Delegates must be of the same type.");
  }
  // Both sides are flattened, so a list holds single-cast entries and never nests: [x, y] with [z]
  // gives [x, y, z]. These are copies of the lists, so a and b stay unchanged.
  std::vector<Ref<Delegate>> list = a->GetInvocationList();
  std::vector<Ref<Delegate>> tail = b->GetInvocationList();
  list.insert(list.end(), tail.begin(), tail.end());
  return Ref<Delegate>(new Delegate(a->type_, std::move(list)));
}

Ref<Delegate> Delegate::Combine(std::span<const Ref<Delegate>> delegates) {
  Ref<Delegate> result;
  for (const Ref<Delegate>& d : delegates) {
    result = Combine(result, d);
  }
  return result;
}

Ref<Delegate> Delegate::Remove(const Ref<Delegate>& source, const Ref<Delegate>& value) {
  if (!source) {
    return nullptr;
  }
  if (!value) {
    return source;
  }
  std::vector<Ref<Delegate>> list = source->GetInvocationList();
  std::vector<Ref<Delegate>> part = value->GetInvocationList();
  if (part.size() > list.size()) {
    return source;
  }
  // Tries the last possible position first and counts down to 0. With 4 entries and a part of 2,
  // start takes the values 2, 1, 0; removing [a, b] from [a, b, a, b] matches at 2 and leaves the
  // first pair. The decrement sits in the condition because start is unsigned.
  for (std::size_t start = list.size() - part.size() + 1; start-- > 0;) {
    bool match = true;
    for (std::size_t i = 0; i < part.size() && match; ++i) {
      match = list[start + i]->Equals(part[i].get());
    }
    if (!match) {
      continue;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(start),
               list.begin() + static_cast<std::ptrdiff_t>(start + part.size()));
    if (list.empty()) {
      return nullptr;
    }
    // A lone survivor is returned as itself, which keeps the rule that a non-empty list_ has at
    // least two entries.
    if (list.size() == 1) {
      return list.front();
    }
    return Ref<Delegate>(new Delegate(source->type_, std::move(list)));
  }
  // Returning the very same object is the signal RemoveAll uses to stop.
  return source;
}

Ref<Delegate> Delegate::RemoveAll(const Ref<Delegate>& source, const Ref<Delegate>& value) {
  Ref<Delegate> current = source;
  // Each successful removal shortens the list, so the loop ends with null or with an unchanged
  // delegate. A null value ends it in the first round, as Remove then gives back its source.
  while (current) {
    Ref<Delegate> next = Remove(current, value);
    if (next == current) {
      break;
    }
    current = std::move(next);
  }
  return current;
}

Ref<MethodInfo> Delegate::Method() const { return method_; }

Any Delegate::Target() const {
  return binding_ == Binding::Instance || binding_ == Binding::ClosedStatic ? target_ : Any();
}

// Fills callArgs with what the method receives and returns the object it is called on, which is
// null for static bindings. Called with (1, 2), a closed static method gets (target_, 1, 2), while
// an open instance method gets (2) with 1 as its target.
Any Delegate::CallTarget(std::span<const Any> args, std::vector<Any>& callArgs) const {
  switch (binding_) {
    case Binding::Static:
      callArgs.assign(args.begin(), args.end());
      return Any();
    case Binding::Instance:
      callArgs.assign(args.begin(), args.end());
      return target_;
    case Binding::ClosedStatic:
      callArgs.reserve(args.size() + 1);
      callArgs.push_back(target_);
      callArgs.insert(callArgs.end(), args.begin(), args.end());
      return Any();
    case Binding::OpenInstance:
      // This is raised before the method is called, so it arrives unwrapped from DynamicInvoke
      // too.
      if (args.empty()) {
        throw Reflection::TargetParameterCountException();
      }
      callArgs.assign(args.begin() + 1, args.end());
      return args[0];
  }
  return Any();
}

Any Delegate::InvokeOne(std::span<const Any> args, bool wrap) const {
  // Each entry gets a fresh argument vector, so changes one call makes to it do not reach the next
  // entry.
  std::vector<Any> callArgs;
  Any target = CallTarget(args, callArgs);
  return wrap ? method_->Invoke(target, callArgs) : method_->InvokeDirect(target, callArgs);
}

Any Delegate::Invoke(std::span<const Any> args) const {
  if (list_.empty()) {
    return InvokeOne(args, false);
  }
  Any result;
  // An exception from one entry leaves the loop: later entries do not run and earlier results are
  // lost.
  for (const Ref<Delegate>& d : list_) {
    result = d->InvokeOne(args, false);
  }
  return result;
}

Any Delegate::DynamicInvoke(std::span<const Any> args) const {
  if (list_.empty()) {
    return InvokeOne(args, true);
  }
  Any result;
  for (const Ref<Delegate>& d : list_) {
    result = d->InvokeOne(args, true);
  }
  return result;
}

Ref<Delegate> Delegate::Clone() const {
  if (!list_.empty()) {
    return Ref<Delegate>(new Delegate(type_, list_));
  }
  return Ref<Delegate>(new Delegate(type_, method_, target_, binding_));
}

std::vector<Ref<Delegate>> Delegate::GetInvocationList() const {
  if (!list_.empty()) {
    return list_;
  }
  // The list needs a non-const reference, hence the cast. Taking a new Ref to this relies on the
  // private constructors, whose callers put each new delegate straight into a Ref.
  return {Ref<Delegate>(const_cast<Delegate*>(this))};
}

void Delegate::GetObjectData(const Ref<Runtime::Serialization::SerializationInfo>& info,
                             const Runtime::Serialization::StreamingContext&) const {
  if (!info) {
    throw ArgumentNullException("Value cannot be null.", "info");
  }
  throw NotSupportedException("Delegates cannot be serialized on this platform.");
}

// Leaves the delegate type out; Equals checks it once on the outer delegates, and Combine admits
// only entries of one type.
bool Delegate::SameEntry(const Delegate& other) const {
  return method_ == other.method_ && binding_ == other.binding_ && target_.Equals(other.target_);
}

bool Delegate::Equals(const Object* other) const {
  if (other == this) {
    return true;
  }
  const auto* d = dynamic_cast<const Delegate*>(other);
  // The size test also separates single-cast from multicast, 0 entries against two or more, so the
  // indexing below stays in range.
  if (d == nullptr || d->type_ != type_ || d->list_.size() != list_.size()) {
    return false;
  }
  if (list_.empty()) {
    return SameEntry(*d);
  }
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (!list_[i]->SameEntry(*d->list_[i])) {
      return false;
    }
  }
  return true;
}

// Hashes only what Equals compares, so equal delegates hash alike. binding_ is left out, which can
// cost a collision but not break that rule.
int32_t Delegate::GetHashCode() const {
  int32_t h = PointerHash(type_);
  if (list_.empty()) {
    return HashCombine(h, PointerHash(method_.get()), target_.GetHashCode());
  }
  for (const Ref<Delegate>& d : list_) {
    h = HashCombine(h, PointerHash(d->method_.get()), d->target_.GetHashCode());
  }
  return h;
}

}  // namespace System
