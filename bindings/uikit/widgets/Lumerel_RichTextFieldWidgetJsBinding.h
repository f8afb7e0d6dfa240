// Lumerel_RichTextFieldWidgetJsBinding: the binding class of the script class Lumerel.RichTextFieldWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_RichTextFieldWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_RichTextFieldWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
