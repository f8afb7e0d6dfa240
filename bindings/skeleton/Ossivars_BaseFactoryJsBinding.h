// Ossivars_BaseFactoryJsBinding: the binding class of the script class Ossivars.BaseFactory.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_BaseFactoryJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_BaseFactoryJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
