// Ossivars_WorldClockJsBinding: the binding class of the script class Ossivars.WorldClock.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_WorldClockJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_WorldClockJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
