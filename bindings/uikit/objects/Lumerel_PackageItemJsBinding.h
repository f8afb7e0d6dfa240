// Lumerel_PackageItemJsBinding: the binding class of the script class Lumerel.PackageItem.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_PackageItemJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_PackageItemJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
