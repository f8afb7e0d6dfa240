// The facade's settings and operations, the active list and pools, and the runner that advances them.
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Tavork::Tweening {

using System::Any;
using System::Ref;

namespace {

// Keeps one shared record of live tweens, pooled tweens, the runner and the log level, and moves
// the live ones along in time. The runner's callbacks and ManualUpdate work out scaled deltas and
// pass them to TweenManager::Update, which advances the tweens of one update type. The facade's
// bulk operations go through Each instead, with a filter that picks tweens by target or id. Both
// work on a snapshot under a Walking guard, so callbacks may add, detach or kill tweens meanwhile.
// A killed tween is marked first and leaves the list in Compact, which moves it to the pool when
// it is recyclable.
struct State {
  std::vector<Ref<Tween>> active;
  std::vector<Ref<Tween>> pool;
  Ref<TweenSystemRunner> runner;
  LogBehaviour log = LogBehaviour::ErrorsOnly;
  int32_t tweenersCapacity = 200;
  int32_t sequencesCapacity = 50;
  int32_t updating = 0;
};

// Built on the first call, so code that runs during static initialisation elsewhere can already
// use it.
State& S() {
  static State state;
  return state;
}

// A target that is no EngineObject makes the cast give null, so such a tween never counts as
// having lost its target.
bool TargetDestroyed(const Tween& t) {
  auto* engineObject = dynamic_cast<HalvaneEngine::EngineObject*>(t.target.ObjectPtr());
  return engineObject != nullptr && engineObject->IsDestroyed();
}

// A value can hit the target, the id, or the typed ids: a string is also compared with stringId
// and an int32 with intId. For example, an int32 of 7 finds a tween whose intId is 7 even when its
// id is unset.
bool Matches(const Tween& t, const Any& v) {
  // A null value must match nothing; otherwise it could pick the tweens that have no target or id
  // set.
  if (v.IsNull()) return false;
  if (t.target == v || t.id == v) return true;
  if (v.Kind() == System::AnyKind::String) return t.stringId && *t.stringId == v.AsString();
  // -999 is the field's initial value and stands for no id, so asking for -999 finds nothing
  // through intId.
  if (v.Kind() == System::AnyKind::Int32) return t.intId != -999 && t.intId == v.As<int32_t>();
  return false;
}

// Like Matches but without the target, for ByBoth, which compares the target on its own. A tween
// whose target merely equals the id asked for does not pass here.
bool MatchesId(const Tween& t, const Any& v) {
  if (v.IsNull()) return false;
  if (t.id == v) return true;
  if (v.Kind() == System::AnyKind::String) return t.stringId && *t.stringId == v.AsString();
  if (v.Kind() == System::AnyKind::Int32) return t.intId != -999 && t.intId == v.As<int32_t>();
  return false;
}

void Compact();

// A walk of the active list: while one runs, killed tweens stay listed (every reader skips them); the last walk to
// end compacts the list once.
struct Walking {
  State& s;
  explicit Walking(State& state) : s(state) { ++s.updating; }
  ~Walking() {
    // Walks nest: when a callback inside Update calls KillAll, the count goes from 1 to 2 and back
    // to 1, and only the outer walk's end brings it to 0 and compacts. Being a destructor, this
    // also runs when an exception leaves the walk.
    if (--s.updating == 0) Compact();
  }
  // A copy would lower the count a second time for a single raise, and the list would be compacted
  // while a walk still runs.
  Walking(const Walking&) = delete;
  Walking& operator=(const Walking&) = delete;
};

// Runs op on a snapshot of the live top-level tweens that pass the filter; counts the ones it reached. The tweens
// it kills leave the active list together once it is done, as they do after an update (every reader of the list
// skips killed tweens), instead of the list being compacted at each kill.
template <class Filter, class Op>
int32_t Each(Filter filter, Op op) {
  State& s = S();
  // The snapshot keeps a reference to each tween, so one killed by op stays valid to the end of
  // the loop. Tweens added by callbacks are not in it and are not visited.
  std::vector<Ref<Tween>> snapshot = s.active;
  // Declared after the snapshot, so it ends first: the list is compacted while the snapshot still
  // holds its references, which are released only afterwards.
  Walking walking(s);
  int32_t count = 0;
  for (const Ref<Tween>& t : snapshot) {
    // Both tests run just before op, not when the snapshot is taken, so a tween killed by an
    // earlier op or its callbacks is skipped and not counted.
    if (!t->active() || !filter(*t)) continue;
    if (op(*t)) ++count;
  }
  return count;
}

auto All() {
  return [](const Tween&) { return true; };
}
// Holds the argument by reference, which is enough because Each finishes before the facade call
// returns; the filter must not be stored beyond that.
auto By(const Any& targetOrId) {
  return [&targetOrId](const Tween& t) { return Matches(t, targetOrId); };
}
// Both must match, and a null target or a null id matches nothing.
auto ByBoth(const Any& target, const Any& id) {
  return [&target, &id](const Tween& t) { return !target.IsNull() && t.target == target && MatchesId(t, id); };
}

// Splits the list in one pass: live tweens stay in their order, killed recyclable ones go to the
// pool, and the others are let go. It moves references out of the list, so it runs only when no
// walk is open.
void Compact() {
  State& s = S();
  std::vector<Ref<Tween>> keep;
  keep.reserve(s.active.size());
  for (Ref<Tween>& t : s.active) {
    if (t->active()) {
      keep.push_back(std::move(t));
    } else if (t->IsRecyclable()) {
      s.pool.push_back(std::move(t));
    }
  }
  // The references still in the old list are those of killed tweens that are not recyclable; this
  // assignment releases them.
  s.active = std::move(keep);
}

// Repeats the starting values of State for the log level and capacities, so a change to one has to
// be made in both places. The active list, the pool and the runner are left alone.
void ResetSettings() {
  State& s = S();
  s.log = LogBehaviour::ErrorsOnly;
  TweenSystem::useSafeMode = true;
  TweenSystem::showHalvaneEditorReport = false;
  TweenSystem::timeScale = 1.0f;
  TweenSystem::useSmoothDeltaTime = false;
  TweenSystem::maxSmoothUnscaledTime = 0.15f;
  TweenSystem::drawGizmos = true;
  TweenSystem::defaultUpdateType = UpdateType::Normal;
  TweenSystem::defaultTimeScaleIndependent = false;
  TweenSystem::defaultAutoPlay = AutoPlay::All;
  TweenSystem::defaultAutoKill = true;
  TweenSystem::defaultLoopType = LoopType::Restart;
  TweenSystem::defaultRecyclable = false;
  TweenSystem::defaultEaseType = Ease::OutQuad;
  TweenSystem::defaultEaseOvershootOrAmplitude = 1.70158f;
  TweenSystem::defaultEasePeriod = 0.0f;
  s.tweenersCapacity = 200;
  s.sequencesCapacity = 50;
}

}  // namespace

// ---- Runner --------------------------------------------------------------------------------------------------

void TweenSystemRunner::Update() {
  using HalvaneEngine::Time;
  float delta = TweenSystem::useSmoothDeltaTime ? Time::smoothDeltaTime() : Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  // The cap applies only with smoothing on. With the default of 0.15, an unscaled delta of 2
  // seconds moves the independent tweens by 0.15 seconds at a time scale of 1.
  if (TweenSystem::useSmoothDeltaTime) unscaled = std::min(unscaled, TweenSystem::maxSmoothUnscaledTime);
  // Both deltas carry TweenSystem::timeScale, so tweens with independent update still follow the
  // tween system's own scale.
  TweenManager::Update(UpdateType::Normal, delta * TweenSystem::timeScale, unscaled * TweenSystem::timeScale);
}

// Works out its deltas just as Update does, but advances the tweens set to UpdateType::Late.
void TweenSystemRunner::LateUpdate() {
  using HalvaneEngine::Time;
  float delta = TweenSystem::useSmoothDeltaTime ? Time::smoothDeltaTime() : Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  if (TweenSystem::useSmoothDeltaTime) unscaled = std::min(unscaled, TweenSystem::maxSmoothUnscaledTime);
  TweenManager::Update(UpdateType::Late, delta * TweenSystem::timeScale, unscaled * TweenSystem::timeScale);
}

// Fixed steps take neither smoothing nor the cap on the unscaled delta.
void TweenSystemRunner::FixedUpdate() {
  using HalvaneEngine::Time;
  TweenManager::Update(UpdateType::Fixed, Time::fixedDeltaTime() * TweenSystem::timeScale,
                       Time::fixedUnscaledDeltaTime() * TweenSystem::timeScale);
}

// ---- Manager -------------------------------------------------------------------------------------------------

void TweenManager::Info(const std::string& message) {
  if (S().log == LogBehaviour::Verbose) HalvaneEngine::Debug::Log(message);
}

void TweenManager::Warning(const std::string& message) {
  LogBehaviour log = S().log;
  // The initial level, ErrorsOnly, drops warnings, including the one Update gives when safe mode
  // kills a tween after an error.
  if (log == LogBehaviour::Verbose || log == LogBehaviour::Default) HalvaneEngine::Debug::LogWarning(message);
}

// Written at every log level.
void TweenManager::Error(const std::string& message) { HalvaneEngine::Debug::LogError(message); }

// Copies the defaults into the tween, so changing a default later does not reach tweens that
// already took theirs.
void TweenManager::ApplyDefaults(Tween& t, bool isSequence) {
  t._autoKill = TweenSystem::defaultAutoKill;
  t._isRecyclable = TweenSystem::defaultRecyclable;
  t._updateType = TweenSystem::defaultUpdateType;
  t._isIndependentUpdate = TweenSystem::defaultTimeScaleIndependent;
  t._loopType = TweenSystem::defaultLoopType;
  // Sequences start out linear whatever defaultEaseType says.
  t._easeType = isSequence ? Ease::Linear : TweenSystem::defaultEaseType;
  t.easeOvershootOrAmplitude = TweenSystem::defaultEaseOvershootOrAmplitude;
  t.easePeriod = TweenSystem::defaultEasePeriod;
  AutoPlay autoPlay = TweenSystem::defaultAutoPlay;
  // With AutoPlayTweeners, for example, a tweener starts playing while a sequence waits for Play;
  // with All both start.
  t._isPlaying = autoPlay == AutoPlay::All ||
                 (isSequence ? autoPlay == AutoPlay::AutoPlaySequences : autoPlay == AutoPlay::AutoPlayTweeners);
}

void TweenManager::Add(const Ref<Tween>& tween, bool) { S().active.push_back(tween); }

// Takes the tween off the list without killing it, at once even during a walk, since walks go over
// their own snapshot. This drops the list's reference, so a caller that wants the tween to live on
// must hold its own.
void TweenManager::Detach(Tween* tween) {
  auto& active = S().active;
  std::erase_if(active, [tween](const Ref<Tween>& t) { return t.get() == tween; });
}

void TweenManager::Killed(Tween* tween) {
  // Makes a second kill do nothing, so the tween is marked only once.
  if (!tween->active()) return;
  // Compact may drop the list's reference, which can be the last one; this one keeps the tween
  // alive until the function returns.
  Ref<Tween> keep(tween);
  tween->MarkKilled();
  // During a walk the tween stays listed but inactive, and the last walk to end removes it.
  if (S().updating == 0) Compact();
}

// Gives back a reset tween of exactly this type, or null when the pool has none that is free. A
// pooled tween that someone still holds is passed over and stays for a later call.
Ref<Tween> TweenManager::FromPool(const System::Type* type) {
  auto& pool = S().pool;
  for (size_t i = 0; i < pool.size(); ++i) {
    // Only the pool holds it: no script object or host code can see it change.
    if (pool[i]->GetType() != type || pool[i]->RefCount() != 1) continue;
    Ref<Tween> tween = std::move(pool[i]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    // The reset happens on taking out, not on killing, so a killed tween's state stays readable
    // while it waits in the pool.
    tween->ResetForReuse();
    return tween;
  }
  return nullptr;
}

// Advances the listed tweens of one update type. The deltas must already carry the global time
// scale; each tween applies its own in Advance.
void TweenManager::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
  State& s = S();
  if (s.active.empty()) return;
  // A tween created by a callback in this pass is not in the snapshot, so it first moves in a
  // later update.
  std::vector<Ref<Tween>> snapshot = s.active;
  Walking walking(s);
  for (const Ref<Tween>& t : snapshot) {
    // Checked for each tween as its turn comes, because an earlier callback may have killed it,
    // changed its update type or placed it in a sequence, which then drives it.
    if (!t->active() || t->GetUpdateType() != type || t->IsSequenced()) continue;
    float delta = t->IsIndependentUpdate() ? unscaledDeltaTime : deltaTime;
    // Without safe mode destroyed targets are not looked for, and an exception from a callback
    // leaves Update, so the tweens after it do not move in this pass.
    if (!TweenSystem::useSafeMode) {
      t->Advance(delta);
      continue;
    }
    // Must come before Advance, which would otherwise call a setter that may reach into the
    // destroyed target.
    if (TargetDestroyed(*t)) {
      Info("Tween: killed, its target was destroyed.");
      Killed(t.get());
      continue;
    }
    // An exception caught here costs only the tween that raised it; the loop goes on with the
    // others.
    try {
      t->Advance(delta);
    } catch (const std::exception& e) {
      Warning(std::string("Tween: killed after an error in its update: ") + e.what());
      Killed(t.get());
    }
  }
}

// ---- Facade --------------------------------------------------------------------------------------------------

std::string TweenSystem::Version() { return "1.0.0"; }

LogBehaviour TweenSystem::logBehaviour() { return S().log; }
void TweenSystem::set_logBehaviour(LogBehaviour value) { S().log = value; }

Ref<TweenSystemRunner> TweenSystem::instance() {
  const Ref<TweenSystemRunner>& runner = S().runner;
  // The reference can outlive the component, so a runner that has been destroyed is reported as
  // null.
  return HalvaneEngine::IsAlive(runner) ? runner : nullptr;
}

void TweenSystem::set_instance(const Ref<TweenSystemRunner>& value) { S().runner = value; }

void TweenSystem::Init() {
  State& s = S();
  // Repeated calls change nothing while the runner lives; once it has been destroyed, the next
  // call builds a new one.
  if (HalvaneEngine::IsAlive(s.runner)) return;
  Ref<HalvaneEngine::SceneObject> holder(new HalvaneEngine::SceneObject("[TweenSystem]"));
  s.runner = holder->AddComponent<TweenSystemRunner>();
  HalvaneEngine::EngineObject::DontDestroyOnLoad(holder.get());
  TweenManager::Info("TweenSystem: initialised.");
}

void TweenSystem::SetTweensCapacity(int32_t tweenersCapacity, int32_t sequencesCapacity) {
  State& s = S();
  s.tweenersCapacity = tweenersCapacity;
  s.sequencesCapacity = sequencesCapacity;
  // The capacities only reserve room, 250 places for 200 and 50, and do not limit how many tweens
  // can exist. The test keeps negative numbers from turning into huge sizes in the casts.
  if (tweenersCapacity > 0 && sequencesCapacity >= 0)
    s.active.reserve(static_cast<size_t>(tweenersCapacity) + static_cast<size_t>(sequencesCapacity));
}

// Kills every listed tween and empties the pool. Only with destroy do the runner and the settings
// go too.
void TweenSystem::Clear(bool destroy) {
  State& s = S();
  // With the list emptied first, the Compact inside Killed finds nothing to move, so these tweens
  // do not end up in the pool even when recyclable.
  std::vector<Ref<Tween>> all = std::move(s.active);
  s.active.clear();
  for (Ref<Tween>& t : all) {
    // Dropped before the kill, so clearing does not call the onKill of the listed tweens.
    t->onKill = nullptr;
    TweenManager::Killed(t.get());
  }
  s.pool.clear();
  if (!destroy) return;
  Ref<TweenSystemRunner> runner = std::move(s.runner);
  // Cleared before the destruction below, so instance() already answers null while that runs.
  s.runner = nullptr;
  if (HalvaneEngine::IsAlive(runner) && runner->sceneObject() != nullptr)
    HalvaneEngine::EngineObject::DestroyImmediate(runner->sceneObject());
  ResetSettings();
}

void TweenSystem::ClearCachedTweens() { S().pool.clear(); }

// Does on request what safe mode does during updates, but for tweens of every update type, paused
// ones too; returns how many were killed.
int32_t TweenSystem::Validate() {
  return Each([](const Tween& t) { return TargetDestroyed(t); },
              [](Tween& t) {
                TweenManager::Killed(&t);
                return true;
              });
}

// The runner's callbacks never advance tweens of UpdateType::Manual; they move only through this
// call, which needs no runner.
void TweenSystem::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
  TweenManager::Update(UpdateType::Manual, deltaTime * timeScale, unscaledDeltaTime * timeScale);
}

Ref<TextTweener> TweenSystem::ToText(std::function<std::string()> getter, std::function<void(std::string)> setter,
                                     std::string endValue, float duration, bool richTextEnabled,
                                     ScrambleMode scrambleMode, std::optional<std::string> scrambleChars) {
  // Both checks come before Make, so a refused call creates no tween.
  if (!getter) throw System::ArgumentNullException("A tween needs a getter.", "getter");
  if (!setter) throw System::ArgumentNullException("A tween needs a setter.", "setter");
  Ref<TextTweener> tween = TweenManager::Make<TextTweener>();
  tween->Setup(std::move(getter), std::move(setter), std::move(endValue), duration, richTextEnabled, scrambleMode,
               std::move(scrambleChars));
  static uint32_t seeds = 0;
  // Seeds run 1, 2, 3 in order of creation, so tweens scramble differently from one another, yet
  // the same order of creation gives the same characters again.
  tween->SetSeed(++seeds);
  return tween;
}

// The class name is qualified because inside this scope plain Sequence means the method.
Ref<Tweening::Sequence> TweenSystem::Sequence() { return TweenManager::Make<Tweening::Sequence>(true); }

int32_t TweenSystem::CompleteAll(bool withCallbacks) {
  // The result counts the tweens whose Complete answered true, not all those that were tried; the
  // other control operations below count the same way.
  return Each(All(), [withCallbacks](Tween& t) { return t.Complete(withCallbacks); });
}
int32_t TweenSystem::Complete(const Any& targetOrId, bool withCallbacks) {
  return Each(By(targetOrId), [withCallbacks](Tween& t) { return t.Complete(withCallbacks); });
}
int32_t TweenSystem::FlipAll() {
  return Each(All(), [](Tween& t) { return t.Flip(); });
}
int32_t TweenSystem::Flip(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.Flip(); });
}
int32_t TweenSystem::GotoAll(float to, bool andPlay) {
  return Each(All(), [to, andPlay](Tween& t) { return t.Goto(to, andPlay); });
}
int32_t TweenSystem::Goto(const Any& targetOrId, float to, bool andPlay) {
  return Each(By(targetOrId), [to, andPlay](Tween& t) { return t.Goto(to, andPlay); });
}

namespace {
// Tween::Kill returns nothing, so this answers true and every tween that passes the filter is
// counted.
bool KillOne(Tween& t, bool complete) {
  t.Kill(complete);
  return true;
}
}  // namespace

int32_t TweenSystem::KillAll(bool complete) {
  return Each(All(), [complete](Tween& t) { return KillOne(t, complete); });
}
int32_t TweenSystem::KillAll(bool complete, const std::optional<std::vector<Any>>& idsOrTargetsToExclude) {
  // No list means nothing is spared; an empty list has the same effect, since none_of is true for
  // it.
  if (!idsOrTargetsToExclude) return KillAll(complete);
  const std::vector<Any>& spare = *idsOrTargetsToExclude;
  return Each(
      [&spare](const Tween& t) {
        // One match on target or id is enough to spare a tween, and a null entry spares none.
        return std::none_of(spare.begin(), spare.end(), [&t](const Any& v) { return Matches(t, v); });
      },
      [complete](Tween& t) { return KillOne(t, complete); });
}
int32_t TweenSystem::Kill(const Any& targetOrId, bool complete) {
  return Each(By(targetOrId), [complete](Tween& t) { return KillOne(t, complete); });
}
int32_t TweenSystem::PauseAll() {
  return Each(All(), [](Tween& t) { return t.Pause(); });
}
int32_t TweenSystem::Pause(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.Pause(); });
}
int32_t TweenSystem::PlayAll() {
  return Each(All(), [](Tween& t) { return t.Play(); });
}
int32_t TweenSystem::Play(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.Play(); });
}
int32_t TweenSystem::Play(const Any& target, const Any& id) {
  return Each(ByBoth(target, id), [](Tween& t) { return t.Play(); });
}
int32_t TweenSystem::PlayBackwardsAll() {
  return Each(All(), [](Tween& t) { return t.PlayBackwards(); });
}
int32_t TweenSystem::PlayBackwards(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.PlayBackwards(); });
}
int32_t TweenSystem::PlayBackwards(const Any& target, const Any& id) {
  return Each(ByBoth(target, id), [](Tween& t) { return t.PlayBackwards(); });
}
int32_t TweenSystem::PlayForwardAll() {
  return Each(All(), [](Tween& t) { return t.PlayForward(); });
}
int32_t TweenSystem::PlayForward(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.PlayForward(); });
}
int32_t TweenSystem::PlayForward(const Any& target, const Any& id) {
  return Each(ByBoth(target, id), [](Tween& t) { return t.PlayForward(); });
}
int32_t TweenSystem::RestartAll(bool includeDelay) {
  // Passes no new delay, so each tween keeps the delay it has.
  return Each(All(), [includeDelay](Tween& t) { return t.Restart(includeDelay); });
}
int32_t TweenSystem::Restart(const Any& targetOrId, bool includeDelay, float changeDelayTo) {
  return Each(By(targetOrId), [=](Tween& t) { return t.Restart(includeDelay, changeDelayTo); });
}
int32_t TweenSystem::Restart(const Any& target, const Any& id, bool includeDelay, float changeDelayTo) {
  return Each(ByBoth(target, id), [=](Tween& t) { return t.Restart(includeDelay, changeDelayTo); });
}
int32_t TweenSystem::RewindAll(bool includeDelay) {
  return Each(All(), [includeDelay](Tween& t) { return t.Rewind(includeDelay); });
}
int32_t TweenSystem::Rewind(const Any& targetOrId, bool includeDelay) {
  return Each(By(targetOrId), [includeDelay](Tween& t) { return t.Rewind(includeDelay); });
}
int32_t TweenSystem::SmoothRewindAll() {
  return Each(All(), [](Tween& t) { return t.SmoothRewind(); });
}
int32_t TweenSystem::SmoothRewind(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.SmoothRewind(); });
}
int32_t TweenSystem::TogglePauseAll() {
  return Each(All(), [](Tween& t) { return t.TogglePause(); });
}
int32_t TweenSystem::TogglePause(const Any& targetOrId) {
  return Each(By(targetOrId), [](Tween& t) { return t.TogglePause(); });
}
// A paused tween counts too unless alsoCheckIfIsPlaying is set. Killed tweens can still be listed
// during a walk, hence the test of active().
bool TweenSystem::IsTweening(const Any& targetOrId, bool alsoCheckIfIsPlaying) {
  for (const Ref<Tween>& t : S().active) {
    if (t->active() && Matches(*t, targetOrId) && (!alsoCheckIfIsPlaying || t->IsPlaying())) return true;
  }
  return false;
}
// Goes over the list only, so a playing sequence counts as one, whatever it holds.
int32_t TweenSystem::TotalPlayingTweens() {
  int32_t n = 0;
  for (const Ref<Tween>& t : S().active) n += (t->active() && t->IsPlaying()) ? 1 : 0;
  return n;
}
// Returns a copy, so the caller may kill or add tweens while going through it.
std::vector<Ref<Tween>> TweenSystem::ActiveTweens() {
  std::vector<Ref<Tween>> out;
  for (const Ref<Tween>& t : S().active)
    if (t->active()) out.push_back(t);
  return out;
}

}  // namespace Tavork::Tweening
