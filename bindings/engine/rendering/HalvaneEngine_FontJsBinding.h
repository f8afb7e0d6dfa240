// HalvaneEngine_FontJsBinding: the binding class of the script class HalvaneEngine.Font.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_FontJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_FontJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
