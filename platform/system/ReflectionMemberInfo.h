// System.Reflection's member descriptions over the member tables that bindings fill, and the small reflection
// records (module, assembly, binder, missing marker, attributes) that reach scripts as plain objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace System::Reflection {

// The base library's reflective invocation errors.
DRUNE_EXCEPTION_MSG(TargetException, ::System::Exception, "Non-static method requires a target.");
DRUNE_EXCEPTION_MSG(TargetParameterCountException, ::System::Exception, "Parameter count mismatch.");
DRUNE_EXCEPTION_MSG(TargetInvocationException, ::System::Exception,
                    "Exception has been thrown by the target of an invocation.");

enum class MemberTypes : int32_t {
  Constructor = 1,
  Event = 2,
  Field = 4,
  Method = 8,
  Property = 16,
  TypeInfo = 32,
  Custom = 64,
  NestedType = 128,
  All = 191,
};
DRUNE_ENUM("System.Reflection", MemberTypes);

// The one module and the one assembly every host type belongs to.
class Module final : public Object {
  DRUNE_CLASS("System.Reflection", Module, Object);

public:
  static Ref<Module> Instance();
  std::string Name() const { return "Drune.dll"; }
  std::string ToString() const override { return Name(); }

private:
  Module() = default;
};

class Assembly final : public Object {
  DRUNE_CLASS("System.Reflection", Assembly, Object);

public:
  static Ref<Assembly> Instance();
  std::string FullName() const { return "Drune, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"; }
  std::string ToString() const override { return FullName(); }

private:
  Assembly() = default;
};

// Host members carry no custom attributes; the record type exists so the list of them has a type.
class CustomAttributeData final : public Object {
  DRUNE_CLASS("System.Reflection", CustomAttributeData, Object);
};

// Matches arguments to parameters for reflective calls. Only the shared default exists.
class Binder : public Object {
  DRUNE_ABSTRACT_CLASS("System.Reflection", Binder, Object);
};

class DefaultBinder final : public Binder {
  DRUNE_CLASS("System", DefaultBinder, Binder);

public:
  static Ref<DefaultBinder> Instance();

private:
  DefaultBinder() = default;
};

// The marker of an argument left out of a reflective call.
class Missing final : public Object {
  DRUNE_CLASS("System.Reflection", Missing, Object);

public:
  static Ref<Missing> Value();

private:
  Missing() = default;
};

// Whether a host value can be passed to a parameter of the given type by reflection: the base library's rules
// (assignability, the primitive widenings, enums through their underlying type, null for anything). A null
// parameter type (not known) takes everything.
bool ArgumentFits(const Type* parameter, const Any& argument);
// ArgumentException "Object of type 'X' cannot be converted to type 'Y'." unless it fits.
void CheckArgument(const Type* parameter, const Any& argument);

// A description of a type member. Descriptions of bound members are made on demand, one object per member and
// reflected type for the whole process (so identity is equality), and stand for an entry of the declaring type's
// member table. Type objects (RuntimeType.h) are member descriptions too and override what they answer.
class MemberInfo : public Object {
  DRUNE_ABSTRACT_CLASS("System.Reflection", MemberInfo, Object);

public:
  // The description of one entry of declaring's member table, as seen from reflected (declaring when null): a
  // ConstructorInfo, MethodInfo, PropertyInfo, FieldInfo or EventInfo by the entry's kind.
  static Ref<MemberInfo> Of(const Type* declaring, const MemberEntry& entry, const Type* reflected = nullptr);

  virtual MemberTypes MemberType() const;
  virtual std::string Name() const;
  virtual const Type* DeclaringType() const { return declaring_; }
  virtual const Type* ReflectedType() const { return reflected_; }
  virtual int32_t MetadataToken() const;
  virtual Ref<::System::Reflection::Module> Module() const { return ::System::Reflection::Module::Instance(); }

  // Host members carry no custom attributes: the lists are empty.
  std::vector<Ref<Object>> GetCustomAttributes(bool inherit) const;
  // ArgumentNullException for a null attribute type.
  std::vector<Ref<Object>> GetCustomAttributes(const Type* attributeType, bool inherit) const;
  bool IsDefined(const Type* attributeType, bool inherit) const;
  std::vector<Ref<CustomAttributeData>> GetCustomAttributesData() const { return {}; }

  // The table entry; null for type objects.
  const MemberEntry* Entry() const noexcept { return entry_; }

protected:
  MemberInfo() = default;
  MemberInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : declaring_(declaring), reflected_(reflected != nullptr ? reflected : declaring), entry_(entry) {}

  const Type* declaring_ = nullptr;
  const Type* reflected_ = nullptr;
  const MemberEntry* entry_ = nullptr;
};

// Constructors and methods: what can be called.
class MethodBase : public MemberInfo {
  DRUNE_ABSTRACT_CLASS("System.Reflection", MethodBase, MemberInfo);

public:
  bool IsStatic() const noexcept { return entry_->isStatic; }
  // Constructors are static in the table's sense: they take no receiver.
  bool TakesTarget() const noexcept { return !entry_->isStatic && entry_->kind == MemberKind::Method; }
  // The parameter types in order (null entries: not known). Empty for a host callback, which takes any count.
  std::span<const Type* const> ParameterTypes() const noexcept { return entry_->parameterTypes; }
  // False for a host callback, whose arguments are its own business.
  bool HasFixedParameters() const noexcept { return !variadic_; }

  // The base library's checks before a call: a target for an instance method (TargetException), of the
  // declaring type, the argument count (TargetParameterCountException) and each argument's type
  // (ArgumentException).
  void CheckInvocation(const Any& target, std::span<const Any> args) const;
  // Checks, then calls; what the member raises is passed on as it is.
  Any InvokeDirect(const Any& target, std::span<const Any> args) const;
  // Checks, then calls; what the member raises arrives wrapped in TargetInvocationException, as the base
  // library's invocation gives it.
  Any Invoke(const Any& target, std::span<const Any> args) const;

  std::string ToString() const override;

protected:
  using MemberInfo::MemberInfo;
  // Owns the entry of a host callback (no table holds it).
  std::unique_ptr<MemberEntry> owned_;
  bool variadic_ = false;
};

class ConstructorInfo final : public MethodBase {
  DRUNE_CLASS("System.Reflection", ConstructorInfo, MethodBase);

public:
  ConstructorInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : MethodBase(declaring, reflected, entry) {}
};

class MethodInfo final : public MethodBase {
  DRUNE_CLASS("System.Reflection", MethodInfo, MethodBase);

public:
  MethodInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : MethodBase(declaring, reflected, entry) {}

  // The description of a host callback: a static method of that name declared on declaring (may be null)
  // taking any arguments. Not cached: each call makes a new method.
  static Ref<MethodInfo> ForCallback(std::string name, const Type* declaring,
                                     std::function<Any(std::span<const Any>)> callback);

  // The result type (System.Void for none); null when not known.
  const Type* ReturnType() const noexcept { return entry_->resultType; }
};

class PropertyInfo final : public MemberInfo {
  DRUNE_CLASS("System.Reflection", PropertyInfo, MemberInfo);

public:
  PropertyInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : MemberInfo(declaring, reflected, entry) {}
  bool CanRead() const noexcept { return static_cast<bool>(entry_->get); }
  bool CanWrite() const noexcept { return static_cast<bool>(entry_->set); }
  std::string ToString() const override;
};

class FieldInfo final : public MemberInfo {
  DRUNE_CLASS("System.Reflection", FieldInfo, MemberInfo);

public:
  FieldInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : MemberInfo(declaring, reflected, entry) {}
  bool IsStatic() const noexcept { return entry_->isStatic; }
  std::string ToString() const override;
};

class EventInfo final : public MemberInfo {
  DRUNE_CLASS("System.Reflection", EventInfo, MemberInfo);

public:
  EventInfo(const Type* declaring, const Type* reflected, const MemberEntry* entry)
      : MemberInfo(declaring, reflected, entry) {}
  std::string ToString() const override;
};

// Methods named name in the member tables of type and, when inherit, of its base types (nearest first), in
// table order: instance methods or static ones. Names compare exactly, or ignoring ASCII case.
std::vector<Ref<MethodInfo>> FindMethods(const Type* type, std::string_view name, bool isStatic, bool ignoreCase,
                                         bool inherit);

}  // namespace System::Reflection
