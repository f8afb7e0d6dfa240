// The binding base class: registration, class definition, member definitions and the full teardown.
#include "binding/QuickJsBinding.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "binding/BindingDispatch.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/NativeGuard.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "marshal/HostObjects.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

struct BindingState {
  // Every binding alive, kept or not: what a full teardown lets go of.
  std::vector<QuickJsBinding*> live;
  // The bindings whose class awaits its first use, by type (a type may await in more than one context).
  std::unordered_multimap<const System::Type*, QuickJsBinding*> awaiting;
  // The bindings the binding layer owns.
  std::vector<std::unique_ptr<QuickJsBinding>> kept;
  std::vector<QuickJsBinding*> exported;
  System::Ref<ScriptRuntime> runtime;
  bool teardownInstalled = false;
};

// The engine hands out class ids for the whole process and never takes one back, up to a fixed limit: each bound
// type keeps the ids it was given, and every later runtime (a full teardown and start again) takes them again.
// A type defined twice in one runtime takes its second id, as it did the first time.
uint32_t ReusedClassId(JSContext* ctx, const System::Type* type) {
  // Never destroyed, and never reset: the ids stay taken in the engine whatever the bindings do.
  static auto* pools = new std::unordered_map<const System::Type*, std::vector<uint32_t>>();
  std::vector<uint32_t>& pool = (*pools)[type];
  JSRuntime* rt = QuickJs::JS_GetRuntime(ctx);
  for (uint32_t id : pool) {
    if (!QuickJs::JS_IsRegisteredClass(rt, id)) return id;
  }
  uint32_t id = 0;
  QuickJs::JS_NewClassID(&id);
  pool.push_back(id);
  return id;
}

BindingState& State() {
  // Never destroyed: bindings live until the process ends, and their destructors may run during exit.
  static BindingState* state = new BindingState();
  return *state;
}

// The glue's record standing for a type's waiting class in namespace properties: one per type for the process,
// as the glue never frees one and a type's classes in every runtime and export share it.
void* AwaitRecord(const System::Type* type) {
  // Never destroyed: waiting properties point at the records until their runtimes go.
  static auto* records = new std::unordered_map<const System::Type*, void*>();
  void*& record = (*records)[type];
  if (record == nullptr) record = QuickJs::quick_new_pending_class(const_cast<System::Type*>(type));
  return record;
}

// The binding whose class awaits its first use in ctx for type, or null.
QuickJsBinding* AwaitingIn(JSContext* ctx, const System::Type* type) {
  auto [from, to] = State().awaiting.equal_range(type);
  for (auto it = from; it != to; ++it) {
    if (it->second->nativeContext() == ctx) return it->second;
  }
  return nullptr;
}

// Reflection reads a type's member table: a class that awaits its first use in any context is defined there.
void DefineForType(const System::Type* type) {
  auto [from, to] = State().awaiting.equal_range(type);
  std::vector<QuickJsBinding*> waiting;
  for (auto it = from; it != to; ++it) waiting.push_back(it->second);
  for (QuickJsBinding* binding : waiting) binding->DefineAwaited();
}

// A pending engine error at definition time: only an engine out of memory gets here.
[[noreturn]] void ThrowEngineFailure(JSContext* ctx) {
  QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
  throw System::OutOfMemoryException();
}

}  // namespace

QuickJsBinding::QuickJsBinding(JSContext* context, const System::Type* type)
    : JsBindingData(type), ctx(context), _className(type ? type->Name() : std::string()) {
  BindingState& state = State();
  state.live.push_back(this);
  JsBindingRegistry::Register(this);
  state.runtime = JsEngine::GetRuntime(context);
  s_runtime = state.runtime.get();
  InstallTeardown();
}

QuickJsBinding::~QuickJsBinding() {
  StopAwaiting();
  BindingState& state = State();
  std::erase(state.live, this);
  std::erase(state.exported, this);
}

CollectorHold::CollectorHold(JSContext* ctx) : _rt(ctx ? QuickJs::JS_GetRuntime(ctx) : nullptr) {
  if (_rt != nullptr) _held = QuickJs::quick_hold_gc(_rt);
}

CollectorHold::~CollectorHold() {
  if (_rt != nullptr) QuickJs::quick_release_gc(_rt, _held);
}

bool QuickJsBinding::AwaitFirstUse(const char* ns) {
  if (ctx == nullptr || ns == nullptr || csType() == nullptr || _className.empty() || awaiting()) return false;
  void* record = AwaitRecord(csType());
  if (record == nullptr) throw System::OutOfMemoryException();
  ScopedValue space(ctx, JsBindingRegistry::quick_namespace(ctx, ns));
  if (space.get().IsException()) ThrowEngineFailure(ctx);
  int32_t waits = QuickJs::quick_define_pending_class(ctx, space.get(), _className.c_str(), record);
  if (waits < 0) ThrowEngineFailure(ctx);
  if (waits == 0) return false;
  BindingState& state = State();
  if (state.awaiting.empty()) {
    QuickJs::quick_set_class_definer(&QuickJsBinding::DefineFromProperty);
    System::Type::SetDefinitionHook(&DefineForType);
  }
  state.awaiting.emplace(csType(), this);
  _awaitedNamespace = space.release();
  _awaitRecord = record;
  _namespaceName = ns;
  SetAwaiting(true);
  csType()->AwaitDefinition();
  // Listed for the export dump where its Export would have listed it.
  if (!_exported) {
    _exported = true;
    state.exported.push_back(this);
  }
  return true;
}

void QuickJsBinding::StopAwaiting() {
  if (!awaiting()) return;
  SetAwaiting(false);
  auto [from, to] = State().awaiting.equal_range(csType());
  for (auto it = from; it != to; ++it) {
    if (it->second == this) {
      State().awaiting.erase(it);
      break;
    }
  }
}

void QuickJsBinding::DefineAwaited() noexcept {
  if (!awaiting()) return;
  // A context whose runtime has gone (the system's quit keeps the bindings) defines nothing.
  if (!JsEngine::GetRuntime(ctx)) return;
  JSRuntime* rt = QuickJs::JS_GetRuntime(ctx);
  if (QuickJs::quick_gc_running(rt)) {
    // Whatever kept the answer "no class" just now asks again.
    JsBindingRegistry::Changed();
    return;
  }
  JSValue failed = GuardNative(ctx, [&]() -> JSValue {
    int32_t taken = QuickJs::quick_take_pending_class(ctx, _awaitedNamespace, _className.c_str(), _awaitRecord);
    if (taken < 0) ThrowEngineFailure(ctx);
    DefineAwaitedClass(taken == 1);
    return JSValue::Undefined;
  });
  // The host asked: there is no script to hand the error to, and the class stays awaiting.
  if (failed.IsException()) QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
}

int32_t QuickJsBinding::DefineFromProperty(JSContext* ctx, void* key) {
  QuickJsBinding* binding = AwaitingIn(ctx, static_cast<const System::Type*>(key));
  if (binding == nullptr) return 0;
  JSValue failed = GuardNative(ctx, [&]() -> JSValue {
    binding->DefineAwaitedClass(true);
    return JSValue::Undefined;
  });
  return failed.IsException() ? -1 : 0;
}

void QuickJsBinding::DefineAwaitedClass(bool link) {
  if (!awaiting()) return;
  // The bases first, as the table's export defines them: the prototype chain starts from theirs.
  for (const System::Type* base = csType()->BaseType(); base != nullptr; base = base->BaseType()) {
    if (QuickJsBinding* parent = AwaitingIn(ctx, base)) {
      parent->DefineAwaited();
      break;
    }
  }
  CollectorHold hold(ctx);
  StopAwaiting();
  _linkNamespace = link;
  try {
    Export();
    // The class no longer awaits: an addition asking for another one to it has that run at once, not listed.
    for (const Addition& add : _additions) add(ctx, _ctorValue, _prototype);
  } catch (...) {
    // Defined again at the next use; a namespace property taken for it stays as it is now.
    _linkNamespace = true;
    if (namespaceValue.HasRefCount()) QuickJs::quick_free_value(ctx, namespaceValue);
    namespaceValue = JSValue{};
    SetAwaiting(true);
    State().awaiting.emplace(csType(), this);
    throw;
  }
  _linkNamespace = true;
  _additions.clear();
  if (_awaitedNamespace.HasRefCount()) QuickJs::JS_FreeValue(ctx, _awaitedNamespace);
  _awaitedNamespace = JSValue{};
}

void QuickJsBinding::WhenDefined(JSContext* context, Addition add) {
  if (awaiting() && context == ctx) {
    _additions.push_back(std::move(add));
    return;
  }
  JSValue ctor = ctorValue();
  add(context, ctor, _prototype);
}

void QuickJsBinding::Keep(QuickJsBinding* binding) {
  std::unique_ptr<QuickJsBinding> owned(binding);
  State().kept.push_back(std::move(owned));
}

JSValue QuickJsBinding::quick_namespace(const std::string& name) {
  if (namespaceValue.HasRefCount()) QuickJs::quick_free_value(ctx, namespaceValue);
  // A class defined at its first use goes on the namespace object it waited on, whatever the name leads to now.
  bool waitedOn = _awaitedNamespace.IsObject() && name == _namespaceName;
  namespaceValue = waitedOn ? QuickJs::JS_DupValue(ctx, _awaitedNamespace) : JsBindingRegistry::quick_namespace(ctx, name);
  if (namespaceValue.IsException()) {
    namespaceValue = JSValue{};
    ThrowEngineFailure(ctx);
  }
  _namespaceName = name;
  return namespaceValue;
}

void QuickJsBinding::quick_define_class(QuickJsFunction constructor, JsClassFinalizer finalizer) {
  BeginClass(finalizer);
  DefineClass(QuickJs::JS_NewCFunction2(ctx, constructor, _className.c_str(), 0, JS_CFUNC_constructor, 0));
  JsBindingRegistry::RecordClassId(csType(), classId());
}

void QuickJsBinding::quick_define_class(QuickJsFunctionMagic constructor, int32_t magic, JsClassFinalizer finalizer) {
  BeginClass(finalizer);
  DefineClass(QuickJs::JS_NewCFunctionMagic(ctx, constructor, _className.c_str(), 0, JS_CFUNC_constructor_magic,
                                            magic));
  JsBindingRegistry::RecordClassId(csType(), classId());
}

void QuickJsBinding::BeginClass(JsClassFinalizer finalizer) {
  SetClassId(ReusedClassId(ctx, csType()));
  QuickJsBinding* parent = quick_get_parent_class_binding(csType());
  // A base that has not defined its class yet still has the zero prototype: the new prototype then has none.
  JSValue baseProto = parent ? QuickJs::JS_NewObjectProtoClass(ctx, parent->prototype(), 1) : JSValue::Null;
  if (baseProto.IsException()) ThrowEngineFailure(ctx);
  if (_prototype.HasRefCount()) QuickJs::JS_FreeValue(ctx, _prototype);
  _prototype = JSValue{};
  JSValue proto = QuickJs::quick_new_class(ctx, _className.c_str(), classId(), baseProto, finalizer);
  if (proto.IsException()) ThrowEngineFailure(ctx);
  _prototype = proto;
  // Objects of this class carry host data: the runtime reads records only from classes registered with it.
  if (HostObjects* objects = HostObjects::Of(ctx)) objects->RegisterClass(classId());
}

void QuickJsBinding::DefineClass(JSValue ctor) {
  if (ctor.IsException()) ThrowEngineFailure(ctx);
  LinkConstructor(ctor);
}

void QuickJsBinding::LinkConstructor(JSValue ctor) {
  QuickJs::JS_SetConstructor(ctx, ctor, _prototype);
  _ctorValue = ctor;
  // The namespace property takes the reference; the binding keeps none of its own. A class defined at its first
  // use after a script deleted its waiting property stays off the namespace, as it would have been deleted; its
  // prototype's constructor property holds it.
  if (_linkNamespace) {
    QuickJs::JS_SetPropertyStr(ctx, namespaceValue, _className.c_str(), ctor);
  } else {
    QuickJs::JS_FreeValue(ctx, ctor);
  }
}

JSValue QuickJsBinding::quick_set_constructor(QuickJsFunction constructor) {
  DefineClass(QuickJs::JS_NewCFunction2(ctx, constructor, _className.c_str(), 0, JS_CFUNC_constructor, 0));
  return _ctorValue;
}

int32_t QuickJsBinding::quick_define_static_function(const char* name, QuickJsFunction func, int32_t length) {
  return QuickJs::quick_set_prop_function(ctx, _ctorValue, name, func, length);
}

int32_t QuickJsBinding::quick_define_static_property(const char* name, QuickJsFunction getter, QuickJsFunction setter) {
  return QuickJs::quick_set_prop_get_set(ctx, _ctorValue, name, getter, setter);
}

int32_t QuickJsBinding::quick_define_function(const char* name, QuickJsFunction func, int32_t length) {
  return QuickJs::quick_set_prop_function(ctx, _prototype, name, func, length);
}

int32_t QuickJsBinding::quick_define_property(const char* name, QuickJsFunction getter, QuickJsFunction setter) {
  return QuickJs::quick_set_prop_get_set(ctx, _prototype, name, getter, setter);
}

void QuickJsBinding::finish() {
  if (namespaceValue.HasRefCount()) QuickJs::quick_free_value(ctx, namespaceValue);
  namespaceValue = JSValue{};
  if (!_exported) {
    _exported = true;
    State().exported.push_back(this);
  }
}

QuickJsBinding* QuickJsBinding::quick_get_parent_class_binding(const System::Type* type) {
  return dynamic_cast<QuickJsBinding*>(JsBindingRegistry::GetParentClassBinding(type));
}

uint32_t QuickJsBinding::quick_get_parent_class_id(const System::Type* type) {
  return JsBindingRegistry::GetParentClassId(type);
}

JSValue QuickJsBinding::quick_base_class_prototype(const System::Type* type) {
  if (type == nullptr || type->BaseType() == nullptr) return JSValue::Null;
  uint32_t id = JsBindingRegistry::RecordedClassId(type);
  if (id == 0) return JSValue::Null;
  return QuickJs::JS_GetClassProto(ctx, id);
}

JSValue QuickJsBinding::quick_base_class_prototype_until(const System::Type* type) {
  for (; type != nullptr; type = type->BaseType()) {
    JSValue proto = quick_base_class_prototype(type);
    if (!QuickJs::quick_is_nil(proto)) return proto;
  }
  return JSValue::Undefined;
}

QuickJsBinding* QuickJsBinding::GetJsBindingData(const System::Type* type) {
  return dynamic_cast<QuickJsBinding*>(JsBindingRegistry::GetJsBindingData(type));
}

std::vector<QuickJsBinding*> QuickJsBinding::ExportedBindings() {
  std::vector<QuickJsBinding*> all = State().exported;
  for (QuickJsBinding* binding : all) binding->DefineAwaited();
  return all;
}

JSValue QuickJsBinding::JsClassCtor(JSContext* ctx, JSValue thisVal, int32_t, JSValue*) {
  ScopedValue proto(ctx, QuickJs::JS_GetPropertyStr(ctx, thisVal, "proto"));
  if (proto.get().IsException()) return proto.release();
  if (proto.get().IsUndefined()) {
    return QuickJs::quick_throw_internal_error(ctx, "new class failed! proto is undefined.");
  }
  return QuickJs::JS_NewObjectProtoClass(ctx, proto.get(), 1);
}

void QuickJsBinding::js_finalizer(JSRuntime*, JSValue) {}

void QuickJsBinding::InstallTeardown() {
  BindingState& state = State();
  if (state.teardownInstalled) return;
  state.teardownInstalled = true;
  JsEngine::AddTeardownHook(&QuickJsBinding::FullTeardown);
}

void QuickJsBinding::FullTeardown() {
  BindingState& state = State();
  // The runtimes still live here: each prototype goes back to the engine that made it.
  for (QuickJsBinding* binding : state.live) {
    binding->StopAwaiting();
    binding->_additions.clear();
    if (binding->_awaitedNamespace.HasRefCount()) QuickJs::JS_FreeValue(binding->ctx, binding->_awaitedNamespace);
    binding->_awaitedNamespace = JSValue{};
    if (binding->_prototype.HasRefCount()) QuickJs::JS_FreeValue(binding->ctx, binding->_prototype);
    if (binding->namespaceValue.HasRefCount()) QuickJs::JS_FreeValue(binding->ctx, binding->namespaceValue);
    binding->_prototype = JSValue{};
    binding->_ctorValue = JSValue{};
    binding->namespaceValue = JSValue{};
    binding->SetClassId(0);
  }
  std::vector<std::unique_ptr<QuickJsBinding>> kept;
  kept.swap(state.kept);
  kept.clear();
  state.exported.clear();
  JsBindingRegistry::Reset();
  BindingKit::Dispatch::Reset();
  state.runtime = nullptr;
  s_runtime = nullptr;
  state.teardownInstalled = false;
}

}  // namespace Quick
