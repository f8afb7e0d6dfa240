// Lumerel_ImageWidgetJsBinding: the binding class of the script class Lumerel.ImageWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ImageWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ImageWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
