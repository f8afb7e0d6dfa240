// Keyframes and the curve through them: the values over time that clips and particle systems evaluate.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

struct Keyframe {
  DRUNE_STRUCT("HalvaneEngine", Keyframe);
  float time = 0;
  float value = 0;
  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  bool operator==(const Keyframe& o) const { return time == o.time && value == o.value; }
  int32_t GetHashCode() const;
};

// Keys in time order, evaluated linearly between them and held beyond the ends.
class AnimationCurve final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", AnimationCurve, System::Object);

public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static System::Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  const std::vector<Keyframe>& keys() const { return _keys; }
  void set_keys(std::vector<Keyframe> keys);
  int32_t length() const { return static_cast<int32_t>(_keys.size()); }
  // Keeps the keys sorted; a key at a time that has one already replaces it. The index of the key.
  int32_t AddKey(float time, float value);
  float Evaluate(float time) const;

private:
  std::vector<Keyframe> _keys;
};

}  // namespace HalvaneEngine
