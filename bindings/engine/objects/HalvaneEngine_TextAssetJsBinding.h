// HalvaneEngine_TextAssetJsBinding: the binding class of the script class HalvaneEngine.TextAsset, the engine's text asset.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_TextAssetJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_TextAssetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
