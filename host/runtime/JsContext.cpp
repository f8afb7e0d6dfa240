// Evaluation, globals and unhandled promise rejections of one native context; its functions by name are handed
// out with the handles (HandlesFromValues.cpp).
#include "host/runtime/JsContext.h"

#include <vector>

#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/QuickJsExtenstion.h"
#include "host/util/StringUtils.h"

namespace Quick {

JsContext::JsContext(System::Ref<JsRuntime> runtime) : _runtimeOwner(std::move(runtime)) {
  JSRuntime* rt = _runtimeOwner->NativeInstance();
  _ctx = QuickJs::JS_NewContext(rt);
  if (!_ctx) throw System::OutOfMemoryException();
  QuickJs::JS_SetHostPromiseRejectionTracker(rt, &PromiseRejectionHandler, nullptr);
}

JsContext::~JsContext() = default;

JSValue JsContext::Eval(const std::string& source, const std::string& fileName, int32_t flags) {
  std::vector<uint8_t> bytes = StringUtils::GetNullTerminatedBytes(std::string_view(source));
  return Eval(std::span<const uint8_t>(bytes), fileName, flags);
}

JSValue JsContext::Eval(std::span<const uint8_t> buffer, const std::string& fileName, int32_t flags) {
  // The engine reads one byte past the source, which must be zero.
  SizeT length(static_cast<int64_t>(buffer.size()) - 1);
  std::vector<uint8_t> terminated;
  const uint8_t* text = buffer.data();
  if (buffer.back() != 0) {
    terminated.reserve(buffer.size() + 1);
    terminated.assign(buffer.begin(), buffer.end());
    terminated.push_back(0);
    text = terminated.data();
    length = SizeT(static_cast<int64_t>(buffer.size()));
  }
  JSValue result =
      QuickJs::JS_Eval(_ctx, reinterpret_cast<const char*>(text), length, fileName.c_str(), flags);
  if (result.IsException()) QuickJs::quick_dump_exception(_ctx, fileName);
  return result;
}

JSValue JsContext::GetGlobal(const std::string& name) { return QuickJs::quick_get_global_prop_str(_ctx, name.c_str()); }

void JsContext::FreeValue(JSValue value) { QuickJs::JS_FreeValue(_ctx, value); }

void JsContext::Dispose() {
  if (!_ctx) return;
  QuickJsExtenstion::Dispose(_ctx);
  QuickJs::JS_FreeContext(_ctx);
  _ctx = nullptr;
}

void JsContext::PromiseRejectionHandler(JSContext* ctx, JSValue, JSValue reason, int32_t isHandled, void*) {
  // The engine calls in from script code: nothing may unwind into it.
  try {
    Log::Debug("PromiseRejectionHandler skip...", isHandled != 0);
    if (!isHandled) QuickJs::quick_dump_error(ctx, reason, "Promise unhandled");
  } catch (...) {
  }
}

}  // namespace Quick
