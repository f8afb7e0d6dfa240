// Lumerel_WidgetEventListenerJsBinding: the binding class of the script class Lumerel.WidgetEventListener.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetEventListenerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetEventListenerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
