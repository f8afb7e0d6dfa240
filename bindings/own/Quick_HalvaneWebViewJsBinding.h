// Quick_HalvaneWebViewJsBinding: the binding class of the script class Quick.HalvaneWebView.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_HalvaneWebViewJsBinding : public QuickJsBinding {
public:
  explicit Quick_HalvaneWebViewJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
