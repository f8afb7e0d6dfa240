// Ossivars_SlotJsBinding: the binding class of the script class Ossivars.Slot.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_SlotJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SlotJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
