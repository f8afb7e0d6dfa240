// ScreenRecorderBridgeJsBinding: the binding class of the script class CS.ScreenRecorderBridge.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class ScreenRecorderBridgeJsBinding : public QuickJsBinding {
public:
  explicit ScreenRecorderBridgeJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
