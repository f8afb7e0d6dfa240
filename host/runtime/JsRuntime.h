// The host's owner of one native engine runtime: its memory, collection and stack settings, and its contexts.
#pragma once

#include <cstdint>
#include <memory>

#include "host/quickjs/JSValue.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class JsAllocator;
class JsContext;

class JsRuntime : public System::Object {
  DRUNE_CLASS("Quick", JsRuntime, System::Object);

public:
  // The engine's own defaults; a setting equal to one of them is never sent.
  static constexpr int32_t DefaultStackSize = 0x40000;
  static constexpr int32_t DefaultGCThreshold = 0x40000;
  static constexpr int32_t DefaultMemoryLimit = -1;

  JsRuntime() : JsRuntime(DefaultMemoryLimit, DefaultGCThreshold, DefaultStackSize) {}
  explicit JsRuntime(int32_t stackSize) : JsRuntime(DefaultMemoryLimit, DefaultGCThreshold, stackSize) {}
  // A memory limit below 1 means none. Raises OutOfMemoryException when the engine cannot make the runtime.
  JsRuntime(int32_t memoryLimit, int32_t gcThreshold, int32_t stackSize);
  // Leaves the native runtime alone: only Dispose frees it.
  ~JsRuntime() override;

  JSRuntime* NativeInstance() const { return _runtime; }

  virtual System::Ref<JsContext> CreateContext();
  // JS_FreeRuntime; every context of the runtime must be disposed first. A second call does nothing.
  virtual void Dispose();

private:
  JSRuntime* _runtime = nullptr;
  // The runtime's own pools for the engine's small blocks (none under AddressSanitizer); freed after it.
  std::unique_ptr<JsAllocator> _allocator;
};

}  // namespace Quick
