// Ossivars_TransformObjectJsBinding: the binding class of the script class Ossivars.TransformObject.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_TransformObjectJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_TransformObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
