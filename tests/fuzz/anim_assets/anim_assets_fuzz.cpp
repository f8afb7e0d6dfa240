// Fuzz target: animator controller files, animation clip files and WAV files. The first byte picks which; the rest
// is the file. A controller that reads is also run a few steps with its parameters changed, so the data the
// reader lets through is data animators can use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/system/Exception.h"

namespace {

void Run(const System::Ref<HalvaneEngine::RuntimeAnimatorController>& controller) {
  auto animator = System::MakeRef<HalvaneEngine::Animator>();
  animator->set_logWarnings(false);
  animator->set_runtimeAnimatorController(controller);
  for (const auto& p : controller->parameters()) {
    animator->SetFloat(p->nameHash, 2);
    animator->SetInteger(p->nameHash, 1);
    animator->SetTrigger(p->nameHash);
    animator->SetBool(p->nameHash, false);
  }
  for (int i = 0; i < 8; ++i) animator->Update(0.3f);
  for (int32_t l = 0; l < animator->layerCount(); ++l) {
    (void)animator->GetCurrentAnimatorStateInfo(l);
    (void)animator->GetNextAnimatorStateInfo(l);
    (void)animator->GetAnimatorTransitionInfo(l);
    (void)animator->GetCurrentAnimatorClipInfo(l);
  }
  for (const auto& layer : controller->layers())
    for (const auto& s : layer.states) animator->CrossFade(s.shortNameHash, 0.5f), animator->Update(0.1f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0: Run(HalvaneEngine::RuntimeAnimatorController::FromJson("fuzz", text)); break;
      case 1: {
        auto clip = HalvaneEngine::AnimationClip::FromJson("fuzz", text);
        (void)clip->length();
        (void)clip->WrapTime(12.5f, HalvaneEngine::WrapMode::PingPong);
        break;
      }
      default: (void)HalvaneEngine::AudioClip::FromWav("fuzz", text); break;
    }
  } catch (const System::FormatException&) {
    // Refused input is the expected outcome.
  }
  return 0;
}
