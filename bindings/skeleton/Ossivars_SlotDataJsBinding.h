// Ossivars_SlotDataJsBinding: the binding class of the script class Ossivars.SlotData.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_SlotDataJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SlotDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
