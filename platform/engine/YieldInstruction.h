// What a routine yields to say when it resumes: next frame, scaled or real seconds, end of frame, fixed step.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/IEnumerator.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// A routine resumes:
// - after yielding null or any value that is none of the below: in the next frame, after the Update calls;
// - after WaitForSeconds(t): in the first frame, after Update, whose scaled time is at least t later (t <= 0
//   waits one frame);
// - after WaitForEndOfFrame: at the end of the current frame, after LateUpdate;
// - after WaitForFixedUpdate: after the FixedUpdate calls of the next fixed step;
// - after another routine's Coroutine: when that routine ends (or is stopped);
// - after an AsyncOperation: in the first frame, after Update, in which the operation is done;
// - after an enumerator (a nested routine, CustomYieldInstruction, WaitUntil, WaitWhile): that enumerator runs
//   at once as part of this routine, one step per frame, and this routine goes on as soon as it ends.
class YieldInstruction : public System::Object {
  DRUNE_CLASS("HalvaneEngine", YieldInstruction, System::Object);

public:
  YieldInstruction() = default;
};

class WaitForSeconds final : public YieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitForSeconds, YieldInstruction);

public:
  explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
  float seconds() const { return _seconds; }

private:
  float _seconds;
};

class WaitForEndOfFrame final : public YieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitForEndOfFrame, YieldInstruction);

public:
  WaitForEndOfFrame() = default;
};

class WaitForFixedUpdate final : public YieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitForFixedUpdate, YieldInstruction);

public:
  WaitForFixedUpdate() = default;
};

// A wait decided by code: the routine is held while keepWaiting() is true, tested once a frame after Update
// (and once at the yield itself).
class CustomYieldInstruction : public System::Object, public System::Collections::IEnumerator {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine", CustomYieldInstruction, System::Object, System::Collections::IEnumerator);

public:
  virtual bool keepWaiting() const = 0;

  bool MoveNext() override { return keepWaiting(); }
  System::Any Current() const override { return {}; }
  void Reset() override {}
};

// Waits `seconds` of unscaled time (Time::realtimeSinceStartup), so time scale and pauses do not stretch it.
class WaitForSecondsRealtime final : public CustomYieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitForSecondsRealtime, CustomYieldInstruction);

public:
  explicit WaitForSecondsRealtime(float seconds);
  bool keepWaiting() const override;
  void Reset() override;

private:
  float _waitTime;
  mutable double _until = -1.0;
};

class WaitUntil final : public CustomYieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitUntil, CustomYieldInstruction);

public:
  explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
  bool keepWaiting() const override { return !_predicate(); }

private:
  std::function<bool()> _predicate;
};

class WaitWhile final : public CustomYieldInstruction {
  DRUNE_CLASS("HalvaneEngine", WaitWhile, CustomYieldInstruction);

public:
  explicit WaitWhile(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
  bool keepWaiting() const override { return _predicate(); }

private:
  std::function<bool()> _predicate;
};

}  // namespace HalvaneEngine
