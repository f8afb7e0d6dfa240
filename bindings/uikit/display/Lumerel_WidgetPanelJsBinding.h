// Lumerel_WidgetPanelJsBinding: the binding class of the script class Lumerel.WidgetPanel.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetPanelJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetPanelJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
