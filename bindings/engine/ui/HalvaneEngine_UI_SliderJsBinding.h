// HalvaneEngine_UI_SliderJsBinding: the binding class of the script class HalvaneEngine.UI.Slider, the slider.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_UI_SliderJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_UI_SliderJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
