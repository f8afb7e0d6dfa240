// HalvaneEngine.AudioListener: the global volume and pause, the velocity mode, and the output sampling.
#include "bindings/JsBindingClass.h"

#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AudioListener.h"

namespace Quick {

using HalvaneEngine::AudioListener;
using HalvaneEngine::FFTWindow;

DRUNE_JS_BINDING(HalvaneEngine_AudioListenerJsBinding, AudioListener);

void HalvaneEngine_AudioListenerJsBinding::Export() {
  ClassBuilder<AudioListener> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_property("volume", &AudioListener::volume, &AudioListener::set_volume);
  c.static_property("pause", &AudioListener::pause, &AudioListener::set_pause);
  // The host fills an array of its own made from the script's, which keeps its elements.
  c.static_method("GetOutputData", [](std::vector<float> samples, int32_t channel) {
    AudioListener::GetOutputData(samples, channel);
  });
  c.static_method("GetSpectrumData", [](std::vector<float> samples, int32_t channel, FFTWindow window) {
    AudioListener::GetSpectrumData(samples, channel, window);
  });
  c.property("velocityUpdateMode", &AudioListener::velocityUpdateMode, &AudioListener::set_velocityUpdateMode);
}

}  // namespace Quick
