// The binding base class: registration, class definition, member definitions and the full teardown.
#include "binding/QuickJsBinding.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "binding/BindingDispatch.h"
#include "host/runtime/JsEngine.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "marshal/HostObjects.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

struct BindingState {
  // Every binding alive, kept or not: what a full teardown lets go of.
  std::vector<QuickJsBinding*> live;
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
  BindingState& state = State();
  std::erase(state.live, this);
  std::erase(state.exported, this);
}

void QuickJsBinding::Keep(QuickJsBinding* binding) {
  std::unique_ptr<QuickJsBinding> owned(binding);
  State().kept.push_back(std::move(owned));
}

JSValue QuickJsBinding::quick_namespace(const std::string& name) {
  if (namespaceValue.HasRefCount()) QuickJs::quick_free_value(ctx, namespaceValue);
  namespaceValue = JsBindingRegistry::quick_namespace(ctx, name);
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
  JSValue baseProto = parent ? QuickJs::JS_NewObjectProtoClass(ctx, parent->_prototype, 1) : JSValue::Null;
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
  // The namespace property takes the reference; the binding keeps none of its own.
  QuickJs::JS_SetPropertyStr(ctx, namespaceValue, _className.c_str(), ctor);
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

std::vector<QuickJsBinding*> QuickJsBinding::ExportedBindings() { return State().exported; }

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
