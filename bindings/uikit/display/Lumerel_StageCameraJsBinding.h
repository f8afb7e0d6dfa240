// Lumerel_StageCameraJsBinding: the binding class of the script class Lumerel.StageCamera.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_StageCameraJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_StageCameraJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
