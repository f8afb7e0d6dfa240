// Taking and giving back a handle's reference.
#include "host/handles/JsBase.h"

#include <string>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "platform/system/Exception.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

JsBase::JsBase(JSContext* ctx, JSValue value)
    : _ctx(ctx), _value(QuickJs::JS_DupValue(ctx, value)), _runtime(JsEngine::GetRuntime(ctx)) {
  if (_runtime) _runtime->TrackHandle(this);
}

JsBase::~JsBase() { Dispose(false); }

void JsBase::Dispose(bool) {
  if (!ctx()) return;
  System::Ref<ScriptRuntime> runtime = std::move(_runtime);
  _ctx.store(nullptr, std::memory_order_release);
  // A handle whose context had no runtime cannot tell where to release: it lets go of nothing.
  if (runtime) runtime->ReleaseHandle(this, _value);
}

JSValue JsBase::NewReferenceFor(const ScriptRuntime& target) const {
  JSContext* own = ctx();
  JSContext* into = target.nativeContext();
  ScriptRuntime* rt = _runtime.get();
  // A handle made before its context was registered has no runtime; its context alone tells where it lives.
  if (own && into && own == into && (rt == &target || rt == nullptr)) return QuickJs::JS_DupValue(into, _value);
  if (!own || (rt && !rt->nativeContext())) {
    throw System::ObjectDisposedException(
        "The script value's handle is released or its script runtime is destroyed; it cannot be given to script "
        "runtime " + std::to_string(target.id()) + ".");
  }
  throw System::InvalidOperationException(
      "The script value belongs to script runtime " + (rt ? std::to_string(rt->id()) : std::string("(none)")) +
      " and cannot be given to script runtime " + std::to_string(target.id()) + ".");
}

ScriptRuntime* JsBase::LiveRuntime(std::string_view site) const {
  ScriptRuntime* rt = _runtime.get();
  JSContext* c = ctx();
  if (c && rt && rt->nativeContext() == c) return rt;
  Log::Error("[" + std::string(site) +
             "] The script value's handle is released or its runtime is destroyed; nothing was done.");
  return nullptr;
}

}  // namespace Quick
