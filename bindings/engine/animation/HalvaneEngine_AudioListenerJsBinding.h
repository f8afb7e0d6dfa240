// HalvaneEngine_AudioListenerJsBinding: the binding class of the script class HalvaneEngine.AudioListener.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_AudioListenerJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AudioListenerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
