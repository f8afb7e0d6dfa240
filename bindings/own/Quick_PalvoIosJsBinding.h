// Quick_PalvoIosJsBinding: the binding class of the script class Quick.PalvoIos.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_PalvoIosJsBinding : public QuickJsBinding {
public:
  explicit Quick_PalvoIosJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
