// Quick_HalvaneUtilsJsBinding: the binding class of the script class Quick.HalvaneUtils.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_HalvaneUtilsJsBinding : public QuickJsBinding {
public:
  explicit Quick_HalvaneUtilsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
