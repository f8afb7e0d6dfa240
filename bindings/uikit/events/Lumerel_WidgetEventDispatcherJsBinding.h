// Lumerel_WidgetEventDispatcherJsBinding: the binding class of the script class Lumerel.WidgetEventDispatcher.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetEventDispatcherJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetEventDispatcherJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
