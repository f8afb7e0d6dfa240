// HalvaneEngine_MaterialJsBinding: the binding class of the script class HalvaneEngine.Material.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_MaterialJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_MaterialJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
