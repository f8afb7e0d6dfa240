// HalvaneEngine_JniClassJsBinding: the binding class of the script class HalvaneEngine.JniClass, a handle on a Java class.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_JniClassJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_JniClassJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
