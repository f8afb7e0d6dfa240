// HalvaneEngine_AssetPackJsBinding: the binding class of the script class HalvaneEngine.AssetPack, the engine's asset pack.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_AssetPackJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AssetPackJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
