// HalvaneEngine_PreferenceStoreJsBinding: the binding class of the script class HalvaneEngine.PreferenceStore, the engine's stored key-value settings.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_PreferenceStoreJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_PreferenceStoreJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
