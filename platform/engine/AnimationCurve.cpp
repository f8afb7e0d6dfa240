// Keyframes and the curve through them.
#include "platform/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

int32_t Keyframe::GetHashCode() const { return System::HashCombine(System::FloatHash(time), System::FloatHash(value)); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

System::Ref<AnimationCurve> AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return System::MakeRef<AnimationCurve>(std::vector<Keyframe>{{timeStart, valueStart}, {timeEnd, valueEnd}});
}

// Going through AddKey puts keys given in any order into time order, and the last of several at
// one time wins: (2, 5), (1, 3), (2, 7) become (1, 3), (2, 7).
void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
  _keys.clear();
  for (const Keyframe& k : keys) AddKey(k.time, k.value);
}

int32_t AnimationCurve::AddKey(float time, float value) {
  // A NaN time would break the ordering lower_bound relies on, and an infinite one the division in
  // Evaluate. Such a key is dropped, and -1 is no index.
  if (!std::isfinite(time)) return -1;
  auto it = std::lower_bound(_keys.begin(), _keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != _keys.end() && it->time == time) {
    it->value = value;
  } else {
    // Inserting may move the storage, so the iterator is taken anew before the index is computed
    // from it.
    it = _keys.insert(it, Keyframe(time, value));
  }
  return static_cast<int32_t>(it - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  // Written as a negation so that a NaN time also returns here; it would pass a plain <= test and
  // send upper_bound to the end.
  if (!(time > _keys.front().time)) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  auto it = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // The two end checks leave a time strictly inside the curve, so both b and the key before it
  // exist.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float span = b.time - a.time;
  // With keys (0, 10) and (4, 30), time 1 gives 10 + 20 * 0.25 = 15.
  return span > 0 ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

}  // namespace HalvaneEngine
