// Lumerel_Loader3DWidgetJsBinding: the binding class of the script class Lumerel.Loader3DWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_Loader3DWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_Loader3DWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
