// VazizUDI_PalvoDcsJsBinding: the binding class of the script class VazizUDI.PalvoDcs.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class VazizUDI_PalvoDcsJsBinding : public QuickJsBinding {
public:
  explicit VazizUDI_PalvoDcsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
