// HalvaneEngine_SystemInfoJsBinding: the binding class of the script class HalvaneEngine.SystemInfo, the engine's device information.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_SystemInfoJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_SystemInfoJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
