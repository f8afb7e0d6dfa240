// Taking and giving back a handle's reference.
#include "host/handles/JsBase.h"

#include <string>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

JsBase::JsBase(JSContext* ctx, JSValue value)
    : _ctx(ctx), _value(QuickJs::JS_DupValue(ctx, value)), _runtime(JsEngine::GetRuntime(ctx)) {
  if (_runtime) _runtime->TrackHandle(this);
}

JsBase::~JsBase() { Dispose(false); }

void JsBase::Dispose(bool) {
  if (!_ctx) return;
  System::Ref<ScriptRuntime> runtime = std::move(_runtime);
  _ctx = nullptr;
  // A handle whose context had no runtime cannot tell where to release: it lets go of nothing.
  if (runtime) runtime->ReleaseHandle(this, _value);
}

ScriptRuntime* JsBase::LiveRuntime(std::string_view site) const {
  ScriptRuntime* rt = _runtime.get();
  if (_ctx && rt && rt->nativeContext() == _ctx) return rt;
  Log::Error("[" + std::string(site) +
             "] The script value's handle is released or its runtime is destroyed; nothing was done.");
  return nullptr;
}

}  // namespace Quick
