// HalvaneEngine_UI_TextJsBinding: the binding class of the script class HalvaneEngine.UI.Text, the text graphic.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_TextJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_TextJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
