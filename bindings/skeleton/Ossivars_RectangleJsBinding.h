// Ossivars_RectangleJsBinding: the binding class of the script class Ossivars.Rectangle.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_RectangleJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_RectangleJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
