// Lumerel_TextInputWidgetJsBinding: the binding class of the script class Lumerel.TextInputWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_TextInputWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_TextInputWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
