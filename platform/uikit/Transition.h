// A composite widget's named timeline of labelled items (moves, fades, colours, sounds, ...) played on the tweener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/WidgetTween.h"

namespace Lumerel {

class ByteBuffer;
class CompositeWidget;
class Widget;
class WidgetEventListener;

// What one item of a transition changes on its target.
enum class TransitionActionType : int32_t {
  XY, Size, Scale, Pivot, Alpha, Rotation, Color, Animation, Visible, Sound, Transition, Shake, ColorFilter, Skew,
  Text, Icon, Unknown
};
DRUNE_ENUM("Lumerel", TransitionActionType);

using TransitionHook = std::function<void()>;
using PlayCompleteCallback = std::function<void()>;

class Transition : public System::Object, public ITweenListener {
  DRUNE_CLASS("Lumerel", Transition, System::Object, ITweenListener);

public:
  explicit Transition(CompositeWidget* owner);
  ~Transition() override;

  // The widget whose children the items drive; cleared when the owner is disposed.
  CompositeWidget* owner = nullptr;
  bool invalidateBatchingEveryFrame = false;

  const std::string& name() const { return _name; }
  bool playing() const { return _playing; }
  float timeScale() const { return _timeScale; }
  void set_timeScale(float value);
  bool ignoreEngineTimeScale() const { return _ignoreEngineTimeScale; }
  void set_ignoreEngineTimeScale(bool value);

  void Play() { Play(1, 0, nullptr); }
  void Play(PlayCompleteCallback onComplete) { Play(1, 0, std::move(onComplete)); }
  // times < 0 plays forever; delay in seconds before the first pass.
  void Play(int32_t times, float delay, PlayCompleteCallback onComplete);
  // Plays only the part of the timeline from startTime to endTime (endTime < 0: to the end).
  void Play(int32_t times, float delay, float startTime, float endTime, PlayCompleteCallback onComplete);
  void PlayReverse() { PlayReverse(1, 0, nullptr); }
  void PlayReverse(PlayCompleteCallback onComplete) { PlayReverse(1, 0, std::move(onComplete)); }
  void PlayReverse(int32_t times, float delay, PlayCompleteCallback onComplete);
  void ChangePlayTimes(int32_t value);
  // Plays whenever the owner joins the stage, and stops when it leaves.
  void SetAutoPlay(bool autoPlay, int32_t times, float delay);
  void Stop() { Stop(true, false); }
  // setToComplete leaves every item at its end; processCallback runs the play's completion callback.
  void Stop(bool setToComplete, bool processCallback);
  void SetPaused(bool paused);
  void Dispose();

  // The values an item of the label takes: per kind, see the package format's transition items.
  void SetValue(const std::string& label, const std::vector<System::Any>& aParams);
  // Called as the playhead passes the label (for a tweened item: as its tween ends).
  void SetHook(const std::string& label, TransitionHook callback);
  void ClearHooks();
  // A null target means the owner itself.
  void SetTarget(const std::string& label, Widget* newTarget);
  void SetDuration(const std::string& label, float value);
  // The label's time in seconds from the start; throws when no item has the label.
  float GetLabelTime(const std::string& label) const;

  void OnTweenStart(WidgetTweener* tweener) override;
  void OnTweenUpdate(WidgetTweener* tweener) override;
  void OnTweenComplete(WidgetTweener* tweener) override;

  // Reads the transition from a package's serialized description.
  void Setup(ByteBuffer* buffer);
  // Reads the transition from one element of a component description's "transitions" array.
  void Setup(const nlohmann::json& description);

  // The composite widget whose children the items drive (CompositeWidget::AddTransition calls it); auto play
  // follows the owner joining and leaving the stage.
  void SetOwner(CompositeWidget* newOwner);

  // The timeline's length in seconds.
  float totalDuration() const { return _totalDuration; }
  bool autoPlay() const { return _autoPlay; }
  int32_t autoPlayTimes() const { return _autoPlayTimes; }
  float autoPlayDelay() const { return _autoPlayDelay; }
  bool paused() const { return _paused; }
  int32_t itemCount() const { return static_cast<int32_t>(_items.size()); }

  // How a sound item finds its clip from a URL (the packages set it); without one, URL sounds stay silent.
  static inline std::function<System::Ref<System::Object>(const std::string& url)> soundResolver;

  struct Item;

private:
  void PlayFrom(int32_t times, float delay, float startTime, float endTime, PlayCompleteCallback onComplete,
                bool reversed);
  void StartPass(float passDelay, bool first);
  void PassComplete();
  Item* ItemOf(WidgetTweener* tweener) const;
  Item* StartLabelItem(const std::string& label) const;
  Item* AnyLabelItem(const std::string& label, bool& atEnd) const;
  Widget* TargetOf(Item& item) const;
  CompositeWidget* LiveOwner() const;
  void CallHook(const std::string& label);
  void ListenToOwner(bool listen);
  void UpdateTotalDuration();
  std::string _name;
  bool _playing = false;
  bool _paused = false;
  bool _reversed = false;
  float _timeScale = 1;
  bool _ignoreEngineTimeScale = true;
  bool _autoPlay = false;
  int32_t _autoPlayTimes = 1;
  float _autoPlayDelay = 0;
  float _totalDuration = 0;
  int32_t _totalTimes = 0;
  int32_t _pendingTasks = 0;
  float _startTime = 0, _endTime = -1;
  PlayCompleteCallback _onComplete;
  std::vector<std::pair<std::string, TransitionHook>> _hooks;
  std::vector<std::unique_ptr<Item>> _items;
  // The owner's stage listeners; they also tell whether the owner still lives (they are detached as it goes).
  System::Ref<WidgetEventListener> _addedListener, _removedListener;
};

}  // namespace Lumerel
