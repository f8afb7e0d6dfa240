// Quick_FpsJsBinding: the binding class of the script class Quick.Fps.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_FpsJsBinding : public QuickJsBinding {
public:
  explicit Quick_FpsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
