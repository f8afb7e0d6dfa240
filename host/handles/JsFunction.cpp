// Calls into script functions and the identity of function handles.
#include "host/handles/JsFunction.h"

#include <string>

namespace Quick {

void JsFunction::DumpCallException(JSContext* ctx, std::string_view tag) {
  QuickJs::quick_dump_exception(ctx, std::string(tag));
}

JSContext* JsFunction::CheckedContext(std::string_view tag) const { return LiveRuntime(tag) ? ctx() : nullptr; }

// The raw calls take no reference on the function either: the scope keeps what is released meanwhile.
JSValue JsFunction::CallArgs(JSValue thisVal, std::span<const JSValue> args) {
  JSContext* c = CallContext();
  if (!c) c = CheckedContext("CallArgs");
  if (!c) return JSValue::Undefined;
  runtime()->AssertMayRunScripts("JsFunction.CallArgs");
  JSValue fn = identity();
  CallScope scope;
  return QuickJs::quick_call(c, fn, thisVal, args);
}

void JsFunction::CallArgsNoResult(JSValue thisVal, std::span<const JSValue> args) {
  JSContext* c = CallContext();
  if (!c) c = CheckedContext("CallArgsNoResult");
  if (!c) return;
  runtime()->AssertMayRunScripts("JsFunction.CallArgsNoResult");
  JSValue fn = identity();
  CallScope scope;
  QuickJs::JS_FreeValue(c, QuickJs::quick_call(c, fn, thisVal, args));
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
