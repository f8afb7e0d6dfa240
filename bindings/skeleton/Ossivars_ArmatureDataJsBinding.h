// Ossivars_ArmatureDataJsBinding: the binding class of the script class Ossivars.ArmatureData.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_ArmatureDataJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
