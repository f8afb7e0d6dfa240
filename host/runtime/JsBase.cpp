// Taking and giving back a handle's reference.
#include "host/runtime/JsBase.h"

#include <string>
#include <utility>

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
  _callCtx.store(nullptr, std::memory_order_release);
  System::Ref<ScriptRuntime> runtime = std::move(_runtime);
  _ctx.store(nullptr, std::memory_order_release);
  if (_watched.load(std::memory_order_relaxed)) BumpLivenessGeneration();
  // A handle whose context had no runtime cannot tell where to release: it lets go of nothing.
  if (!runtime) return;
  // During a call the value may be the very function (or `this`) the call runs: it waits in the queue, which
  // the outermost call's end empties.
  bool inCall = InCall();
  runtime->ReleaseHandle(this, _value, inCall);
  if (inCall) KeepForCall(std::move(runtime));
}

void JsBase::KeepForCall(System::Ref<ScriptRuntime> runtime) {
  uint32_t inlineCount = t_keptCount < kKeptInline ? t_keptCount : kKeptInline;
  // One kept reference is enough: a runtime already kept drops the new one at once.
  for (uint32_t i = 0; i < inlineCount; ++i) {
    if (t_kept[i] == runtime.get()) return;
  }
  if (t_keptCount < kKeptInline) {
    t_kept[t_keptCount] = runtime.detach();
  } else {
    if (!t_keptMore) t_keptMore = new std::vector<System::Ref<ScriptRuntime>>();
    for (const System::Ref<ScriptRuntime>& kept : *t_keptMore) {
      if (kept == runtime) return;
    }
    t_keptMore->push_back(std::move(runtime));
  }
  ++t_keptCount;
  t_calls |= kKeptFlag;
}

void JsBase::EndNested() {
  if (t_calls == kKeptFlag) ReleaseKept();
}

void JsBase::ReleaseKept() {
  // No call runs on this thread now: a handle released by a runtime's destructor below lets go at once.
  uint32_t inlineCount = t_keptCount < kKeptInline ? t_keptCount : kKeptInline;
  ScriptRuntime* kept[kKeptInline] = {};
  for (uint32_t i = 0; i < inlineCount; ++i) kept[i] = std::exchange(t_kept[i], nullptr);
  std::vector<System::Ref<ScriptRuntime>>* more = std::exchange(t_keptMore, nullptr);
  t_keptCount = 0;
  t_calls &= ~kKeptFlag;
  // What was released during the calls goes first, while each runtime is still held.
  for (uint32_t i = 0; i < inlineCount; ++i) {
    kept[i]->ReleaseDeferred();
    System::Ref<ScriptRuntime>::Adopt(kept[i]).reset();
  }
  if (more) {
    for (const System::Ref<ScriptRuntime>& runtime : *more) runtime->ReleaseDeferred();
  }
  delete more;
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
  if (ScriptRuntime* rt = LiveRuntimeOrNull()) return rt;
  Log::Error("[" + std::string(site) +
             "] The script value's handle is released or its runtime is destroyed; nothing was done.");
  return nullptr;
}

}  // namespace Quick
