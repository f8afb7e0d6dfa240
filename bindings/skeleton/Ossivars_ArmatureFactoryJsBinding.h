// Ossivars_ArmatureFactoryJsBinding: the binding class of the script class Ossivars.ArmatureFactory.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_ArmatureFactoryJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureFactoryJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
