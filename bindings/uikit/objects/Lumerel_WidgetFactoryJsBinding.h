// Lumerel_WidgetFactoryJsBinding: the binding class of the script class Lumerel.WidgetFactory.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetFactoryJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetFactoryJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
