// Calls into script functions and the identity of function handles.
#include "host/handles/JsFunction.h"

#include <string>

namespace Quick {

void JsFunction::DumpCallException(JSContext* ctx, std::string_view tag) {
  QuickJs::quick_dump_exception(ctx, std::string(tag));
}

JSValue JsFunction::CallArgs(JSValue thisVal, std::span<const JSValue> args) {
  ScriptRuntime* rt = LiveRuntime("CallArgs");
  if (!rt) return JSValue::Undefined;
  rt->AssertMayRunScripts("JsFunction.CallArgs");
  CallScope scope;
  JSContext* c = ctx();
  ScopedValue function(c, QuickJs::JS_DupValue(c, value()));
  return QuickJs::quick_call(c, function.get(), thisVal, args);
}

void JsFunction::CallArgsNoResult(JSValue thisVal, std::span<const JSValue> args) {
  ScriptRuntime* rt = LiveRuntime("CallArgsNoResult");
  if (!rt) return;
  rt->AssertMayRunScripts("JsFunction.CallArgsNoResult");
  CallScope scope;
  JSContext* c = ctx();
  ScopedValue function(c, QuickJs::JS_DupValue(c, value()));
  QuickJs::JS_FreeValue(c, QuickJs::quick_call(c, function.get(), thisVal, args));
}

bool JsFunction::AreEqual(const System::Ref<JsFunction>& a, const System::Ref<JsFunction>& b) {
  if (a.get() == b.get()) return true;
  if (!a || !b) return false;
  return a->identity() == b->identity();
}

bool JsFunction::Equals(const System::Object* other) const {
  auto* f = dynamic_cast<const JsFunction*>(other);
  return f && f->identity() == identity();
}

}  // namespace Quick
