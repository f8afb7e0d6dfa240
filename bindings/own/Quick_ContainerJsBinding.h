// Quick_ContainerJsBinding: the binding class of the script class Quick.Container.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_ContainerJsBinding : public QuickJsBinding {
public:
  explicit Quick_ContainerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
