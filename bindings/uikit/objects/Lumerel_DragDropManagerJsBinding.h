// Lumerel_DragDropManagerJsBinding: the binding class of the script class Lumerel.DragDropManager.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_DragDropManagerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_DragDropManagerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
