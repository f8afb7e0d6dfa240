// Quick_TovaMerleUtilsJsBinding: the binding class of the script class Quick.TovaMerleUtils.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_TovaMerleUtilsJsBinding : public QuickJsBinding {
public:
  explicit Quick_TovaMerleUtilsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
