// Ossivars_ArmatureComponentJsBinding: the binding class of the script class Ossivars.ArmatureComponent.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_ArmatureComponentJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureComponentJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
