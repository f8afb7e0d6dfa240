// Lumerel_WidgetPackageJsBinding: the binding class of the script class Lumerel.WidgetPackage.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetPackageJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetPackageJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
