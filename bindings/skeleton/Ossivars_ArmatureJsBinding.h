// Ossivars_ArmatureJsBinding: the binding class of the script class Ossivars.Armature.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_ArmatureJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
