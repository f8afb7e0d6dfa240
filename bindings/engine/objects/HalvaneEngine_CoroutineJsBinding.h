// HalvaneEngine_CoroutineJsBinding: the binding class of the script class HalvaneEngine.Coroutine, the engine's handle of a started routine.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_CoroutineJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_CoroutineJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
