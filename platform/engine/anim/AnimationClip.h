// Animation clips: curves of linear keys on a child path's local position, scale, Euler angles or active flag,
// events that call methods by name, and the clip format's reader (docs/formats.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;

enum class WrapMode : int32_t { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
DRUNE_ENUM("HalvaneEngine", WrapMode);

// A method called by name on the animated object's behaviours when the clip passes its time.
class AnimationEvent final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", AnimationEvent, System::Object);

public:
  AnimationEvent() = default;
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int32_t intParameter = 0;
};

class AnimationClip final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", AnimationClip, EngineObject);

public:
  // What a curve moves.
  enum class Channel { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, EulerX, EulerY, EulerZ, Active };
  struct Curve {
    std::string path;
    const System::Type* type = nullptr;
    std::string propertyName;
    Channel channel = Channel::PositionX;
    System::Ref<AnimationCurve> curve;
  };

  AnimationClip() = default;
  // An empty clip of a fixed length (the least clip a controller state names).
  AnimationClip(std::string name, float length);

  // Reads the clip format; FormatException with the reason (and the place) on bad data.
  static System::Ref<AnimationClip> FromJson(std::string name, std::string_view json);

  std::vector<System::Ref<AnimationEvent>> events() const { return _events; }
  void set_events(const std::vector<System::Ref<AnimationEvent>>& value);
  // The given length, else the time of the last key or event.
  float length() const;
  float frameRate() const { return _frameRate; }
  void set_frameRate(float value) { _frameRate = value; }
  WrapMode wrapMode() const { return _wrapMode; }
  void set_wrapMode(WrapMode value) { _wrapMode = value; }
  Bounds localBounds() const { return _localBounds; }
  void set_localBounds(const Bounds& value) { _localBounds = value; }
  bool legacy() const { return _legacy; }
  void set_legacy(bool value) { _legacy = value; }
  bool humanMotion() const { return false; }
  bool empty() const { return _curves.empty(); }
  bool hasGenericRootTransform() const { return false; }
  bool hasMotionFloatCurves() const { return false; }
  bool hasMotionCurves() const { return false; }
  bool hasRootCurves() const { return false; }

  // Sorted into place by time; null is ignored.
  void AddEvent(AnimationEvent* evt);
  // Poses the object (and the children its curves name) as the clip is at `time` seconds, by its wrap mode.
  void SampleAnimation(SceneObject* go, float time) const;
  // A property this stand-in does not animate is refused with ArgumentException; a null curve removes the
  // curve of that path and property.
  void SetCurve(const std::optional<std::string>& relativePath, const System::Type* type,
                const std::optional<std::string>& propertyName, AnimationCurve* curve);
  void EnsureQuaternionContinuity() {}
  void ClearCurves() { _curves.clear(); }

  const std::vector<Curve>& curves() const { return _curves; }
  // Time in the clip for `time` seconds of play under `mode` (Default: the clip's own mode).
  float WrapTime(float time, WrapMode mode = WrapMode::Default) const;
  // Calls, on `go`, the events whose time lies in (from, to] of clip time; a span that wrapped (to < from, for
  // looping play) covers (from, length] and [0, to].
  void FireEvents(SceneObject* go, float from, float to) const;

protected:
  System::Ref<EngineObject> CloneAsset() const override;

private:
  std::vector<System::Ref<AnimationEvent>> _events;
  std::vector<Curve> _curves;
  std::optional<float> _length;
  float _frameRate = 60;
  WrapMode _wrapMode = WrapMode::Default;
  Bounds _localBounds;
  bool _legacy = false;
};

}  // namespace HalvaneEngine
