// HalvaneEngine_AsyncOperationJsBinding: the binding class of the script class HalvaneEngine.AsyncOperation, the engine's asynchronous operation.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_AsyncOperationJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AsyncOperationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
