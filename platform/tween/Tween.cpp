// The tween timeline (loops, delay, direction, callbacks, completion), value changes, the text writer, sequences.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/EngineObject.h"
#include "platform/system/Utf16.h"
#include "platform/tween/TweenSystem.h"

namespace Tavork::Tweening {

using System::Any;
using System::Ref;

// ---- Tween ---------------------------------------------------------------------------------------------------

Tween::Tween(TweenType type) : Sequentiable(type) {}
Tween::~Tween() = default;

void Tween::Warn(const std::string& message) const { TweenManager::Warning(message); }

// The gate of the setters. A killed tween is refused silently; a nested one with a warning,
// because its sequence has already built the tween's length and place into its own timeline.
bool Tween::CanChange(const char* what) const {
  if (!_active) return false;
  if (_sequenceParent != nullptr) {
    Warn(std::string("Tween: ") + what + " refused, the tween is nested in a sequence.");
    return false;
  }
  return true;
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return _duration;
  // With infinity as the total, MoveTo clamps endless loops by the same comparison as finite ones
  // and no finite position reaches the end.
  if (_loops < 0) return std::numeric_limits<float>::infinity();
  return _duration * static_cast<float>(_loops);
}

Tween* Tween::SetEase(Ease ease) {
  if (CanChange("SetEase")) _easeType = ease;
  return this;
}
Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude) {
  if (CanChange("SetEase")) {
    _easeType = ease;
    easeOvershootOrAmplitude = overshootOrAmplitude;
  }
  return this;
}
Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (CanChange("SetEase")) {
    _easeType = ease;
    easeOvershootOrAmplitude = overshootOrAmplitude;
    easePeriod = period;
  }
  return this;
}
Tween* Tween::SetLoops(int32_t loops) { return SetLoops(loops, _loopType); }
Tween* Tween::SetLoops(int32_t loops, LoopType loopType) {
  if (!CanChange("SetLoops") || _startupDone) return this;
  // Negative counts become -1, the mark for endless loops. 0 becomes 1, since Split takes _loops -
  // 1 as the last loop.
  _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  _loopType = loopType;
  return this;
}
Tween* Tween::SetDelay(float delay) {
  if (!CanChange("SetDelay") || _startupDone) return this;
  _delay = std::max(0.0f, delay);
  _elapsedDelay = 0.0f;
  // A delay of 0 counts as already waited out, so Advance moves the tween on its first step.
  _delayComplete = _delay <= 0.0f;
  return this;
}
Tween* Tween::SetAutoKill(bool autoKillOnCompletion) {
  if (CanChange("SetAutoKill")) _autoKill = autoKillOnCompletion;
  return this;
}
Tween* Tween::SetRecyclable(bool recyclable) {
  if (CanChange("SetRecyclable")) _isRecyclable = recyclable;
  return this;
}
Tween* Tween::SetRelative(bool relative) {
  if (CanChange("SetRelative") && !_startupDone) _isRelative = relative;
  return this;
}
Tween* Tween::SetUpdate(UpdateType updateType, bool isIndependentUpdate) {
  if (CanChange("SetUpdate")) {
    _updateType = updateType;
    _isIndependentUpdate = isIndependentUpdate;
  }
  return this;
}
Tween* Tween::SetUpdate(bool isIndependentUpdate) { return SetUpdate(_updateType, isIndependentUpdate); }
Tween* Tween::SetId(const Any& value) {
  if (CanChange("SetId")) id = value;
  return this;
}
Tween* Tween::SetTarget(const Any& value) {
  if (CanChange("SetTarget")) target = value;
  return this;
}
// The callback setters test _active alone and not CanChange, so a tween already nested in a
// sequence can still be given them.
Tween* Tween::OnUpdate(TweenCallback callback) {
  if (_active) onUpdate = std::move(callback);
  return this;
}
Tween* Tween::OnComplete(TweenCallback callback) {
  if (_active) onComplete = std::move(callback);
  return this;
}
Tween* Tween::OnKill(TweenCallback callback) {
  if (_active) onKill = std::move(callback);
  return this;
}

// Turns a position over all loops into a loop number, counted from 0, and a time within that loop.
// A tween of no length yields 0 for both, which avoids the division below.
void Tween::Split(float full, int32_t& loop, float& inLoop) const {
  if (!(_duration > 0.0f)) {
    loop = 0;
    inLoop = 0.0f;
    return;
  }
  // The very end is the last loop at its full length, not the start of one more: 3 loops of 1
  // second at 3.0 give loop 2 and time 1. Endless loops pass this by.
  if (_loops >= 0 && full >= _duration * static_cast<float>(_loops)) {
    loop = _loops - 1;
    inLoop = _duration;
    return;
  }
  // With a duration of 1, 2.5 gives loop 2 and time 0.5, while an inner boundary such as 2.0
  // belongs to the later loop at time 0. The clamps that follow absorb rounding in the
  // subtraction.
  loop = static_cast<int32_t>(std::floor(full / _duration));
  inLoop = full - static_cast<float>(loop) * _duration;
  if (inLoop < 0.0f) inLoop = 0.0f;
  if (inLoop > _duration) inLoop = _duration;
}

float Tween::EasedFraction(int32_t loop, float inLoop) const {
  if (!(_duration > 0.0f)) return EaseCurves::Evaluate(_easeType, 1.0f, 0.0f, easeOvershootOrAmplitude, easePeriod);
  // Yoyo plays every second loop backwards along the same curve.
  if (_loopType == LoopType::Yoyo && loop % 2 == 1) inLoop = _duration - inLoop;
  return EaseCurves::Evaluate(_easeType, inLoop, _duration, easeOvershootOrAmplitude, easePeriod);
}

// Moves the tween in a fixed order: first-time startup, clamping, loop and position, values,
// callbacks, completion. It returns false once the tween is dead, and callers must then leave its
// state alone. Setters and callbacks may kill the tween, so _active is tested again after them;
// callers such as Advance and Goto hold a Ref so the object outlasts that.
bool Tween::MoveTo(float to, UpdateMode mode) {
  if (!_active) return false;
  ++_moving;
  // The guard lowers _moving on every way out, early returns and exceptions included.
  struct Leave {
    Tween& t;
    ~Leave() { --t._moving; }
  } leave{*this};
  if (!_startupDone) {
    // Set before Startup runs, so a getter that moves this same tween cannot start it a second
    // time.
    _startupDone = true;
    bool ok = Startup();
    if (!ok || !_active) {
      // A failed startup kills the tween, unless it was already killed while starting.
      if (_active) TweenManager::Killed(this);
      return false;
    }
  }
  float previous = _fullPosition;
  int32_t previousLoops = _completedLoops;
  bool wasComplete = _isComplete;
  // A tween of no length is at its end at once; infinite loops of it would never end, so it plays once.
  bool zeroLength = !(_duration > 0.0f);
  float total = zeroLength ? 0.0f : Duration(true);
  float requested = to;
  // The negated test also turns a NaN into 0.
  if (!(to > 0.0f)) to = 0.0f;
  if (to > total) to = total;
  _fullPosition = to;
  // With no length, a move by the clock or towards the end completes; a jump back to 0 leaves it at its start.
  bool complete = zeroLength ? (mode == UpdateMode::Update || requested > 0.0f) : (_loops >= 0 && to >= total);
  // 3 loops of 1 second asked for 3.2 stop at 3.0, with 3 loops counted and the position at the
  // end of the last one.
  if (complete) {
    _completedLoops = zeroLength ? 1 : _loops;
    _position = _duration;
  } else {
    int32_t loop;
    float inLoop;
    Split(to, loop, inLoop);
    _completedLoops = loop;
    _position = inLoop;
  }
  _isComplete = complete;
  if (!_playedOnce && mode == UpdateMode::Update) _playedOnce = true;

  // The state is already the new one here, so setters that look at the tween see where it now
  // stands. The old position is passed along because a sequence has to play what lies between the
  // two.
  Apply(previous, mode);
  if (!_active) return false;

  if (mode != UpdateMode::IgnoreCallbacks) {
    // Callbacks run from copies: one may replace or drop itself (OnUpdate, Kill) while it runs.
    if (onUpdate) detail::CallCopy(onUpdate);
    if (!_active) return false;
    // Fires at most once per move, even if the step crosses several loops, and also when a move
    // backwards changes the count.
    if (_completedLoops != previousLoops && onStepComplete) {
      detail::CallCopy(onStepComplete);
      if (!_active) return false;
    }
  }
  // Only the change into completion counts, so further moves that stay at the end do not call
  // onComplete again.
  if (_isComplete && !wasComplete) {
    _isPlaying = false;
    if (mode != UpdateMode::IgnoreCallbacks && onComplete) {
      detail::CallCopy(onComplete);
      if (!_active) return false;
    }
    // A nested tween stays alive after completing, because its sequence may have to play it again
    // in another loop or backwards.
    if (_autoKill && _sequenceParent == nullptr) {
      TweenManager::Killed(this);
      return false;
    }
  }
  return true;
}

// The clock's step for a tween that stands alone; nested ones are moved by their sequence.
// timeScale stretches the delay as well as the motion.
void Tween::Advance(float delta) {
  if (!_active || !_isPlaying || _sequenceParent != nullptr) return;
  Ref<Tween> keep(this);
  delta *= timeScale;
  if (!_delayComplete && !isBackwards) {
    _elapsedDelay += delta;
    if (_elapsedDelay < _delay) return;
    // Time left over from the delay goes into the first move: with a delay of 0.5, 0.4 already
    // waited and a step of 0.3, the tween moves by 0.2.
    delta = _elapsedDelay - _delay;
    _elapsedDelay = _delay;
    _delayComplete = true;
  }
  float to = _fullPosition + (isBackwards ? -delta : delta);
  if (!MoveTo(to, UpdateMode::Update)) return;
  // Running back to the start only stops the tween. It does not complete it, so auto-kill leaves
  // it alone.
  if (isBackwards && _fullPosition <= 0.0f) _isPlaying = false;
}

// Leaves the delay as it is, unlike Goto, and changes the play state only if the move completes
// the tween.
void Tween::set_fullPosition(float to) {
  if (!_active) return;
  Ref<Tween> keep(this);
  MoveTo(to, UpdateMode::Goto);
}

// Refuses when there is nowhere to go: forwards from the end, or backwards from 0 once started.
bool Tween::Play() {
  if (!_active || _isPlaying) return false;
  if (!isBackwards && _isComplete) return false;
  if (isBackwards && _fullPosition <= 0.0f && _startupDone) return false;
  _isPlaying = true;
  if (onPlay) detail::CallCopy(onPlay);
  return true;
}

bool Tween::Pause() {
  if (!_active || !_isPlaying) return false;
  _isPlaying = false;
  if (onPause) detail::CallCopy(onPause);
  return true;
}

bool Tween::PlayBackwards() {
  if (!_active) return false;
  if (isBackwards && _isPlaying) return false;
  // The direction is set before the position is tested, so it changes even when the call returns
  // false at 0. PlayForward does the same at the end.
  isBackwards = true;
  if (_fullPosition <= 0.0f) return false;
  _isPlaying = true;
  return true;
}

bool Tween::PlayForward() {
  if (!_active) return false;
  if (!isBackwards && _isPlaying) return false;
  isBackwards = false;
  if (_isComplete) return false;
  _isPlaying = true;
  return true;
}

bool Tween::TogglePause() {
  if (!_active) return false;
  return _isPlaying ? Pause() : Play();
}

// Turns the direction only; a paused tween stays paused.
bool Tween::Flip() {
  if (!_active) return false;
  isBackwards = !isBackwards;
  return true;
}

bool Tween::Goto(float to, bool andPlay) {
  if (!_active) return false;
  Ref<Tween> keep(this);
  // A jump ends the delay, otherwise the next Advance would still wait it out at the new position.
  if (!_delayComplete) {
    _delayComplete = true;
    _elapsedDelay = _delay;
  }
  // True also when the move killed the tween, since the jump itself was carried out.
  if (!MoveTo(to, UpdateMode::Goto)) return true;
  if (andPlay) {
    // From the end only backward play has somewhere to go.
    _isPlaying = !_isComplete || isBackwards;
  } else {
    _isPlaying = false;
  }
  return true;
}

bool Tween::Rewind(bool includeDelay) {
  if (!_active) return false;
  Ref<Tween> keep(this);
  // Taken before anything changes, because both the result and onRewind depend on the state at the
  // time of the call.
  bool moved = _fullPosition > 0.0f || _isComplete || _isPlaying;
  _isPlaying = false;
  if (includeDelay && _delay > 0.0f) {
    _elapsedDelay = 0.0f;
    _delayComplete = false;
  }
  // Before startup no value has been written, so there is nothing to put back.
  if (_startupDone) {
    _isComplete = false;
    if (!MoveTo(0.0f, UpdateMode::IgnoreCallbacks)) return true;
    _isComplete = false;
    _completedLoops = 0;
  }
  if (moved && onRewind) detail::CallCopy(onRewind);
  return moved;
}

// Lets the clock carry the tween back instead of jumping. _fullPosition spans all loops, so a
// tween 2.5 seconds in takes 2.5 seconds to return at timeScale 1.
bool Tween::SmoothRewind() {
  if (!_active) return false;
  isBackwards = true;
  if (_fullPosition <= 0.0f) return false;
  _isComplete = false;
  _isPlaying = true;
  return true;
}

bool Tween::Restart(bool includeDelay, float changeDelayTo) {
  if (!_active) return false;
  Ref<Tween> keep(this);
  // A negative value keeps the present delay; 0 removes it.
  if (changeDelayTo >= 0.0f) _delay = changeDelayTo;
  isBackwards = false;
  Rewind(includeDelay);
  // Rewind can run onRewind, which may kill the tween, and a dead one must not be set playing.
  if (!_active) return true;
  _isPlaying = true;
  return true;
}

// Refuses endless loops, which have no end to go to. The delay is ended too, so the tween does not
// look as if it were still waiting.
bool Tween::Complete(bool withCallbacks) {
  if (!_active || _loops < 0 || _isComplete) return false;
  Ref<Tween> keep(this);
  _delayComplete = true;
  // Past the end, so that a tween of no length completes too.
  MoveTo(Duration(true) + 1.0f, withCallbacks ? UpdateMode::Goto : UpdateMode::IgnoreCallbacks);
  return true;
}

void Tween::Kill(bool complete) {
  if (!_active) return;
  if (_sequenceParent != nullptr) {
    Warn("Tween: Kill refused, the tween is nested in a sequence (kill the sequence).");
    return;
  }
  Ref<Tween> keep(this);
  if (complete) {
    bool autoKill = _autoKill;
    // Auto-kill is off while completing, so MoveTo does not kill the tween and the kill happens
    // once, below. An onComplete that kills it is caught by the _active test.
    _autoKill = false;
    Complete(true);
    _autoKill = autoKill;
    if (!_active) return;
  }
  TweenManager::Killed(this);
}

// _active goes first, so whatever the teardown runs finds a dead tween whose setters and moves
// refuse. onKill is moved out before the slots are cleared and called last, after the values are
// released and, for a sequence, the nested tweens are killed.
void Tween::MarkKilled() {
  _active = false;
  _isPlaying = false;
  TweenCallback kill = std::move(onKill);
  // Callbacks can hold script functions: they go with the tween's life, not with its object.
  onPlay = onPause = onRewind = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  ReleaseValues();
  OnKilled();
  if (kill) kill();
}

// Prepares the object for another life: _active is true again, and _delayComplete is true to match
// a delay of 0. The overrides call this first and then clear their own fields.
void Tween::ResetForReuse() {
  timeScale = 1.0f;
  isBackwards = false;
  id = Any();
  stringId.reset();
  intId = -999;
  target = Any();
  onPlay = onPause = onRewind = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  _duration = 0.0f;
  _loops = 1;
  _delay = _elapsedDelay = 0.0f;
  _delayComplete = true;
  _isRelative = false;
  _active = true;
  _isPlaying = _isComplete = _playedOnce = _startupDone = false;
  _position = _fullPosition = 0.0f;
  _completedLoops = 0;
  _sequenceParent = nullptr;
  _sequencedPosition = _sequencedEndPosition = 0.0f;
  _onStart = nullptr;
}

// ---- Tweener -------------------------------------------------------------------------------------------------

void Tweener::ResetForReuse() {
  Tween::ResetForReuse();
  _snapping = false;
}

Tweener* Tweener::SetSnapping(bool snapping) {
  if (CanChange("SetSnapping")) _snapping = snapping;
  return this;
}

// A null value throws even on a killed tweener, because it is tested before _active.
bool Tweener::CheckChange(const Any& value, const char* what) {
  if (value.IsNull()) throw System::NullReferenceException();
  if (!_active) return false;
  if (_sequenceParent != nullptr) {
    Warn(std::string("Tween: ") + what + " refused, the tweener is nested in a sequence.");
    return false;
  }
  return true;
}

// A newDuration of 0 or less keeps the present one. Before startup nothing more is needed, since
// Startup will work with the new values.
void Tweener::AfterChange(float newDuration, bool restart) {
  if (newDuration > 0.0f) _duration = newDuration;
  if (!_startupDone) return;
  Recalculate();
  Ref<Tween> keep(this);
  if (restart) {
    // Restarting moves to 0 but leaves the play state alone, so a tweener that had completed and
    // stopped needs a Play to run again.
    _isComplete = false;
    MoveTo(0.0f, UpdateMode::IgnoreCallbacks);
  } else {
    // Shortening can bring the end to the tweener: at 1.5 of a single loop cut from 2 seconds to
    // 1, it is placed at 1 and completes. onComplete is not called, but auto-kill still applies.
    float at = std::min(_fullPosition, Duration(true));
    MoveTo(at, UpdateMode::IgnoreCallbacks);
  }
}

Tweener* Tweener::ChangeStartValue(const Any& newStartValue, float newDuration) {
  if (!CheckChange(newStartValue, "ChangeStartValue")) return this;
  if (!TakeStart(newStartValue)) {
    Warn("Tween: ChangeStartValue refused, the value is a " + newStartValue.GetType()->FullName() +
         " and the tweener's value a " + ValueType()->FullName() + ".");
    return this;
  }
  AfterChange(newDuration, true);
  return this;
}

Tweener* Tweener::ChangeEndValue(const Any& newEndValue, float newDuration, bool snapStartValue) {
  if (!CheckChange(newEndValue, "ChangeEndValue")) return this;
  if (!TakeEnd(newEndValue)) {
    Warn("Tween: ChangeEndValue refused, the value is a " + newEndValue.GetType()->FullName() +
         " and the tweener's value a " + ValueType()->FullName() + ".");
    return this;
  }
  // The value shown now becomes the start and the tweener runs again from 0. Without the snap it
  // keeps its position, and the value there is worked out towards the new end.
  if (snapStartValue && _startupDone) SnapStartToPresent();
  AfterChange(newDuration, snapStartValue);
  return this;
}

Tweener* Tweener::ChangeValues(const Any& newStartValue, const Any& newEndValue, float newDuration) {
  if (!CheckChange(newStartValue, "ChangeValues") || !CheckChange(newEndValue, "ChangeValues")) return this;
  // Both types are tested before either value is taken, so a mismatch cannot leave a new start
  // beside an old end.
  if (newStartValue.GetType() != ValueType() || newEndValue.GetType() != ValueType()) {
    Warn("Tween: ChangeValues refused, the values are not of the tweener's type " + ValueType()->FullName() + ".");
    return this;
  }
  if (!TakeStart(newStartValue) || !TakeEnd(newEndValue)) return this;
  AfterChange(newDuration, true);
  return this;
}

// ---- TextTweener ---------------------------------------------------------------------------------------------

void TextTweener::Setup(Getter getter, Setter setter, std::string endValue, float duration, bool richText,
                        ScrambleMode scrambleMode, std::optional<std::string> scrambleChars) {
  _getter = std::move(getter);
  _setter = std::move(setter);
  _endValue = std::move(endValue);
  _duration = duration;
  _richText = richText;
  _scrambleMode = scrambleMode;
  // Absent characters and an empty string both end up as an empty pool, which ScramblePool
  // replaces.
  _scrambleChars = scrambleChars ? System::ToUtf16(*scrambleChars) : std::u16string();
}

// Drops the lambdas at the kill, and with them the references they captured, even if someone still
// holds the tweener.
void TextTweener::ReleaseValues() {
  _getter = nullptr;
  _setter = nullptr;
}

bool TextTweener::Startup() {
  // A start given through ChangeStartValue wins over the one the getter would read.
  if (!_startSet) _startValue = detail::CallCopy(_getter);
  return true;
}

// Builds the text from the current position alone, so the previous one is not needed. The setter
// runs from a copy because it may kill the tweener, which clears _setter.
void TextTweener::Apply(float, UpdateMode) {
  int32_t loop;
  float inLoop;
  Split(_fullPosition, loop, inLoop);
  std::string text = TextAt(EasedFraction(loop, inLoop));
  detail::CallCopy(_setter, std::move(text));
}

void TextTweener::ResetForReuse() {
  Tweener::ResetForReuse();
  _getter = nullptr;
  _setter = nullptr;
  _startValue.clear();
  _endValue.clear();
  _startSet = false;
  _richText = false;
  _scrambleMode = ScrambleMode::None;
  _scrambleChars.clear();
}

bool TextTweener::TakeStart(const Any& value) {
  if (!value.Is<std::string>()) return false;
  _startValue = value.As<std::string>();
  _startSet = true;
  return true;
}

bool TextTweener::TakeEnd(const Any& value) {
  if (!value.Is<std::string>()) return false;
  _endValue = value.As<std::string>();
  return true;
}

// Marks the start as set, so it is kept like one given by ChangeStartValue.
void TextTweener::SnapStartToPresent() {
  _startValue = detail::CallCopy(_getter);
  _startSet = true;
}

namespace {

// A text cut into pieces that are written as one: a character (a surrogate pair kept whole) or a whole tag.
struct Piece {
  std::u16string text;
  // Tags are written out but not counted, so they take no share of the writing time.
  bool tag;
};

// Cuts the text into pieces. With richText, "a<b>c" gives three pieces, two of them visible.
std::vector<Piece> Pieces(const std::u16string& s, bool richText) {
  std::vector<Piece> out;
  size_t i = 0;
  while (i < s.size()) {
    if (richText && s[i] == u'<') {
      size_t close = s.find(u'>', i);
      // A '<' that is never closed falls through and counts as an ordinary character.
      if (close != std::u16string::npos) {
        out.push_back({s.substr(i, close - i + 1), true});
        i = close + 1;
        continue;
      }
    }
    // Only a high surrogate followed by a low one makes a piece of two units; a lone surrogate
    // stands by itself.
    size_t n = (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ? 2 : 1;
    out.push_back({s.substr(i, n), false});
    i += n;
  }
  return out;
}

size_t VisibleCount(const std::vector<Piece>& pieces) {
  size_t n = 0;
  for (const Piece& p : pieces) n += p.tag ? 0 : 1;
  return n;
}

// Returns a reference to a static or to the caller's own string, so nothing is copied. The pool is
// never empty, which the modulo in TextAt relies on.
const std::u16string& ScramblePool(ScrambleMode mode, const std::u16string& custom) {
  static const std::u16string all = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static const std::u16string upper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::u16string lower = u"abcdefghijklmnopqrstuvwxyz";
  static const std::u16string numerals = u"0123456789";
  switch (mode) {
    case ScrambleMode::Uppercase: return upper;
    case ScrambleMode::Lowercase: return lower;
    case ScrambleMode::Numerals: return numerals;
    case ScrambleMode::Custom: return custom.empty() ? all : custom;
    default: return all;
  }
}

}  // namespace

std::string TextTweener::TextAt(float fraction) {
  std::vector<Piece> end = Pieces(System::ToUtf16(_endValue), _richText);
  std::vector<Piece> start = Pieces(System::ToUtf16(_startValue), _richText);
  size_t endVisible = VisibleCount(end);
  // Back and elastic curves leave the range from 0 to 1, and a negative value must not reach the
  // conversion to size_t.
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // The small addition keeps a product that rounding left just under a whole number, such as
  // 2.99999, from showing one character too few.
  size_t written = static_cast<size_t>(std::floor(fraction * static_cast<float>(endVisible) + 1e-4f));
  if (written > endVisible) written = endVisible;
  std::u16string out;
  // The written part of the end text, with every tag the writing has reached: a tag shows whole as soon as the
  // characters before it are written (an opening tag at the very start shows at once).
  size_t seen = 0;
  size_t endIndex = 0;
  for (; endIndex < end.size(); ++endIndex) {
    const Piece& p = end[endIndex];
    if (!p.tag) {
      if (seen == written) break;
      ++seen;
    }
    out += p.text;
  }
  // Once all is written the rest of a longer start text disappears: "Hello" to "Hi" shows "Hello",
  // "Hello" with its first letter rewritten, then "Hi".
  if (written == endVisible) {
    for (; endIndex < end.size(); ++endIndex) out += end[endIndex].text;
    return System::ToUtf8(out);
  }
  if (_scrambleMode == ScrambleMode::None) {
    // The rest of the start text from the same visible place on.
    size_t skipped = 0;
    for (const Piece& p : start) {
      if (!p.tag) {
        if (skipped < written) {
          ++skipped;
          continue;
        }
        out += p.text;
      } else if (skipped >= written) {
        out += p.text;
      }
    }
  } else {
    const std::u16string& pool = ScramblePool(_scrambleMode, _scrambleChars);
    // Seeded by the tween and the step, so a given position always shows the same characters.
    uint32_t state = _seed * 2654435761u + static_cast<uint32_t>(written) * 40503u + 1u;
    // One random character for each one still unwritten keeps the visible length at that of the
    // end text throughout. The start text is not shown in this mode.
    for (size_t k = written; k < endVisible; ++k) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      out += pool[state % pool.size()];
    }
  }
  return System::ToUtf8(out);
}

// ---- Sequence ------------------------------------------------------------------------------------------------

bool Sequence::CanAdd(const Ref<Tween>& tween, const char* what) {
  if (!CanChange(what)) return false;
  // Startup sorts the elements once, so one added later would stand out of time order.
  if (_startupDone) {
    Warn(std::string("Sequence: ") + what + " refused, the sequence has already started.");
    return false;
  }
  if (!tween) throw System::ArgumentNullException("Value cannot be null.", "tween");
  if (tween.get() == this) {
    Warn(std::string("Sequence: ") + what + " refused, a sequence cannot hold itself.");
    return false;
  }
  if (!tween->active()) {
    Warn(std::string("Sequence: ") + what + " refused, the tween was killed.");
    return false;
  }
  if (tween->IsSequenced()) {
    Warn(std::string("Sequence: ") + what + " refused, the tween is already in a sequence.");
    return false;
  }
  // A sequence inside this one may not hold this one's parent chain either.
  for (Sequence* p = _sequenceParent; p != nullptr; p = p->_sequenceParent) {
    if (p == tween.get()) {
      Warn(std::string("Sequence: ") + what + " refused, it would make a loop of sequences.");
      return false;
    }
  }
  return true;
}

// Takes the tween over: it stops playing by itself and gets a fixed span on this timeline. Placed
// at 2 with a delay of 0.5 and 1 second long, it runs from 2.5 to 3.5 and the sequence lasts at
// least 3.5.
void Sequence::Place(float at, const Ref<Tween>& tween) {
  TweenManager::Detach(tween.get());
  tween->_sequenceParent = this;
  tween->_isPlaying = false;
  // Endless loops would give the sequence an infinite length, so such a tween plays once.
  if (tween->_loops < 0) tween->_loops = 1;
  // The nested tween's delay becomes part of its place.
  float start = at + tween->_delay;
  tween->_delay = 0.0f;
  tween->_elapsedDelay = 0.0f;
  tween->_delayComplete = true;
  tween->_sequencedPosition = start;
  tween->_sequencedEndPosition = start + tween->Duration(true);
  _items.push_back(tween);
  // The start after the delay is remembered, so a following Join begins when this tween moves and
  // not when its delay began.
  _lastInsert = start;
  _duration = std::max(_duration, tween->_sequencedEndPosition);
}

Sequence* Sequence::Append(const Ref<Tween>& tween) {
  if (CanAdd(tween, "Append")) Place(_duration, tween);
  return this;
}

Sequence* Sequence::Prepend(const Ref<Tween>& tween) {
  if (!CanAdd(tween, "Prepend")) return this;
  float length = tween->_delay + tween->Duration(true);
  Shift(length);
  Place(0.0f, tween);
  return this;
}

Sequence* Sequence::Join(const Ref<Tween>& tween) {
  if (CanAdd(tween, "Join")) Place(_lastInsert, tween);
  return this;
}

Sequence* Sequence::Insert(float atPosition, const Ref<Tween>& tween) {
  if (CanAdd(tween, "Insert")) Place(std::max(0.0f, atPosition), tween);
  return this;
}

Sequence* Sequence::AppendInterval(float interval) {
  // A pause is only extra length without an element. _lastInsert stays, so a Join after it still
  // goes with the last tween.
  if (CanChange("AppendInterval") && !_startupDone && interval > 0.0f) _duration += interval;
  return this;
}

Sequence* Sequence::PrependInterval(float interval) {
  if (CanChange("PrependInterval") && !_startupDone && interval > 0.0f) Shift(interval);
  return this;
}

Sequence* Sequence::AppendCallback(TweenCallback callback) {
  // The callback sits at the present end and leaves _lastInsert alone, so a later Join lines up
  // with the last tween.
  if (CanChange("AppendCallback") && !_startupDone && callback)
    _items.push_back(Ref<Sequentiable>(new SequenceCallback(_duration, std::move(callback))));
  return this;
}

Sequence* Sequence::InsertCallback(float atPosition, TweenCallback callback) {
  if (!CanChange("InsertCallback") || _startupDone || !callback) return this;
  atPosition = std::max(0.0f, atPosition);
  _items.push_back(Ref<Sequentiable>(new SequenceCallback(atPosition, std::move(callback))));
  // A callback set past the end lengthens the sequence, otherwise its time would not be reached.
  _duration = std::max(_duration, atPosition);
  return this;
}

// Moves the whole timeline later to make room at the front: after a shift of 1, an element from 0
// to 2 runs from 1 to 3. _lastInsert moves along so that Join keeps its partner.
void Sequence::Shift(float by) {
  for (auto& item : _items) {
    item->_sequencedPosition += by;
    item->_sequencedEndPosition += by;
  }
  _lastInsert += by;
  _duration += by;
}

bool Sequence::Startup() {
  // Elements in time order; those at one time keep the order they were placed in.
  std::stable_sort(_items.begin(), _items.end(), [](const Ref<Sequentiable>& a, const Ref<Sequentiable>& b) {
    return a->_sequencedPosition < b->_sequencedPosition;
  });
  return true;
}

// Turns time within a loop into a place on the timeline. In odd Yoyo loops it runs from _duration
// down to 0, so time going forwards can drive the elements backwards.
float Sequence::Mapped(int32_t loop, float inLoop) const {
  return (_loopType == LoopType::Yoyo && loop % 2 == 1) ? _duration - inLoop : inLoop;
}

void Sequence::Drive(float from, float to, UpdateMode mode) {
  // Without callbacks the order of events within the step does not show, so a single span is
  // enough.
  if (mode == UpdateMode::IgnoreCallbacks || from == to) {
    DriveSpan(from, to, mode);
    return;
  }
  // One long step is played as the steps between the times where something starts, ends or is called, so that
  // callbacks and completions come in time order.
  bool forward = to > from;
  std::vector<float> stops;
  auto consider = [&](float t) {
    // The ends are left out: from is already played, and to is added once after the sort.
    if (forward ? (t > from && t < to) : (t < from && t > to)) stops.push_back(t);
  };
  for (const auto& item : _items) {
    consider(item->_sequencedPosition);
    consider(item->_sequencedEndPosition);
  }
  if (forward) {
    std::sort(stops.begin(), stops.end());
  } else {
    std::sort(stops.begin(), stops.end(), std::greater<float>());
  }
  // Elements that share a time would otherwise produce spans of no length.
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  stops.push_back(to);
  Ref<Sequence> keep(this);
  float at = from;
  for (float stop : stops) {
    // A callback in the span before may have killed the sequence.
    if (!_active) return;
    DriveSpan(at, stop, mode);
    at = stop;
  }
}

// Plays one span over all elements. visit returns false only when the sequence has died, which
// ends the walk.
void Sequence::DriveSpan(float from, float to, UpdateMode mode) {
  Ref<Sequence> keep(this);
  bool forward = to >= from;
  auto visit = [&](Sequentiable& item) -> bool {
    if (!_active) return false;
    float start = item._sequencedPosition;
    if (item._tweenType == TweenType::Callback) {
      if (mode == UpdateMode::IgnoreCallbacks || !item._onStart) return true;
      // The span excludes from and includes to, so with spans 0 to 1 and 1 to 2 a callback at 1
      // fires once, in the first. One at 0 would never be crossed that way, so leaving 0 forwards
      // fires it.
      bool crossed = forward ? ((from < start && start <= to) || (start == 0.0f && from == 0.0f && to > 0.0f))
                             : (to <= start && start < from);
      if (crossed) detail::CallCopy(item._onStart);
      return true;
    }
    auto& tween = static_cast<Tween&>(item);
    float end = item._sequencedEndPosition;
    if (forward) {
      // Skips a tween not yet reached, or one left behind and complete. One left behind but not
      // complete is still visited, so that it is brought to its end.
      if (to < start || (from > end && tween._startupDone && tween._isComplete)) return true;
    } else {
      // Going back, skips a tween that lies wholly ahead and is already at its start, and then one
      // whose end lies before the whole span.
      if (from < start && tween._fullPosition <= 0.0f) return true;
      if (to > end && from > end) return true;
    }
    float local = std::clamp(to - start, 0.0f, end - start);
    // A Goto is handed down as Update, because a nested tween of no length is moved to 0 and at 0
    // completes only under Update.
    UpdateMode nested = mode == UpdateMode::IgnoreCallbacks ? mode : UpdateMode::Update;
    // Going forwards, a complete tween is not written again, so it does not overwrite a later
    // tween of the same value.
    if (!tween._isComplete || local < tween._fullPosition || !forward) tween.MoveTo(local, nested);
    // A tween of no length counts as complete at 0 too, so going back clears the mark and lets it
    // complete again next time.
    if (!forward && local <= 0.0f) tween._isComplete = false;
    return true;
  };
  if (forward) {
    for (size_t i = 0; i < _items.size(); ++i)
      if (!visit(*_items[i])) return;
  } else {
    // Backwards the order is reversed, so where two tweens set the same value the earlier one
    // writes last and its value stands.
    for (size_t i = _items.size(); i-- > 0;)
      if (!visit(*_items[i])) return;
  }
}

void Sequence::Apply(float previous, UpdateMode mode) {
  if (!(_duration > 0.0f)) {
    Drive(0.0f, 0.0f, mode);
    // Callbacks at 0 of a sequence of no length fire once, as it completes.
    if (mode != UpdateMode::IgnoreCallbacks)
      for (auto& item : _items)
        if (_active && item->_tweenType == TweenType::Callback && item->_onStart) detail::CallCopy(item->_onStart);
    return;
  }
  int32_t fromLoop, toLoop;
  float fromIn, toIn;
  Split(previous, fromLoop, fromIn);
  Split(_fullPosition, toLoop, toIn);
  if (fromLoop == toLoop) {
    Drive(Mapped(fromLoop, fromIn), Mapped(toLoop, toIn), mode);
    return;
  }
  // A Yoyo loop ends where the next begins, so it needs no rewind; the other loop types do.
  bool restartLoops = _loopType != LoopType::Yoyo;
  // Finishes the old loop, plays the whole ones and enters the last. With a duration of 1 and
  // Restart, 0.8 to 2.3 plays 0.8 to 1, then 0 to 1, then 0 to 0.3, with a silent rewind before
  // each new loop.
  if (toLoop > fromLoop) {
    Drive(Mapped(fromLoop, fromIn), Mapped(fromLoop, _duration), mode);
    for (int32_t loop = fromLoop + 1; loop <= toLoop && _active; ++loop) {
      if (restartLoops) Drive(_duration, 0.0f, UpdateMode::IgnoreCallbacks);
      Drive(Mapped(loop, 0.0f), Mapped(loop, loop == toLoop ? toIn : _duration), mode);
    }
  } else {
    // The mirror of the forward case: back to the start of the old loop, then, unless Yoyo, a
    // silent move to the end before each earlier loop is played back.
    Drive(Mapped(fromLoop, fromIn), Mapped(fromLoop, 0.0f), mode);
    for (int32_t loop = fromLoop - 1; loop >= toLoop && _active; --loop) {
      if (restartLoops) Drive(0.0f, _duration, UpdateMode::IgnoreCallbacks);
      Drive(Mapped(loop, _duration), Mapped(loop, loop == toLoop ? toIn : 0.0f), mode);
    }
  }
}

void Sequence::ResetForReuse() {
  Tween::ResetForReuse();
  _items.clear();
  _lastInsert = 0.0f;
}

void Sequence::OnKilled() {
  // The list is moved out first, so an onKill of a nested tween finds the sequence already empty.
  std::vector<Ref<Sequentiable>> items = std::move(_items);
  _items.clear();
  for (auto& item : items) {
    // Callbacks are not Tween objects, so they must be passed over before the cast.
    if (item->_tweenType == TweenType::Callback) continue;
    auto& tween = static_cast<Tween&>(*item);
    // The tie is cut before the kill, so a nested tween's onKill does not see a dead parent.
    // MarkKilled is called directly because Kill refuses nested tweens.
    tween._sequenceParent = nullptr;
    if (tween._active) tween.MarkKilled();
  }
}

}  // namespace Tavork::Tweening
