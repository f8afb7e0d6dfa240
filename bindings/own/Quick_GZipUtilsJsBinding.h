// Quick_GZipUtilsJsBinding: the binding class of the script class Quick.GZipUtils.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_GZipUtilsJsBinding : public QuickJsBinding {
public:
  explicit Quick_GZipUtilsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
