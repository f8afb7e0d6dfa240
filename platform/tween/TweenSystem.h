// The tweening library's facade: global settings, tween factories, operations on all tweens, by target or by id.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/tween/Enums.h"
#include "platform/tween/Tween.h"

namespace Tavork::Tweening {

// The component that advances the tweens: Normal ones in the frame's update, Late ones in the late update, Fixed
// ones in each fixed step. It lives on a scene object of its own that survives scene loads.
class TweenSystemRunner final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Tavork.Tweening", TweenSystemRunner, HalvaneEngine::FrameBehaviour);

public:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
};

// Everything is static and main-thread only. The library initialises on the first tween or sequence made (the
// runner is created then); Clear(true) undoes that. Targets and ids are matched with System::Any equality, so the
// integer 5 and the text "5" are different ids; a null target or id matches nothing. A tween matches a value when
// its target, its id, its stringId (for text) or its intId (for a 32-bit integer) equals it. The operations count
// the tweens they reached; nested tweens belong to their sequences and are not reached on their own.
//
// What has no effect here is kept so that it reads back: showHalvaneEditorReport and drawGizmos (there is no
// editor), and the capacities (the lists grow as needed).
class TweenSystem : public System::Object {
  DRUNE_CLASS("Tavork.Tweening", TweenSystem, System::Object);

public:
  TweenSystem() = default;

  static std::string Version();
  // Default writes warnings and errors, Verbose also information, ErrorsOnly errors alone.
  static LogBehaviour logBehaviour();
  static void set_logBehaviour(LogBehaviour value);
  // Safe mode kills, without an error, a tween whose target is a destroyed engine object or whose getter or
  // setter fails.
  static inline bool useSafeMode = true;
  static inline bool showHalvaneEditorReport = false;
  static inline float timeScale = 1.0f;
  static inline bool useSmoothDeltaTime = false;
  static inline float maxSmoothUnscaledTime = 0.15f;
  static inline bool drawGizmos = true;
  static inline UpdateType defaultUpdateType = UpdateType::Normal;
  static inline bool defaultTimeScaleIndependent = false;
  static inline AutoPlay defaultAutoPlay = AutoPlay::All;
  static inline bool defaultAutoKill = true;
  static inline LoopType defaultLoopType = LoopType::Restart;
  static inline bool defaultRecyclable = false;
  static inline Ease defaultEaseType = Ease::OutQuad;
  static inline float defaultEaseOvershootOrAmplitude = 1.70158f;
  static inline float defaultEasePeriod = 0.0f;
  // Null until the library has initialised (and once its runner is destroyed).
  static System::Ref<TweenSystemRunner> instance();
  static void set_instance(const System::Ref<TweenSystemRunner>& value);

  // Creates the runner when there is none; the factories call it.
  static void Init();
  static void SetTweensCapacity(int32_t tweenersCapacity, int32_t sequencesCapacity);
  // Kills every tween (no callbacks) and empties the pools; with destroy also resets the settings and destroys
  // the runner.
  static void Clear(bool destroy = false);
  static void ClearCachedTweens();
  // Kills the tweens whose target is a destroyed engine object; returns how many.
  static int32_t Validate();
  static void ManualUpdate(float deltaTime, float unscaledDeltaTime);

  // Factories. A value tweener reads its start from the getter when it first runs.
  template <class T>
  static System::Ref<TweenerCore<T>> To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                                         float duration);
  static System::Ref<TextTweener> ToText(std::function<std::string()> getter, std::function<void(std::string)> setter,
                                         std::string endValue, float duration, bool richTextEnabled = true,
                                         ScrambleMode scrambleMode = ScrambleMode::None,
                                         std::optional<std::string> scrambleChars = std::nullopt);
  static System::Ref<Tweening::Sequence> Sequence();

  static int32_t CompleteAll(bool withCallbacks = false);
  static int32_t Complete(const System::Any& targetOrId, bool withCallbacks = false);
  static int32_t FlipAll();
  static int32_t Flip(const System::Any& targetOrId);
  static int32_t GotoAll(float to, bool andPlay = false);
  static int32_t Goto(const System::Any& targetOrId, float to, bool andPlay = false);
  static int32_t KillAll(bool complete = false);
  // Spares every tween whose target or id is in the list; no list spares none.
  static int32_t KillAll(bool complete, const std::optional<std::vector<System::Any>>& idsOrTargetsToExclude);
  static int32_t Kill(const System::Any& targetOrId, bool complete = false);
  static int32_t PauseAll();
  static int32_t Pause(const System::Any& targetOrId);
  static int32_t PlayAll();
  static int32_t Play(const System::Any& targetOrId);
  static int32_t Play(const System::Any& target, const System::Any& id);
  static int32_t PlayBackwardsAll();
  static int32_t PlayBackwards(const System::Any& targetOrId);
  static int32_t PlayBackwards(const System::Any& target, const System::Any& id);
  static int32_t PlayForwardAll();
  static int32_t PlayForward(const System::Any& targetOrId);
  static int32_t PlayForward(const System::Any& target, const System::Any& id);
  static int32_t RestartAll(bool includeDelay = true);
  static int32_t Restart(const System::Any& targetOrId, bool includeDelay = true, float changeDelayTo = -1.0f);
  static int32_t Restart(const System::Any& target, const System::Any& id, bool includeDelay = true,
                         float changeDelayTo = -1.0f);
  static int32_t RewindAll(bool includeDelay = true);
  static int32_t Rewind(const System::Any& targetOrId, bool includeDelay = true);
  static int32_t SmoothRewindAll();
  static int32_t SmoothRewind(const System::Any& targetOrId);
  static int32_t TogglePauseAll();
  static int32_t TogglePause(const System::Any& targetOrId);
  static bool IsTweening(const System::Any& targetOrId, bool alsoCheckIfIsPlaying = false);
  static int32_t TotalPlayingTweens();
  // Every live top-level tween (a copy of the list).
  static std::vector<System::Ref<Tween>> ActiveTweens();
};

// The lists behind the facade (internal to the library).
class TweenManager {
public:
  TweenManager() = delete;
  // A tweener of type T from the pool when one is free there (no one else holds it), else a new one; set up with
  // the facade's defaults and added to the active list.
  template <class T>
  static System::Ref<T> Make(bool isSequence = false);
  static void Add(const System::Ref<Tween>& tween, bool isSequence);
  // Off the active list (a tween placed in a sequence).
  static void Detach(Tween* tween);
  static void Killed(Tween* tween);
  static void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);
  // Writes through the engine log when logBehaviour lets the level through.
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void ApplyDefaults(Tween& tween, bool isSequence);

private:
  static System::Ref<Tween> FromPool(const System::Type* type);
  static System::Ref<Tween> Keep(System::Ref<Tween> tween);
};

template <class T>
System::Ref<T> TweenManager::Make(bool isSequence) {
  TweenSystem::Init();
  System::Ref<Tween> pooled = FromPool(System::TypeOf<T>());
  System::Ref<T> tween = pooled ? System::StaticRefCast<T>(pooled) : System::Ref<T>(new T());
  ApplyDefaults(*tween, isSequence);
  Add(tween, isSequence);
  return tween;
}

template <class T>
System::Ref<TweenerCore<T>> TweenSystem::To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                                            float duration) {
  if (!getter) throw System::ArgumentNullException("A tween needs a getter.", "getter");
  if (!setter) throw System::ArgumentNullException("A tween needs a setter.", "setter");
  System::Ref<TweenerCore<T>> tween = TweenManager::Make<TweenerCore<T>>();
  tween->Setup(std::move(getter), std::move(setter), endValue, duration);
  return tween;
}

}  // namespace Tavork::Tweening
