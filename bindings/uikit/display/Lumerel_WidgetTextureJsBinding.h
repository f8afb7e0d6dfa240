// Lumerel_WidgetTextureJsBinding: the binding class of the script class Lumerel.WidgetTexture.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetTextureJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetTextureJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
