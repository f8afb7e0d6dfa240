// HalvaneEngine_UI_ContentSizeFitterJsBinding: the binding class of the script class HalvaneEngine.UI.ContentSizeFitter, the content size fitter.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_ContentSizeFitterJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_ContentSizeFitterJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
