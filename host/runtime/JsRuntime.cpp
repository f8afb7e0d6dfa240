// Making and freeing the native runtime.
#include "host/runtime/JsRuntime.h"

#include "host/runtime/JsAllocator.h"
#include "host/runtime/JsContext.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

JsRuntime::JsRuntime(int32_t memoryLimit, int32_t gcThreshold, int32_t stackSize) {
  // A missing function of the library fails here, at start-up, rather than at its first call.
  QuickJsNative::ResolveAll();
  if constexpr (JsAllocator::Pooled) {
    _allocator = std::make_unique<JsAllocator>();
    _runtime = QuickJs::JS_NewRuntime2(&JsAllocator::Functions, _allocator.get());
  } else {
    _runtime = QuickJs::JS_NewRuntime();
  }
  if (!_runtime) throw System::OutOfMemoryException();
  if (memoryLimit >= 1) QuickJs::JS_SetMemoryLimit(_runtime, SizeT(memoryLimit));
  if (gcThreshold != DefaultGCThreshold) QuickJs::JS_SetGCThreshold(_runtime, SizeT(gcThreshold));
  if (stackSize != DefaultStackSize) QuickJs::JS_SetMaxStackSize(_runtime, SizeT(stackSize));
}

JsRuntime::~JsRuntime() {
  // A runtime never disposed keeps its pools too: the engine's blocks in them are still its own.
  if (_runtime) (void)_allocator.release();
}

System::Ref<JsContext> JsRuntime::CreateContext() { return System::MakeRef<JsContext>(System::Ref<JsRuntime>(this)); }

void JsRuntime::Dispose() {
  if (!_runtime) return;
  QuickJs::JS_FreeRuntime(_runtime);
  _runtime = nullptr;
  _allocator.reset();
}

}  // namespace Quick
