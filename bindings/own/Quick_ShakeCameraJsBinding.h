// Quick_ShakeCameraJsBinding: the binding class of the script class Quick.ShakeCamera.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_ShakeCameraJsBinding : public QuickJsBinding {
public:
  explicit Quick_ShakeCameraJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
