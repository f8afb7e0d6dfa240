// Quick_ScrollViewJsBinding: the binding class of the script class Quick.ScrollView.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_ScrollViewJsBinding : public QuickJsBinding {
public:
  explicit Quick_ScrollViewJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
