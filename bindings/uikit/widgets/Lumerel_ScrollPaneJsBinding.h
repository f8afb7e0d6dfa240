// Lumerel_ScrollPaneJsBinding: the binding class of the script class Lumerel.ScrollPane.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ScrollPaneJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ScrollPaneJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
