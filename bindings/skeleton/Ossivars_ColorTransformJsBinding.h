// Ossivars_ColorTransformJsBinding: the binding class of the script class Ossivars.ColorTransform.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_ColorTransformJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ColorTransformJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
