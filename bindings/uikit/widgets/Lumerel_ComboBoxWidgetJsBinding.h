// Lumerel_ComboBoxWidgetJsBinding: the binding class of the script class Lumerel.ComboBoxWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ComboBoxWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ComboBoxWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
