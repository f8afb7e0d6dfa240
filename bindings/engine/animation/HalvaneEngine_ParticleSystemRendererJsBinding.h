// HalvaneEngine_ParticleSystemRendererJsBinding: the binding class of the script class HalvaneEngine.ParticleSystemRenderer.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_ParticleSystemRendererJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ParticleSystemRendererJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
