// System::Delegate: single-cast and multicast delegates over reflected methods and host callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/ReflectionMemberInfo.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace System {

namespace Runtime::Serialization {

// The serialization records of the base library's delegate hook. Nothing here serializes; the types exist so
// the hook has its parameters.
class SerializationInfo final : public Object {
  DRUNE_CLASS("System.Runtime.Serialization", SerializationInfo, Object);
};

struct StreamingContext {
  DRUNE_STRUCT("System.Runtime.Serialization", StreamingContext);
  int32_t state = 0;
  bool operator==(const StreamingContext& o) const { return state == o.state; }
  int32_t GetHashCode() const { return state; }
};

}  // namespace Runtime::Serialization

// A delegate of a delegate type (a type derived from System.MulticastDelegate): one method bound in one of the
// ways below, or an invocation list of such delegates (multicast). Immutable: Combine and Remove make new ones.
// Equality is the base library's: the same delegate type and, entry by entry, the same target and method.
//
// System.Delegate itself is the type scripts see every delegate as; GetType() answers the delegate's own type.
class Delegate : public Object {
public:
  using DruneSelf = Delegate;
  static const Type* StaticType() noexcept;
  const Type* GetType() const override { return type_; }

  using Callback = std::function<Any(std::span<const Any>)>;

  // The delegate type of host callbacks handed to scripts (System.HostCallback): takes any arguments.
  static const Type* CallbackType();
  // A host callback as a delegate. Its Method is a static method named methodName, declared on the delegate
  // type, that passes its arguments to the callback untouched; Target is null.
  static Ref<Delegate> FromCallback(Callback callback, std::string methodName = "Invoke",
                                    const Type* delegateType = nullptr);

  // The base library's CreateDelegate, over the member tables. `type` is the delegate type to make
  // (ArgumentNullException for null, ArgumentException "Type must derive from Delegate." for a type that is not
  // one). When the delegate type's table has an "Invoke" method its signature must match the method's; otherwise
  // any method binds. A failed binding raises ArgumentException, or gives null when throwOnBindFailure is false.
  //   (type, method[, throwOnBindFailure])          a static method, or an instance method open over its target
  //                                                 (the first argument of each call)
  //   (type, firstArgument, method[, throw...])     closed over firstArgument: the target of an instance method,
  //                                                 or the first parameter of a static one
  //   (type, target, name[, ignoreCase[, throw...]]) the first instance method of that name of target's runtime
  //                                                 type or its bases
  //   (type, targetType, name, ignoreCase[, throw...]) the first static method of that name of targetType or its
  //                                                 bases
  static Ref<Delegate> CreateDelegate(const Type* type, const Ref<Reflection::MethodInfo>& method);
  static Ref<Delegate> CreateDelegate(const Type* type, const Any& firstArgument,
                                      const Ref<Reflection::MethodInfo>& method);
  static Ref<Delegate> CreateDelegate(const Type* type, const Ref<Reflection::MethodInfo>& method,
                                      bool throwOnBindFailure);
  static Ref<Delegate> CreateDelegate(const Type* type, const Any& target, std::string_view method);
  static Ref<Delegate> CreateDelegate(const Type* type, const Any& firstArgument,
                                      const Ref<Reflection::MethodInfo>& method, bool throwOnBindFailure);
  static Ref<Delegate> CreateDelegate(const Type* type, const Type* target, std::string_view method,
                                      bool ignoreCase);
  static Ref<Delegate> CreateDelegate(const Type* type, const Any& target, std::string_view method,
                                      bool ignoreCase);
  static Ref<Delegate> CreateDelegate(const Type* type, const Type* target, std::string_view method, bool ignoreCase,
                                      bool throwOnBindFailure);
  static Ref<Delegate> CreateDelegate(const Type* type, const Any& target, std::string_view method, bool ignoreCase,
                                      bool throwOnBindFailure);

  // One delegate calling the entries of each in order; null entries are skipped, none at all gives null, a
  // single one is returned itself. ArgumentException "Delegates must be of the same type." when types differ.
  static Ref<Delegate> Combine(std::span<const Ref<Delegate>> delegates);
  static Ref<Delegate> Combine(const Ref<Delegate>& a, const Ref<Delegate>& b);
  // source without the last occurrence of value's invocation list (null when nothing is left); source itself
  // when value does not occur in it or is null.
  static Ref<Delegate> Remove(const Ref<Delegate>& source, const Ref<Delegate>& value);
  // source without any occurrence of value's invocation list.
  static Ref<Delegate> RemoveAll(const Ref<Delegate>& source, const Ref<Delegate>& value);

  // The method of the (last) entry, and the object it is bound to (null for a static or open method).
  Ref<Reflection::MethodInfo> Method() const;
  Any Target() const;

  // Calls every entry in order with args and returns the last result. The reflective checks apply (a target,
  // the argument count and types); what a method raises passes through unchanged.
  Any Invoke(std::span<const Any> args) const;
  // The base library's dynamic invocation: as Invoke, but what a method raises arrives wrapped in
  // TargetInvocationException.
  Any DynamicInvoke(std::span<const Any> args) const;

  // A shallow copy: equal to this delegate.
  Ref<Delegate> Clone() const;
  // The single-cast delegates called, in call order (this delegate alone when it is single-cast).
  std::vector<Ref<Delegate>> GetInvocationList() const;
  bool IsMulticast() const noexcept { return !list_.empty(); }

  // ArgumentNullException for a null info; nothing is serialized on this platform (NotSupportedException).
  void GetObjectData(const Ref<Runtime::Serialization::SerializationInfo>& info,
                     const Runtime::Serialization::StreamingContext& context) const;

  bool Equals(const Object* other) const override;
  int32_t GetHashCode() const override;

private:
  enum class Binding : uint8_t { Static, Instance, ClosedStatic, OpenInstance };

  Delegate(const Type* type, Ref<Reflection::MethodInfo> method, Any target, Binding binding);
  Delegate(const Type* type, std::vector<Ref<Delegate>> list);

  static Ref<Delegate> Bind(const Type* type, const Any* firstArgument, const Ref<Reflection::MethodInfo>& method,
                            bool throwOnBindFailure);
  static Ref<Delegate> BindByName(const Type* type, const Type* lookIn, const Any* target, std::string_view method,
                                  bool ignoreCase, bool throwOnBindFailure);
  bool SameEntry(const Delegate& other) const;
  // The target and arguments of the call of a single-cast entry.
  Any CallTarget(std::span<const Any> args, std::vector<Any>& callArgs) const;
  Any InvokeOne(std::span<const Any> args, bool wrap) const;

  const Type* type_;
  Ref<Reflection::MethodInfo> method_;
  Any target_;
  Binding binding_ = Binding::Static;
  // Multicast: the single-cast entries in call order (two or more).
  std::vector<Ref<Delegate>> list_;
};

}  // namespace System
