// Armature instances: transform objects, bones and slots, the armature, its animation player and states, the
// clocks that advance them, event records, dispatchers and the runtime's global object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/skeleton/Data.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"

namespace Ossivars {

class Armature;
class ArmatureAnimation;
class AnimationState;
class Bone;
class Slot;
class WorldClock;
class EventObject;
class SkeletonRuntime;
class BaseFactory;

// What a clock advances.
class IAnimatable {
  DRUNE_INTERFACE("Ossivars", IAnimatable);

public:
  virtual ~IAnimatable() = default;
  virtual void AdvanceTime(float passedTime) = 0;
  virtual WorldClock* clock() const = 0;
  virtual void set_clock(WorldClock* value) = 0;
};

// A listener of armature events: (event type, record). Compared by identity of the shared callable.
using TarskEventListener = std::shared_ptr<const std::function<void(const std::string&, EventObject*)>>;

class IEventDispatcher {
  DRUNE_INTERFACE("Ossivars", IEventDispatcher);

public:
  virtual ~IEventDispatcher() = default;
  virtual bool HasTarskEventListener(const std::optional<std::string>& type) const = 0;
  virtual void DispatchTarskEvent(const std::optional<std::string>& type, EventObject* eventObject) = 0;
  virtual void AddTarskEventListener(const std::string& type, const TarskEventListener& listener) = 0;
  virtual void RemoveTarskEventListener(const std::string& type, const TarskEventListener& listener) = 0;
};

// What shows an armature: it owns the armature's life and receives its events.
class IArmatureProxy {
  DRUNE_INTERFACE("Ossivars", IArmatureProxy);

public:
  virtual ~IArmatureProxy() = default;
  virtual Armature* armature() const = 0;
  virtual ArmatureAnimation* animation() const = 0;
  virtual void TarskInit(Armature* armature) = 0;
  virtual void TarskClear() = 0;
  virtual void TarskUpdate() = 0;
  virtual void Dispose(bool disposeProxy) = 0;
};

class EventObject : public BaseObject {
  DRUNE_CLASS("Ossivars", EventObject, BaseObject);

public:
  static constexpr const char* START = "start";
  static constexpr const char* LOOP_COMPLETE = "loopComplete";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* FADE_IN = "fadeIn";
  static constexpr const char* FADE_IN_COMPLETE = "fadeInComplete";
  static constexpr const char* FADE_OUT = "fadeOut";
  static constexpr const char* FADE_OUT_COMPLETE = "fadeOutComplete";
  static constexpr const char* FRAME_EVENT = "frameEvent";
  static constexpr const char* SOUND_EVENT = "soundEvent";
  // Fills the record from a frame or sound action of the armature.
  static void ActionDataToInstance(ActionData* data, EventObject* instance, Armature* armature);

  float time = 0.0f;
  std::optional<std::string> type;
  std::optional<std::string> name;
  System::Ref<Armature> armature;
  System::Ref<Bone> bone;
  System::Ref<Slot> slot;
  System::Ref<AnimationState> animationState;
  System::Ref<ActionData> actionData;
  System::Ref<UserData> data;

  void ReturnToPool() override;

private:
  friend class SkeletonRuntime;
  // The runtime whose buffer holds the record, so that it is buffered once without a search of the buffer.
  SkeletonRuntime* _bufferedIn = nullptr;
};

// Advances what it holds by a passed time times its time scale; a clock can hold other clocks.
class WorldClock : public System::Object, public IAnimatable {
  DRUNE_CLASS("Ossivars", WorldClock, System::Object, IAnimatable);

public:
  explicit WorldClock(float time = 0.0f);
  ~WorldClock() override;
  float time = 0.0f;
  float timeScale = 1.0f;

  // A negative passed time advances by the frame's time since the last advance (0 for the first).
  void AdvanceTime(float passedTime) override;
  bool Contains(IAnimatable* value) const;
  // An object belongs to one clock at a time: adding moves it from its old clock.
  void Add(IAnimatable* value);
  void Remove(IAnimatable* value);
  void Clear();
  WorldClock* clock() const override { return _clock; }
  void set_clock(WorldClock* value) override;

private:
  friend class Armature;
  void Forget(IAnimatable* value);
  // Drops the slots emptied by removals; never while an advance walks the list.
  void Compact();
  struct Member {
    IAnimatable* animatable = nullptr;  // null once removed
    System::Ref<System::Object> held;
  };
  // In the order of adding; a member's slot index is kept in `_index` so that membership, removal and the
  // advance each take constant time per member.
  std::vector<Member> _members;
  std::unordered_map<IAnimatable*, size_t> _index;
  // What was removed during an advance stays alive until the advance ends.
  std::vector<System::Ref<System::Object>> _leftDuringAdvance;
  size_t _emptySlots = 0;
  int _advancing = 0;
  WorldClock* _clock = nullptr;
};

// The runtime's global object: process-wide switches, the shared clock, and the buffers worked off per step.
class SkeletonRuntime : public System::Object {
  DRUNE_CLASS("Ossivars", SkeletonRuntime, System::Object);

public:
  static inline bool yDown = true;
  static inline bool debug = false;
  static inline bool debugDraw = false;
  static constexpr const char* VERSION = "2.4.100";

  explicit SkeletonRuntime(IEventDispatcher* eventManager);
  ~SkeletonRuntime() override;
  WorldClock* clock() const { return _clock.get(); }
  IEventDispatcher* eventManager() const { return _eventManager; }
  // Returns buffered objects, dispatches buffered events (sound events also to the event manager), then
  // advances the clock: listeners run before the clock moves.
  void AdvanceTime(float passedTime);
  // Null is not buffered; an entry is buffered once.
  void BufferEvent(EventObject* value);
  void BufferObject(BaseObject* value);
  // Drops every buffered entry without dispatching (teardown).
  void ClearBuffers();

private:
  System::Ref<WorldClock> _clock;
  IEventDispatcher* _eventManager;
  std::vector<System::Ref<EventObject>> _events;
  std::vector<System::Ref<BaseObject>> _objects;
};

class TransformObject : public BaseObject {
  DRUNE_ABSTRACT_CLASS("Ossivars", TransformObject, BaseObject);

public:
  ~TransformObject() override = default;
  // Null outside an armature (and once the armature is disposed).
  Armature* armature() const { return _armature; }
  const System::Ref<Matrix> globalTransformMatrix;
  const System::Ref<ArmatureTransform> global;
  const System::Ref<ArmatureTransform> offset;
  System::Ref<ArmatureTransform> origin;
  System::Any userData;
  // Recomputes `global` from the matrix when the matrix changed since.
  void UpdateGlobalTransform();

protected:
  TransformObject();
  friend class Armature;
  Armature* _armature = nullptr;
  bool _globalDirty = false;
};

class Bone : public TransformObject {
  DRUNE_CLASS("Ossivars", Bone, TransformObject);

public:
  Bone() = default;
  BoneData* boneData() const { return _boneData.get(); }
  bool visible() const { return _visible; }
  void set_visible(bool value);
  // The description's name; NullReferenceException without one.
  const std::optional<std::string>& name() const;
  Bone* parent() const { return _parent.get(); }
  void InvalidUpdate() { _transformDirty = true; }
  // True when `value` lies below this bone.
  bool Contains(const Bone* value) const;

private:
  friend class Armature;
  friend class ArmatureAnimation;
  void UpdateTransform(bool yDown, bool flipX, bool flipY);
  System::Ref<BoneData> _boneData;
  System::Ref<Bone> _parent;
  // The armature's update pass that last recomputed the bone (what is below it follows in that pass).
  uint64_t _updatedPass = 0;
  // A bone starts hidden; an armature shows the bones it builds when it adds them.
  bool _visible = false;
  bool _transformDirty = true;
};

class DeformVertices : public BaseObject {
  DRUNE_CLASS("Ossivars", DeformVertices, BaseObject);

public:
  std::vector<float> vertices;
};

// A slot of a built armature; the engine factory makes the concrete kind that shows it.
class Slot : public TransformObject {
  DRUNE_ABSTRACT_CLASS("Ossivars", Slot, TransformObject);

public:
  bool visible() const { return _visible; }
  void set_visible(bool value);
  int32_t displayIndex() const { return _displayIndex; }
  void set_displayIndex(int32_t value);
  const std::optional<std::string>& name() const;
  SlotData* slotData() const { return _slotData.get(); }
  BoundingBoxData* boundingBoxData() const;
  System::Any rawDisplay() const { return System::Any(_rawDisplay); }
  System::Any meshDisplay() const { return System::Any(_meshDisplay); }
  // The shown display: the slot's scene object, a child armature, or null.
  System::Any display() const;
  void set_display(const System::Any& value);
  Armature* childArmature() const { return _childArmature.get(); }
  void set_childArmature(Armature* value);
  Bone* parent() const { return _parent.get(); }
  std::optional<std::string> displayController;
  System::Ref<DeformVertices> _deformVertices;

  void UpdateTransformAndMatrix();
  // Against the current bounding box, in armature space.
  bool ContainsPoint(float x, float y);
  int32_t IntersectsSegment(float xA, float yA, float xB, float yB, Point* intersectionPointA,
                            Point* intersectionPointB, Point* normalRadians);
  void InvalidUpdate() { _transformDirty = true; }

  DisplayData* currentDisplayData() const;
  const ColorTransform& colorTransform() const { return *_color; }
  float zSpace = 0.0f;

protected:
  Slot();
  // Shows the current display (or none) with the slot's transform and colour.
  virtual void UpdateDisplay() = 0;
  virtual void OnDetach() {}

  friend class Armature;
  friend class ArmatureAnimation;
  friend class Bone;
  friend class BaseFactory;
  System::Ref<SlotData> _slotData;
  System::Ref<Bone> _parent;
  std::vector<System::Ref<DisplayData>> _displayDatas;
  System::Ref<System::Object> _rawDisplay;
  System::Ref<System::Object> _meshDisplay;
  System::Ref<Armature> _childArmature;
  System::Ref<ColorTransform> _color;
  int32_t _displayIndex = 0;
  int32_t _drawOrder = 0;
  bool _visible = true;
  bool _transformDirty = true;
  bool _displayDirty = true;
  // The matrix of the slot's own pose (its display's transform and its offset) and the pose it was made from,
  // a display's pose seldom changing while its bone moves every frame.
  bool _localKnown = false;
  float _localPose[6] = {};
  float _localMatrix[4] = {};
};

class AnimationState : public BaseObject {
  DRUNE_CLASS("Ossivars", AnimationState, BaseObject);

public:
  AnimationState() = default;
  bool isFadeIn() const { return _fadeState < 0; }
  bool isFadeOut() const { return _fadeState > 0; }
  bool isFadeComplete() const { return _fadeState == 0; }
  bool isPlaying() const { return _playing && !isCompleted(); }
  bool isCompleted() const { return _completed; }
  int32_t currentPlayTimes() const { return _currentPlayTimes; }
  float totalTime() const { return _animationData ? _animationData->duration : 0.0f; }
  float currentTime() const { return _currentTime; }
  void set_currentTime(float value);

  bool actionEnabled = true;
  bool additiveBlending = false;
  bool displayControl = true;
  bool resetToPose = true;
  int32_t playTimes = 1;
  int32_t layer = 0;
  float timeScale = 1.0f;
  float weight = 1.0f;
  float autoFadeOutTime = -1.0f;
  float fadeTotalTime = 0.0f;
  std::optional<std::string> name;
  std::optional<std::string> group;
  System::Ref<AnimationData> _animationData;
  System::Ref<AnimationState> _parent;

  void Play() { _playing = true; }
  void Stop() { _playing = false; }
  void FadeOut(float fadeOutTime, bool pausePlayhead = true);
  bool ContainsBoneMask(const std::optional<std::string>& boneName) const;
  void AddBoneMask(const std::optional<std::string>& boneName, bool recursive = true);
  void RemoveBoneMask(const std::optional<std::string>& boneName, bool recursive = true);
  void RemoveAllBoneMask() {
    _boneMask.clear();
    ++_maskVersion;
  }

  // The state's share of the pose: weight times fade progress.
  float blendWeight() const { return weight * _fadeProgress; }

private:
  friend class ArmatureAnimation;
  void Init(Armature* armature, AnimationData* data, float fadeInTime);
  // Moves the fade and playhead; buffers the events passed on the way.
  void Advance(float passedTime);
  void Emit(const char* type, ActionData* action = nullptr);
  bool Affects(const std::string& boneName) const { return _boneMask.empty() || _boneMask.count(boneName) > 0; }
  // Finds, once per armature structure, mask and animation, the timeline of each of the armature's bones and
  // slots (null: none, or the bone is masked out), so that blending a frame looks nothing up by name.
  void ResolveTracks();
  Armature* _armature = nullptr;
  std::set<std::string> _boneMask;
  uint32_t _maskVersion = 0;
  std::vector<const std::vector<BoneFrame>*> _boneTracks;
  std::vector<const std::vector<SlotFrame>*> _slotTracks;
  const Armature* _tracksArmature = nullptr;
  const AnimationData* _tracksData = nullptr;
  uint32_t _tracksStructure = 0;
  uint32_t _tracksMask = 0;
  float _time = 0.0f;
  float _currentTime = 0.0f;
  float _fadeTime = 0.0f;
  float _fadeProgress = 0.0f;
  float _fadeFrom = 0.0f;
  int32_t _fadeState = -1;
  int32_t _currentPlayTimes = 0;
  bool _playing = true;
  bool _completed = false;
  bool _started = false;
  bool _fadeEventSent = false;
  bool _pausePlayhead = false;
  bool _seeked = true;
};

enum class AnimationFadeOutMode : int32_t {
  None = 0, SameLayer = 1, SameGroup = 2, SameLayerAndGroup = 3, All = 4, Single = 5
};
DRUNE_ENUM("Ossivars", AnimationFadeOutMode);

class ArmatureAnimation : public BaseObject {
  DRUNE_CLASS("Ossivars", ArmatureAnimation, BaseObject);

public:
  ArmatureAnimation();
  bool isPlaying() const;
  bool isCompleted() const;
  const std::optional<std::string>& lastAnimationName() const { return _lastAnimationName; }
  std::vector<std::string> animationNames() const;
  AnimationConfig* animationConfig() const { return _animationConfig.get(); }
  AnimationState* lastAnimationState() const { return _lastAnimationState.get(); }
  float timeScale = 1.0f;

  void Reset();
  // Null stops every state.
  void Stop(const std::optional<std::string>& animationName);
  System::Ref<AnimationState> PlayConfig(AnimationConfig* animationConfig);
  // Play counts: -1 the data's, 0 for ever. A null name plays the last (else the default) animation.
  System::Ref<AnimationState> Play(const std::optional<std::string>& animationName = std::nullopt,
                                   int32_t playTimes = -1);
  System::Ref<AnimationState> FadeIn(const std::optional<std::string>& animationName, float fadeInTime = -1.0f,
                                     int32_t playTimes = -1, int32_t layer = 0,
                                     const std::optional<std::string>& group = std::nullopt,
                                     AnimationFadeOutMode fadeOutMode = AnimationFadeOutMode::SameLayerAndGroup);
  System::Ref<AnimationState> GotoAndPlayByTime(const std::optional<std::string>& animationName, float time = 0.0f,
                                                int32_t playTimes = -1);
  System::Ref<AnimationState> GotoAndPlayByFrame(const std::optional<std::string>& animationName, uint32_t frame = 0,
                                                 int32_t playTimes = -1);
  System::Ref<AnimationState> GotoAndPlayByProgress(const std::optional<std::string>& animationName,
                                                    float progress = 0.0f, int32_t playTimes = -1);
  System::Ref<AnimationState> GotoAndStopByTime(const std::optional<std::string>& animationName, float time = 0.0f);
  System::Ref<AnimationState> GotoAndStopByFrame(const std::optional<std::string>& animationName, uint32_t frame = 0);
  System::Ref<AnimationState> GotoAndStopByProgress(const std::optional<std::string>& animationName,
                                                    float progress = 0.0f);
  System::Ref<AnimationState> GetState(const std::optional<std::string>& animationName) const;
  bool HasAnimation(const std::optional<std::string>& animationName) const;
  std::vector<System::Ref<AnimationState>> GetStates() const { return _states; }

  std::map<std::string, System::Ref<AnimationData>> animations;

private:
  friend class Armature;
  void Init(Armature* armature);
  void AdvanceTime(float passedTime);
  // Writes the blended pose into bone offsets and slot displays.
  void Blend();
  Armature* _armature = nullptr;
  std::vector<System::Ref<AnimationState>> _states;
  System::Ref<AnimationState> _lastAnimationState;
  std::optional<std::string> _lastAnimationName;
  System::Ref<AnimationConfig> _animationConfig;
};

class Armature : public BaseObject, public IAnimatable {
  DRUNE_CLASS("Ossivars", Armature, BaseObject, IAnimatable);

public:
  Armature();
  ~Armature() override;

  bool flipX() const { return _flipX; }
  void set_flipX(bool value);
  bool flipY() const { return _flipY; }
  void set_flipY(bool value);
  uint32_t cacheFrameRate() const { return _cacheFrameRate; }
  void set_cacheFrameRate(uint32_t value);
  std::optional<std::string> name() const;
  ArmatureData* armatureData() const { return _armatureData.get(); }
  ArmatureAnimation* animation() const { return _animation.get(); }
  IArmatureProxy* proxy() const { return _proxy; }
  // The proxy, when it dispatches events.
  IEventDispatcher* eventDispatcher() const { return dynamic_cast<IEventDispatcher*>(_proxy); }
  System::Any display() const { return _display; }
  System::Any replacedTexture() const { return _replacedTexture; }
  void set_replacedTexture(const System::Any& value) { _replacedTexture = value; }
  WorldClock* clock() const override { return _clock; }
  void set_clock(WorldClock* value) override;
  Slot* parent() const { return _parent; }

  bool inheritAnimation = true;
  System::Any userData;
  System::Ref<ArmatureData> _armatureData;

  // Bones and slots stay valid for their holders, detached from the armature.
  void Dispose();
  void AdvanceTime(float passedTime) override;
  // A null name marks every bone.
  void InvalidUpdate(const std::optional<std::string>& boneName = std::nullopt, bool updateSlot = false);
  // The topmost slot (last in draw order) whose bounding box holds the point; null when none.
  Slot* ContainsPoint(float x, float y);
  Slot* IntersectsSegment(float xA, float yA, float xB, float yB, Point* intersectionPointA = nullptr,
                          Point* intersectionPointB = nullptr, Point* normalRadians = nullptr);
  Bone* GetBone(const std::optional<std::string>& name) const;
  Bone* GetBoneByDisplay(const System::Any& display) const;
  Slot* GetSlot(const std::optional<std::string>& name) const;
  Slot* GetSlotByDisplay(const System::Any& display) const;
  std::vector<System::Ref<Bone>> GetBones() const { return _bones; }
  std::vector<System::Ref<Slot>> GetSlots() const { return _slots; }
  // Slots in draw order (lowest first); kept until the slots change, and valid until then.
  const std::vector<Slot*>& DrawOrder() const;
  // True once after each change of the draw order (and at first): a proxy applies the order to its displays then.
  bool TakeDrawOrderChange() {
    if (_appliedDrawOrder == _structure) return false;
    _appliedDrawOrder = _structure;
    return true;
  }

  // Builds from the description (used by the factories).
  void Init(ArmatureData* data, IArmatureProxy* proxy, System::Any display, SkeletonRuntime* runtime);
  void AddBone(System::Ref<Bone> bone, BoneData* data);
  void AddSlot(System::Ref<Slot> slot, SlotData* data, std::vector<System::Ref<DisplayData>> displays);
  SkeletonRuntime* runtime() const { return _runtime; }
  void SetParentSlot(Slot* slot) { _parent = slot; }
  // Recomputes dirty transforms and shows the slots (also run by AdvanceTime).
  void Update();
  bool disposed() const { return _disposed; }

private:
  friend class AnimationState;
  friend class ArmatureAnimation;
  std::vector<System::Ref<Bone>> _bones;
  std::vector<System::Ref<Slot>> _slots;
  // Counts changes of the bone and slot lists (the animation states' timeline lookups follow it).
  uint32_t _structure = 0;
  // The draw order and the structure it was sorted for, and the structure whose order the proxy last applied.
  mutable std::vector<Slot*> _drawOrder;
  mutable uint32_t _drawOrderStructure = UINT32_MAX;
  uint32_t _appliedDrawOrder = UINT32_MAX;
  uint64_t _updatePass = 0;
  System::Ref<ArmatureAnimation> _animation;
  IArmatureProxy* _proxy = nullptr;
  System::Any _display;
  System::Any _replacedTexture;
  WorldClock* _clock = nullptr;
  Slot* _parent = nullptr;
  SkeletonRuntime* _runtime = nullptr;
  uint32_t _cacheFrameRate = 0;
  bool _flipX = false;
  bool _flipY = false;
  bool _disposed = false;
  bool _lastYDown = true;
};

}  // namespace Ossivars
