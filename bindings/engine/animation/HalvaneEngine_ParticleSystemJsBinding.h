// HalvaneEngine_ParticleSystemJsBinding: the binding class of the script class HalvaneEngine.ParticleSystem.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_ParticleSystemJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ParticleSystemJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
