// The type-independent half of the binding kit's builder: class definition, the fixed definition order, the
// member-table entries.
#include "binding/ClassBuilder.h"

#include <algorithm>
#include <exception>

#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "marshal/HostObjects.h"
#include "platform/system/Exception.h"

namespace Quick::BindingKit {

namespace {

// The UI toolkit's and the skeletal runtime's methods begin with a lower-case letter in scripts.
bool LowersMethodNames(std::string_view ns) {
  for (std::string_view root : {std::string_view("Lumerel"), std::string_view("Ossivars")}) {
    if (ns == root || (ns.size() > root.size() && ns.starts_with(root) && ns[root.size()] == '.')) return true;
  }
  return false;
}

std::string LowerFirst(std::string_view name) {
  std::string s(name);
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace

BuilderBase::BuilderBase(QuickJsBinding& binding, std::string_view ns, const System::Type* type)
    : _binding(binding), _type(type), _lowerMethods(LowersMethodNames(ns)), _uncaught(std::uncaught_exceptions()) {
  if (binding.csType() != type) {
    throw System::InvalidOperationException("The binding of " +
                                            (binding.csType() ? binding.csType()->FullName() : std::string("nothing")) +
                                            " cannot export " + type->FullName() + ".");
  }
  for (const System::MemberEntry* entry : type->Members()) _existing.emplace_back(entry->name, entry->kind);
  binding.quick_namespace(std::string(ns));
  _ctorMagic = Dispatch::AddMethod(std::make_unique<MethodRecord>());
  binding.quick_define_class(&Dispatch::CallConstructor, _ctorMagic, &HostObjects::Finalizer);
  int32_t typeMagic = Dispatch::AddType(type);
  QuickJs::quick_set_prop_function_magic(binding.nativeContext(), binding.ctorValue(), "TypeOf", &Dispatch::CallTypeOf, 0,
                                         JS_CFUNC_generic_magic, typeMagic);
}

BuilderBase::~BuilderBase() {
  if (_finished) return;
  if (std::uncaught_exceptions() > _uncaught) {
    // The list failed part way: what was defined stays, the namespace is let go, the error goes on.
    _finished = true;
    _binding.finish();
    return;
  }
  try {
    finish();
  } catch (const std::exception& e) {
    Log::Error("[binding] Export of", _type->FullName(), "failed:", e.what());
  }
}

MethodRecord& BuilderBase::MethodFor(Group group, std::string_view hostName) {
  std::vector<Pending>& pending = _groups[static_cast<int>(group)];
  for (const Pending& p : pending) {
    if (p.hostName == hostName) return Dispatch::Method(p.magic);
  }
  int32_t magic = Dispatch::AddMethod(std::make_unique<MethodRecord>());
  std::string scriptName = _lowerMethods ? LowerFirst(hostName) : std::string(hostName);
  pending.push_back(Pending{std::string(hostName), std::move(scriptName), magic, false});
  return Dispatch::Method(magic);
}

MethodRecord& BuilderBase::Constructors() { return Dispatch::Method(_ctorMagic); }

void BuilderBase::AddAccessor(Group group, std::string_view name, std::unique_ptr<AccessorRecord> record) {
  bool hasSetter = record->set != nullptr;
  int32_t magic = Dispatch::AddAccessor(std::move(record));
  _groups[static_cast<int>(group)].push_back(Pending{std::string(name), std::string(name), magic, hasSetter});
}

void BuilderBase::AddReflection(System::MemberEntry entry) { _reflection.push_back(std::move(entry)); }

void BuilderBase::SetConstructorFailure(std::string_view suffix) {
  Constructors().failure = _binding.className() + std::string(suffix);
}

void BuilderBase::finish() {
  if (_finished) return;
  _finished = true;
  MethodRecord& ctors = Constructors();
  if (ctors.overloads.empty() && ctors.failure.empty()) {
    ctors.failure = _binding.className() + (_type->IsAbstract() ? " cannot be instantiated." : " no constructor available.");
  }
  JSContext* ctx = _binding.nativeContext();
  JSValue ctor = _binding.ctorValue();
  JSValue proto = _binding.prototype();
  for (const Pending& p : _groups[static_cast<int>(Group::StaticProperty)]) {
    Dispatch::DefineAccessor(ctx, ctor, p.scriptName.c_str(), p.magic, p.hasSetter);
  }
  for (const Pending& p : _groups[static_cast<int>(Group::StaticMethod)]) {
    Dispatch::DefineFunction(ctx, ctor, p.scriptName.c_str(), p.magic, Dispatch::Method(p.magic).Length());
  }
  for (const Pending& p : _groups[static_cast<int>(Group::Property)]) {
    Dispatch::DefineAccessor(ctx, proto, p.scriptName.c_str(), p.magic, p.hasSetter);
  }
  for (const Pending& p : _groups[static_cast<int>(Group::Method)]) {
    Dispatch::DefineFunction(ctx, proto, p.scriptName.c_str(), p.magic, Dispatch::Method(p.magic).Length());
  }
  // Some types enter members of their own; a table filled by an earlier export keeps what it has.
  for (System::MemberEntry& entry : _reflection) {
    bool present = std::any_of(_existing.begin(), _existing.end(),
                               [&](const auto& e) { return e.first == entry.name && e.second == entry.kind; });
    if (!present) _type->AddMember(std::move(entry));
  }
  _reflection.clear();
  _binding.finish();
}

}  // namespace Quick::BindingKit
