// Ossivars_ArmatureEventDispatcherJsBinding: the binding class of the script class Ossivars.ArmatureEventDispatcher.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_ArmatureEventDispatcherJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureEventDispatcherJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
