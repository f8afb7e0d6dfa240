// Lumerel_LoaderWidgetJsBinding: the binding class of the script class Lumerel.LoaderWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_LoaderWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_LoaderWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
