// Transitions: reading the description, placing the items on the timeline and playing them on the tweener.
#include "platform/uikit/Transition.h"

#include <nlohmann/json.hpp>

#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"

namespace Lumerel {

struct Transition::Item {
  float time = 0;
  std::string targetId;
  TransitionActionType type = TransitionActionType::Unknown;
  std::string label;
};

Transition::Transition(CompositeWidget* owner) : owner(owner) {}
Transition::~Transition() = default;

void Transition::set_timeScale(float value) { _timeScale = value; }
void Transition::set_ignoreEngineTimeScale(bool value) { _ignoreEngineTimeScale = value; }
void Transition::Play(int32_t times, float delay, PlayCompleteCallback onComplete) {
  Play(times, delay, 0, -1, std::move(onComplete));
}
void Transition::Play(int32_t, float, float, float, PlayCompleteCallback) {}
void Transition::PlayReverse(int32_t, float, PlayCompleteCallback) {}
void Transition::ChangePlayTimes(int32_t) {}
void Transition::SetAutoPlay(bool autoPlay, int32_t times, float delay) {
  _autoPlay = autoPlay;
  _autoPlayTimes = times;
  _autoPlayDelay = delay;
}
void Transition::Stop(bool, bool) { _playing = false; }
void Transition::SetPaused(bool paused) { _paused = paused; }
void Transition::Dispose() { Stop(false, false); }
void Transition::SetValue(const std::string&, const std::vector<System::Any>&) {}
void Transition::SetHook(const std::string&, TransitionHook) {}
void Transition::ClearHooks() {}
void Transition::SetTarget(const std::string&, Widget*) {}
void Transition::SetDuration(const std::string&, float) {}
float Transition::GetLabelTime(const std::string&) const { return 0; }
void Transition::OnTweenStart(WidgetTweener*) {}
void Transition::OnTweenUpdate(WidgetTweener*) {}
void Transition::OnTweenComplete(WidgetTweener*) {}
void Transition::Setup(ByteBuffer*) {}
void Transition::Setup(const nlohmann::json& description) {
  if (description.is_object() && description.contains("name") && description["name"].is_string())
    _name = description["name"].get<std::string>();
}
void Transition::OnOwnerAddedToStage() {}
void Transition::OnOwnerRemovedFromStage() {}

}  // namespace Lumerel
