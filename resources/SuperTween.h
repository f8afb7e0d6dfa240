// The host components' float tweens, delayed calls and next-frame calls, run by one hidden component.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/MethodCallback.h"

namespace superTween {

using Setter = MethodCallback<void(float)>;
using Action = MethodCallback<void()>;

class SuperTweenUnit final : public System::Object {
  DRUNE_CLASS("superTween", SuperTweenUnit, System::Object);

public:
  int32_t index = 0;
  std::optional<std::string> tag;
  float startValue = 0;
  float endValue = 0;
  float time = 0;
  float startTime = 0;
  Action endCallBack;
  Setter dele;
  bool isFixed = false;
  bool isRemoved = false;
};

// Setters and end callbacks run unguarded from Update: an exception leaves the update (the frame logs it).
// Every operation and the update hold one re-entrant lock, so those callbacks may call the runner again.
class SuperTweenScript final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superTween", SuperTweenScript, HalvaneEngine::FrameBehaviour);

public:
  int32_t To(float _startValue, float _endValue, float _time, Setter _delegate, Action _endCallBack,
             bool isFixed = false);
  int32_t DelayCall(float _time, Action _endCallBack, bool isFixed = false);
  int32_t NextFrameCall(Action _endCallBack);
  void SetTag(int32_t _index, std::string _tag);
  void Remove(int32_t _index, bool _toEnd = false);
  void RemoveAll(bool _toEnd);
  void RemoveWithTag(std::string_view _tag, bool _toEnd);

  void Update() override;

  // The number of running units.
  size_t Count() const;

private:
  static float Now(bool isFixed);
  // Forgets `unit` as its setter's running tween (a newer tween of the same setter stays).
  void ForgetSetter(const SuperTweenUnit& unit);
  static void Finish(SuperTweenUnit& unit, bool toEnd);

  using Table = std::map<int32_t, System::Ref<SuperTweenUnit>>;
  using SetterTable = std::unordered_map<Setter, System::Ref<SuperTweenUnit>, Setter::Hasher>;
  mutable std::recursive_mutex _lock;
  Table dic;
  SetterTable toDic;
  int32_t index = 0;
  std::vector<System::Ref<SuperTweenUnit>> endList;
  std::vector<std::pair<System::Ref<SuperTweenUnit>, float>> toList;
};

class SuperTween final : public System::Object {
  DRUNE_CLASS("superTween", SuperTween, System::Object);

public:
  // Made on first use, with the scene object "SuperTweenGameObject" kept across scene loads.
  static SuperTween* Instance();
  // For tests: the next Instance makes a new runner (the old hidden object is left to the engine).
  static void ResetStatics();

  int32_t To(float _startValue, float _endValue, float _time, Setter _delegate, Action _endCallBack,
             bool isFixed = false) {
    return script->To(_startValue, _endValue, _time, std::move(_delegate), std::move(_endCallBack), isFixed);
  }
  int32_t DelayCall(float _time, Action _endCallBack, bool isFixed = false) {
    return script->DelayCall(_time, std::move(_endCallBack), isFixed);
  }
  int32_t NextFrameCall(Action _endCallBack) { return script->NextFrameCall(std::move(_endCallBack)); }
  void SetTag(int32_t _index, std::string _tag) { script->SetTag(_index, std::move(_tag)); }
  void Remove(int32_t _index, bool _toEnd = false) { script->Remove(_index, _toEnd); }
  void RemoveAll(bool _toEnd) { script->RemoveAll(_toEnd); }
  void RemoveWithTag(std::string_view _tag, bool _toEnd) { script->RemoveWithTag(_tag, _toEnd); }

  System::Ref<HalvaneEngine::SceneObject> go;
  System::Ref<SuperTweenScript> script;

private:
  static System::Ref<SuperTween> _Instance;
};

}  // namespace superTween
