// Quick_ColorUtilsJsBinding: the binding class of the script class Quick.ColorUtils.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_ColorUtilsJsBinding : public QuickJsBinding {
public:
  explicit Quick_ColorUtilsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
