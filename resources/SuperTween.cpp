// The tween runner's table, its removals and its frame update.
#include "resources/SuperTween.h"

#include "platform/engine/Time.h"

namespace superTween {

using HalvaneEngine::Time;

System::Ref<SuperTween> SuperTween::_Instance;

SuperTween* SuperTween::Instance() {
  if (!_Instance) {
    auto tween = System::MakeRef<SuperTween>();
    tween->go = System::MakeRef<HalvaneEngine::SceneObject>("SuperTweenGameObject");
    HalvaneEngine::EngineObject::DontDestroyOnLoad(tween->go.get());
    tween->script = tween->go->AddComponent<SuperTweenScript>();
    // Assigned only once the object and its script exist, because the forwarding methods use
    // script without a check.
    _Instance = tween;
  }
  return _Instance.get();
}

void SuperTween::ResetStatics() { _Instance = nullptr; }

// Despite its name, isFixed selects the unscaled clock; otherwise the scaled one is used. A unit's
// start time and its later comparisons must come from the same clock.
float SuperTweenScript::Now(bool isFixed) { return isFixed ? Time::unscaledTime() : Time::time(); }

size_t SuperTweenScript::Count() const {
  std::lock_guard guard(_lock);
  return dic.size();
}

void SuperTweenScript::ForgetSetter(const SuperTweenUnit& unit) {
  // Delayed calls have no setter and are never entered in toDic.
  if (!unit.dele) return;
  auto found = toDic.find(unit.dele);
  if (found != toDic.end() && found->second.get() == &unit) toDic.erase(found);
}

// Ends a unit outside the normal update. With toEnd the setter receives the final value before the
// end callback runs; without it neither is called. The flag keeps an update already in progress
// from running the end callback again.
void SuperTweenScript::Finish(SuperTweenUnit& unit, bool toEnd) {
  if (toEnd) {
    if (unit.dele) unit.dele(unit.endValue);
    if (unit.endCallBack) unit.endCallBack();
  }
  unit.isRemoved = true;
}

int32_t SuperTweenScript::To(float _startValue, float _endValue, float _time, Setter _delegate,
                             Action _endCallBack, bool isFixed) {
  std::lock_guard guard(_lock);
  if (_delegate) {
    // A setter drives one tween at a time. If it is already running, that unit is restarted with
    // the new values and keeps its id and tag. Its previous end callback is replaced without being
    // called.
    auto running = toDic.find(_delegate);
    if (running != toDic.end()) {
      SuperTweenUnit& unit = *running->second;
      unit.startValue = _startValue;
      unit.endValue = _endValue;
      unit.time = _time;
      unit.endCallBack = std::move(_endCallBack);
      unit.dele = std::move(_delegate);
      unit.isFixed = isFixed;
      unit.startTime = Now(isFixed);
      return unit.index;
    }
  }
  auto unit = System::MakeRef<SuperTweenUnit>();
  // Incremented after use, so the first id is 0, which is a valid id here.
  unit->index = index++;
  unit->startValue = _startValue;
  unit->endValue = _endValue;
  unit->time = _time;
  unit->endCallBack = std::move(_endCallBack);
  unit->dele = std::move(_delegate);
  unit->isFixed = isFixed;
  unit->startTime = Now(isFixed);
  dic.emplace(unit->index, unit);
  if (unit->dele) toDic.emplace(unit->dele, unit);
  return unit->index;
}

int32_t SuperTweenScript::DelayCall(float _time, Action _endCallBack, bool isFixed) {
  std::lock_guard guard(_lock);
  auto unit = System::MakeRef<SuperTweenUnit>();
  unit->index = index++;
  unit->time = _time;
  unit->endCallBack = std::move(_endCallBack);
  unit->isFixed = isFixed;
  unit->startTime = Now(isFixed);
  dic.emplace(unit->index, unit);
  return unit->index;
}

// With a length of 0, the call runs in the first update whose scaled time is later than the time
// of this call. While scaled time stands still, it waits.
int32_t SuperTweenScript::NextFrameCall(Action _endCallBack) { return DelayCall(0, std::move(_endCallBack), false); }

void SuperTweenScript::SetTag(int32_t _index, std::string _tag) {
  std::lock_guard guard(_lock);
  auto found = dic.find(_index);
  if (found != dic.end()) found->second->tag = std::move(_tag);
}

void SuperTweenScript::Remove(int32_t _index, bool _toEnd) {
  std::lock_guard guard(_lock);
  auto found = dic.find(_index);
  if (found == dic.end()) return;
  // Holds the unit past the erase, since it is still needed below. Both tables forget it before
  // Finish, so a callback may start a new tween with the same setter.
  System::Ref<SuperTweenUnit> unit = found->second;
  dic.erase(found);
  ForgetSetter(*unit);
  Finish(*unit, _toEnd);
}

void SuperTweenScript::RemoveAll(bool _toEnd) {
  std::lock_guard guard(_lock);
  Table old;
  // The tables are emptied before any callback runs, so units that callbacks add land in the fresh
  // table and survive this call.
  old.swap(dic);
  toDic.clear();
  for (auto& [id, unit] : old) Finish(*unit, _toEnd);
}

void SuperTweenScript::RemoveWithTag(std::string_view _tag, bool _toEnd) {
  std::lock_guard guard(_lock);
  // Gathered first because the erases and callbacks below change dic, which would upset a loop
  // over it.
  std::vector<System::Ref<SuperTweenUnit>> tagged;
  for (auto& [id, unit] : dic) {
    // A unit that was never given a tag matches nothing, not even an empty _tag.
    if (unit->tag && *unit->tag == _tag) tagged.push_back(unit);
  }
  for (auto& unit : tagged) {
    dic.erase(unit->index);
    ForgetSetter(*unit);
    Finish(*unit, _toEnd);
  }
}

// Works in three passes: it computes values and finds ended units, then calls the setters, then
// the end callbacks. No callback runs while dic is being walked, so callbacks may add or remove
// units. A tween that ends gets its final value before its end callback.
void SuperTweenScript::Update() {
  std::lock_guard guard(_lock);
  if (dic.empty()) return;
  // A throwing setter or end callback must not leave this frame's entries for the next update to call again.
  struct ClearOnExit {
    SuperTweenScript& self;
    ~ClearOnExit() {
      self.toList.clear();
      self.endList.clear();
    }
  } clearOnExit{*this};

  const float scaled = Time::time();
  const float unscaled = Time::unscaledTime();
  for (auto& [id, ref] : dic) {
    SuperTweenUnit& unit = *ref;
    const float now = unit.isFixed ? unscaled : scaled;
    // The comparison is strict. A tween started at 5 with length 2 still counts as running at
    // exactly 7, where it yields its end value, and ends in the first update after that.
    if (now > unit.startTime + unit.time) {
      if (unit.dele) {
        toList.emplace_back(ref, unit.endValue);
        // Forgotten before the setters and end callbacks run, so a callback that starts a tween
        // with the same setter gets a new unit instead of altering the one that is ending.
        ForgetSetter(unit);
      }
      endList.push_back(ref);
    } else if (unit.dele) {
      // A tween of no length that is reached in its own start frame is already at its end value.
      float value = unit.time > 0
                        ? unit.startValue + (unit.endValue - unit.startValue) * (now - unit.startTime) / unit.time
                        : unit.endValue;
      // Linear interpolation: from 10 to 20 over 2 seconds, started at 5, the value at 5.5 is 10 +
      // 10 * 0.5 / 2 = 12.5.
      toList.emplace_back(ref, value);
    }
  }
  for (size_t i = 0; i < toList.size(); ++i) {
    auto& [unit, value] = toList[i];
    unit->dele(value);
  }
  toList.clear();
  for (size_t i = 0; i < endList.size(); ++i) {
    System::Ref<SuperTweenUnit> unit = endList[i];
    auto found = dic.find(unit->index);
    // Taken out of the table before its end callback, so the callback no longer sees its own unit
    // as running, and removing that id does nothing.
    if (found != dic.end() && found->second.get() == unit.get()) dic.erase(found);
    // The flag is set if an earlier callback in this update removed the unit; Finish has then
    // already dealt with the end callback.
    if (!unit->isRemoved && unit->endCallBack) unit->endCallBack();
  }
  endList.clear();
}

}  // namespace superTween
