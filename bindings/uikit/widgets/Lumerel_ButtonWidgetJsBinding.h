// Lumerel_ButtonWidgetJsBinding: the binding class of the script class Lumerel.ButtonWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ButtonWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ButtonWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
