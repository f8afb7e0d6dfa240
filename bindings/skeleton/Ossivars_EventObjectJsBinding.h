// Ossivars_EventObjectJsBinding: the binding class of the script class Ossivars.EventObject.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_EventObjectJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_EventObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
