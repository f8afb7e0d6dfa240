// The host's owner of one native context: evaluation, globals, function properties and the rejection tracker.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/quickjs/JSValue.h"
#include "host/runtime/JsRuntime.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class JsFunction;

class JsContext : public System::Object {
  DRUNE_CLASS("Quick", JsContext, System::Object);

public:
  // Makes the native context and installs the host's promise-rejection tracker on the runtime. Raises
  // OutOfMemoryException when the engine cannot make the context.
  explicit JsContext(System::Ref<JsRuntime> runtime);
  // Leaves the native context alone: only Dispose frees it.
  ~JsContext() override;

  JSContext* NativeInstance() const { return _ctx; }
  const System::Ref<JsRuntime>& runtime() const { return _runtimeOwner; }

  // Evaluates source text as a global script (flags 0) under fileName. A script error is logged as one line
  // tagged with the file name and the exception marker is returned. The result is the caller's.
  JSValue Eval(const std::string& source, const std::string& fileName, int32_t flags = 0);
  // The same for UTF-8 bytes that end in one zero byte outside the source. A buffer without that terminator is
  // evaluated whole from a terminated copy; an empty buffer raises OverflowException before the engine is called.
  JSValue Eval(std::span<const uint8_t> buffer, const std::string& fileName, int32_t flags = 0);

  // A global property, as a new reference.
  JSValue GetGlobal(const std::string& name);
  // A handle on the property `name` of obj (lent), or none when the property is undefined.
  System::Ref<JsFunction> GetFunction(JSValue obj, const std::string& name);
  void FreeValue(JSValue value);

  // Lets the context set-up's services go, then frees the native context. A second call does nothing.
  virtual void Dispose();

private:
  static void PromiseRejectionHandler(JSContext* ctx, JSValue promise, JSValue reason, int32_t isHandled,
                                      void* opaque);

  JSContext* _ctx = nullptr;
  System::Ref<JsRuntime> _runtimeOwner;
};

}  // namespace Quick
