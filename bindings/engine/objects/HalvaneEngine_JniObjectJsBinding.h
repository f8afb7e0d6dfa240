// HalvaneEngine_JniObjectJsBinding: the binding class of the script class HalvaneEngine.JniObject, a handle on a Java object.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_JniObjectJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_JniObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
