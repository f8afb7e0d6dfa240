// Lumerel_TextFieldWidgetJsBinding: the binding class of the script class Lumerel.TextFieldWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_TextFieldWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_TextFieldWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
