// Armatures and their parts: global transforms down the bone chain, slots following their bones, hit tests,
// clocks, event records and the runtime's buffered event dispatch.
#include "platform/skeleton/Armature.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"

namespace Ossivars {

using System::MakeRef;
using System::Ref;

namespace {
// Finds the counted object behind the interface, so that a clock can hold a reference to its
// member. The result is null for an animatable that is not a System::Object, and the clock then
// holds just the bare pointer.
System::Object* AsObject(IAnimatable* value) { return dynamic_cast<System::Object*>(value); }
}  // namespace

// ---- EventObject

void EventObject::ActionDataToInstance(ActionData* data, EventObject* instance, Armature* armature) {
  // Fills a record from an action. Bone and slot are looked up by name in the given armature, so
  // they are its own parts. The time and the animation state are left to the caller, as
  // AnimationState::Emit does.
  if (data == nullptr || instance == nullptr) throw System::NullReferenceException();
  instance->type = data->type == ActionType::Sound ? SOUND_EVENT : FRAME_EVENT;
  instance->name = data->name;
  instance->armature = Ref<Armature>(armature);
  instance->actionData = Ref<ActionData>(data);
  instance->data = data->data;
  if (data->bone && armature != nullptr) instance->bone = Ref<Bone>(armature->GetBone(data->bone->name));
  if (data->slot && armature != nullptr) instance->slot = Ref<Slot>(armature->GetSlot(data->slot->name));
}

void EventObject::ReturnToPool() {
  // Records are never reused while someone may hold them; the runtime only lets go of its references.
}

// ---- WorldClock

WorldClock::WorldClock(float t) : time(t) {}

WorldClock::~WorldClock() {
  for (const Member& m : _members) {
    if (m.animatable != nullptr && m.animatable->clock() == this) m.animatable->set_clock(nullptr);
  }
}

// Scales the step, adds it to the clock's own time and passes it on to the members, which may be
// clocks themselves. NaN counts as 0, and a negative step asks for the engine's frame time
// instead.
void WorldClock::AdvanceTime(float passedTime) {
  if (passedTime != passedTime) passedTime = 0.0f;
  if (passedTime < 0.0f) passedTime = HalvaneEngine::Time::deltaTime();
  passedTime *= timeScale;
  time += passedTime;
  // Members may leave or join while advancing: removal empties a slot (skipped from then on), joining appends
  // past the count taken here, so a member that joins waits for the next advance. The clock itself stays alive.
  Ref<System::Object> keep(this);
  ++_advancing;
  // Runs even if a member throws, and before keep is released, so the clock still exists. Just the
  // outermost of nested advances compacts the list and drops the members that left.
  struct Done {
    WorldClock& clock;
    ~Done() {
      if (--clock._advancing == 0) {
        clock.Compact();
        clock._leftDuringAdvance.clear();
      }
    }
  } done{*this};
  const size_t count = _members.size();
  for (size_t i = 0; i < count; ++i) {
    IAnimatable* a = _members[i].animatable;
    if (a != nullptr) a->AdvanceTime(passedTime);
  }
}

bool WorldClock::Contains(IAnimatable* value) const { return value != nullptr && _index.count(value) != 0; }

// Adding a member twice changes nothing, and a clock that already holds this one, directly or
// further up, is refused, since advancing would then go round in circles. The member is listed
// before set_clock is called: its set_clock then finds it through Contains and does not add it
// again.
void WorldClock::Add(IAnimatable* value) {
  if (value == nullptr || Contains(value)) return;
  if (value == static_cast<IAnimatable*>(this)) throw System::ArgumentException("A clock cannot hold itself.");
  for (WorldClock* c = this; c != nullptr; c = c->_clock) {
    if (static_cast<IAnimatable*>(c) == value) throw System::ArgumentException("A clock cannot hold its own holder.");
  }
  _index.emplace(value, _members.size());
  _members.push_back(Member{value, Ref<System::Object>(AsObject(value))});
  value->set_clock(this);
}

// Takes a member off the list without touching its clock pointer, which is the caller's part. The
// slot is emptied rather than erased so the other indexes stay right. A member leaving during an
// advance is held until the advance ends, as its own code may be running. Otherwise compaction
// starts once over half is empty: 3 of 5, not 2.
void WorldClock::Forget(IAnimatable* value) {
  auto it = _index.find(value);
  if (it == _index.end()) return;
  Member& m = _members[it->second];
  _index.erase(it);
  Ref<System::Object> keep = std::move(m.held);
  m.animatable = nullptr;
  ++_emptySlots;
  if (_advancing > 0) {
    _leftDuringAdvance.push_back(std::move(keep));
  } else if (_emptySlots * 2 > _members.size()) {
    Compact();
  }
}

// Closes the gaps, keeps the members' order and corrects _index. From A, gap, C the last one moves
// from place 2 to 1.
void WorldClock::Compact() {
  if (_emptySlots == 0 || _advancing > 0) return;
  size_t to = 0;
  for (size_t from = 0; from < _members.size(); ++from) {
    if (_members[from].animatable == nullptr) continue;
    if (to != from) _members[to] = std::move(_members[from]);
    _index[_members[to].animatable] = to;
    ++to;
  }
  _members.resize(to);
  _emptySlots = 0;
}

// keep holds the member while the list lets go of it, because value is still used afterwards. The
// set_clock call leads back to Forget, which finds nothing and returns.
void WorldClock::Remove(IAnimatable* value) {
  if (!Contains(value)) return;
  Ref<System::Object> keep(AsObject(value));
  Forget(value);
  if (value->clock() == this) value->set_clock(nullptr);
}

void WorldClock::Clear() {
  std::vector<IAnimatable*> list;
  list.reserve(_index.size());
  for (const Member& m : _members)
    if (m.animatable != nullptr) list.push_back(m.animatable);
  for (IAnimatable* a : list) Remove(a);
}

// Leaves the old clock before joining the new one. keep guards against the old clock having held
// the last reference. _clock is set before Add, so the set_clock call inside Add returns at once.
void WorldClock::set_clock(WorldClock* value) {
  if (_clock == value) return;
  WorldClock* old = _clock;
  _clock = nullptr;
  Ref<WorldClock> keep(this);
  if (old != nullptr) old->Forget(this);
  _clock = value;
  if (value != nullptr && !value->Contains(this)) value->Add(this);
}

// ---- SkeletonRuntime

SkeletonRuntime::SkeletonRuntime(IEventDispatcher* eventManager)
    : _clock(MakeRef<WorldClock>()), _eventManager(eventManager) {}

SkeletonRuntime::~SkeletonRuntime() { ClearBuffers(); }

// Clears the marks as well as the lists, so that a record still held elsewhere does not point to
// this runtime and can be buffered again.
void SkeletonRuntime::ClearBuffers() {
  for (const auto& e : _events)
    if (e->_bufferedIn == this) e->_bufferedIn = nullptr;
  _events.clear();
  _objects.clear();
}

// The _bufferedIn mark catches a record that is already waiting, without a search through the
// list.
void SkeletonRuntime::BufferEvent(EventObject* value) {
  if (value == nullptr || value->_bufferedIn == this) return;
  value->_bufferedIn = this;
  _events.push_back(Ref<EventObject>(value));
}

void SkeletonRuntime::BufferObject(BaseObject* value) {
  if (value == nullptr) return;
  for (const auto& o : _objects) {
    if (o.get() == value) return;
  }
  _objects.push_back(Ref<BaseObject>(value));
}

// Returns the buffered objects, dispatches the waiting events, then advances the clock. Events
// sent by animations during that last step therefore reach their listeners on the next call. Both
// lists are taken out first, so that whatever is buffered meanwhile goes into fresh ones.
void SkeletonRuntime::AdvanceTime(float passedTime) {
  std::vector<Ref<BaseObject>> objects = std::move(_objects);
  _objects.clear();
  for (auto& o : objects) o->ReturnToPool();
  objects.clear();
  std::vector<Ref<EventObject>> events = std::move(_events);
  _events.clear();
  // Taken out together: one buffered again by a listener waits for the next advance.
  for (auto& e : events)
    if (e->_bufferedIn == this) e->_bufferedIn = nullptr;
  for (auto& e : events) {
    Armature* armature = e->armature.get();
    // A disposed armature has no data left, so its dispatcher is passed over; a sound event still
    // goes to the event manager below.
    if (armature != nullptr && armature->armatureData() != nullptr && armature->eventDispatcher() != nullptr) {
      armature->eventDispatcher()->DispatchTarskEvent(e->type, e.get());
    }
    if (e->type && *e->type == EventObject::SOUND_EVENT && _eventManager != nullptr) {
      _eventManager->DispatchTarskEvent(e->type, e.get());
    }
  }
  events.clear();
  _clock->AdvanceTime(passedTime);
}

// ---- TransformObject, Bone

TransformObject::TransformObject()
    : globalTransformMatrix(MakeRef<Matrix>()),
      global(MakeRef<ArmatureTransform>()),
      offset(MakeRef<ArmatureTransform>()),
      origin(MakeRef<ArmatureTransform>()) {}

void TransformObject::UpdateGlobalTransform() {
  if (!_globalDirty) return;
  _globalDirty = false;
  global->FromMatrix(globalTransformMatrix.get());
}

// Marks the slots directly on this bone, not those on bones below it; they are refreshed by the
// next Armature::Update. Changing the value on a bone without an armature throws.
void Bone::set_visible(bool value) {
  if (_visible == value) return;
  _visible = value;
  if (_armature == nullptr) throw System::NullReferenceException();
  for (const auto& slot : _armature->GetSlots()) {
    if (slot->parent() == this) slot->_displayDirty = true;
  }
}

const std::optional<std::string>& Bone::name() const {
  if (!_boneData) throw System::NullReferenceException();
  return _boneData->name;
}

bool Bone::Contains(const Bone* value) const {
  if (value == nullptr || value == this) return false;
  for (const Bone* b = value->_parent.get(); b != nullptr; b = b->_parent.get()) {
    if (b == this) return true;
  }
  return false;
}

namespace {

// A pose as plain values: the transform objects' arithmetic without making transform objects on the way.
struct Pose {
  float x = 0.0f, y = 0.0f, skew = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
};

// The linear part of a pose's matrix, as ArmatureTransform::ToMatrix makes it. Without skew (and off zero, whose
// sign the sum could change) the sum is the rotation itself, so its sine and cosine serve twice.
void PoseLinear(const Pose& p, float& a, float& b, float& c, float& d) {
  // A quarter turn with scaleX 2, scaleY 1 and no skew gives, up to rounding, a 0, b 2, c -1 and d
  // 0.
  const float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
  a = cr * p.scaleX;
  b = sr * p.scaleX;
  if (p.skew == 0.0f && p.rotation != 0.0f) {
    c = -sr * p.scaleY;
    d = cr * p.scaleY;
  } else {
    c = -std::sin(p.rotation + p.skew) * p.scaleY;
    d = std::cos(p.rotation + p.skew) * p.scaleY;
  }
}

void PoseMatrix(const Pose& p, Matrix& m) {
  PoseLinear(p, m.a, m.b, m.c, m.d);
  m.tx = p.x;
  m.ty = p.y;
}

void SetTransform(ArmatureTransform& t, const Pose& p) {
  t.x = p.x, t.y = p.y, t.skew = p.skew, t.rotation = p.rotation, t.scaleX = p.scaleX, t.scaleY = p.scaleY;
}

}  // namespace

// Computes the bone's global pose and matrix from its local pose and its parent's results, so the
// parent has to be settled first. Armature::Update sees to that by its order.
void Bone::UpdateTransform(bool yDown, bool flipX, bool flipY) {
  // The local pose: rest transform plus the animation's offset, mirrored into y-up space unless y points down.
  Pose local;
  local.x = origin->x + offset->x;
  local.y = origin->y + offset->y;
  local.rotation = origin->rotation + offset->rotation;
  local.skew = origin->skew + offset->skew;
  local.scaleX = origin->scaleX * offset->scaleX;
  local.scaleY = origin->scaleY * offset->scaleY;
  if (!yDown) {
    local.y = -local.y;
    local.rotation = -local.rotation;
    local.skew = -local.skew;
  }
  BoneData* data = _boneData.get();
  Bone* p = _parent.get();
  if (p == nullptr) {
    local.rotation = ArmatureTransform::NormalizeRadian(local.rotation);
    PoseMatrix(local, *globalTransformMatrix);
    SetTransform(*global, local);
    // The flip is applied to root bones alone; the bones below receive it through their parent's
    // matrix and pose.
    if (flipX || flipY) {
      Matrix flip;
      flip.a = flipX ? -1.0f : 1.0f;
      flip.d = flipY ? -1.0f : 1.0f;
      globalTransformMatrix->Concat(flip);
      // One mirror reverses the handedness, while two together make a half turn, so the sign
      // changes just when exactly one is set.
      if (flipX != flipY) global->scaleY = -global->scaleY;
      global->FromMatrix(globalTransformMatrix.get());
    }
  } else {
    const bool inT = data == nullptr || data->inheritTranslation;
    const bool inR = data == nullptr || data->inheritRotation;
    const bool inS = data == nullptr || data->inheritScale;
    const bool inF = data == nullptr || data->inheritReflection;
    const ArmatureTransform& pg = *p->global;
    Pose g;
    // Without inherited translation the bone still follows the parent's position, but not its turn
    // or scale. For a parent at (100, 0) turned a quarter and a local point (10, 0), the result is
    // about (100, 10) with it and (110, 0) without.
    if (inT) {
      p->globalTransformMatrix->TransformPoint(local.x, local.y, g.x, g.y);
    } else {
      g.x = pg.x + local.x;
      g.y = pg.y + local.y;
    }
    // The parent is mirrored when exactly one of its scales is negative. A bone that does not
    // inherit the reflection then turns the other way.
    const bool mirrored = pg.scaleX * pg.scaleY < 0.0f;
    float rotation = local.rotation, skew = local.skew;
    if (mirrored && !inF) rotation = -rotation, skew = -skew;
    g.rotation = ArmatureTransform::NormalizeRadian(inR ? rotation + pg.rotation : rotation);
    g.skew = inR ? skew + pg.skew : skew;
    g.scaleX = inS ? local.scaleX * pg.scaleX : local.scaleX;
    g.scaleY = inS ? local.scaleY * pg.scaleY : local.scaleY;
    // Without inherited scale the parent's sign is not multiplied in, so an inherited reflection
    // is put in by hand.
    if (!inS && mirrored && inF) g.scaleY = -g.scaleY;
    SetTransform(*global, g);
    PoseMatrix(g, *globalTransformMatrix);
  }
  _globalDirty = false;
  _transformDirty = false;
}

// ---- Slot

Slot::Slot() : _color(MakeRef<ColorTransform>()) {}

void Slot::set_visible(bool value) {
  if (_visible == value) return;
  _visible = value;
  _displayDirty = true;
  UpdateDisplay();
}

// Refreshes the display at once instead of waiting for Update. An index outside the list, such as
// -1, shows nothing, because currentDisplayData then returns null.
void Slot::set_displayIndex(int32_t value) {
  if (_displayIndex == value) return;
  _displayIndex = value;
  _displayDirty = true;
  UpdateDisplay();
}

const std::optional<std::string>& Slot::name() const {
  if (!_slotData) throw System::NullReferenceException();
  return _slotData->name;
}

DisplayData* Slot::currentDisplayData() const {
  if (_displayIndex < 0 || static_cast<size_t>(_displayIndex) >= _displayDatas.size()) return nullptr;
  return _displayDatas[static_cast<size_t>(_displayIndex)].get();
}

BoundingBoxData* Slot::boundingBoxData() const {
  DisplayData* d = currentDisplayData();
  return d != nullptr ? d->boundingBox.get() : nullptr;
}

System::Any Slot::display() const {
  DisplayData* d = currentDisplayData();
  if (d == nullptr) return System::Any();
  if (d->type == DisplayType::Armature) return _childArmature ? System::Any(_childArmature) : System::Any();
  return System::Any(_rawDisplay);
}

// An empty value hides the slot through index -1, and an armature becomes its child armature.
// Handing back the slot's own raw display while the slot is hidden brings back index 0.
void Slot::set_display(const System::Any& value) {
  System::Object* o = value.ObjectPtr();
  if (o == nullptr) {
    set_displayIndex(-1);
    return;
  }
  if (auto* a = dynamic_cast<Armature*>(o)) {
    set_childArmature(a);
    return;
  }
  if (o == _rawDisplay.get() && _displayIndex < 0) set_displayIndex(0);
}

void Slot::set_childArmature(Armature* value) {
  if (_childArmature.get() == value) return;
  if (_childArmature) _childArmature->SetParentSlot(nullptr);
  _childArmature = Ref<Armature>(value);
  if (value != nullptr) value->SetParentSlot(this);
  _displayDirty = true;
}

// Places the slot: its display's transform plus the offset's position, followed by the bone's
// global matrix. Without a display the local pose starts from rest. Without a parent bone nothing
// is computed. The hit tests call this too, so it does not rely on Update having run on the slot.
void Slot::UpdateTransformAndMatrix() {
  if (!_parent) return;
  DisplayData* d = currentDisplayData();
  const ArmatureTransform& bone = *_parent->global;
  const Matrix& m = *_parent->globalTransformMatrix;
  Pose local;
  if (d != nullptr) {
    if (d->transform == nullptr) throw System::NullReferenceException();
    const ArmatureTransform& t = *d->transform;
    local.x = t.x, local.y = t.y, local.skew = t.skew, local.rotation = t.rotation;
    local.scaleX = t.scaleX, local.scaleY = t.scaleY;
  }
  local.x += offset->x, local.y += offset->y;
  if (!SkeletonRuntime::yDown) local.y = -local.y, local.rotation = -local.rotation, local.skew = -local.skew;
  // The pose's matrix followed by the bone's (Matrix::Concat), its linear part kept while the pose stays.
  const float pose[6] = {local.x, local.y, local.skew, local.rotation, local.scaleX, local.scaleY};
  // Sine and cosine are computed again just when one of the six pose values differs from last
  // time, so a slot that merely follows its bone costs a few products.
  if (!_localKnown || !std::equal(pose, pose + 6, _localPose)) {
    PoseLinear(local, _localMatrix[0], _localMatrix[1], _localMatrix[2], _localMatrix[3]);
    std::copy(pose, pose + 6, _localPose);
    _localKnown = true;
  }
  const float la = _localMatrix[0], lb = _localMatrix[1], lc = _localMatrix[2], ld = _localMatrix[3];
  Matrix& out = *globalTransformMatrix;
  out.a = la * m.a + lb * m.c;
  out.b = la * m.b + lb * m.d;
  out.c = lc * m.a + ld * m.c;
  out.d = lc * m.b + ld * m.d;
  out.tx = local.x * m.a + local.y * m.c + m.tx;
  out.ty = local.x * m.b + local.y * m.d + m.ty;
  global->x = out.tx;
  global->y = out.ty;
  global->rotation = ArmatureTransform::NormalizeRadian(bone.rotation + local.rotation);
  global->skew = bone.skew + local.skew;
  global->scaleX = bone.scaleX * local.scaleX;
  global->scaleY = bone.scaleY * local.scaleY;
  _globalDirty = false;
  _transformDirty = false;
}

// Brings the point into the slot's own space with the inverse matrix, so the box can be tested
// unturned. For a slot at (100, 50) without rotation or scale, (110, 55) becomes (10, 5).
bool Slot::ContainsPoint(float x, float y) {
  BoundingBoxData* box = boundingBoxData();
  if (box == nullptr) return false;
  UpdateTransformAndMatrix();
  Matrix inv;
  inv.CopyFrom(*globalTransformMatrix);
  inv.Invert();
  float lx = 0, ly = 0;
  inv.TransformPoint(x, y, lx, ly);
  return box->ContainsPoint(lx, ly);
}

// Tests the segment in the slot's own space and brings the hit points back out. The normals are
// angles, which is why the slot's rotation is added to them. The three outputs may be null, and
// they stay untouched when there is no hit.
int32_t Slot::IntersectsSegment(float xA, float yA, float xB, float yB, Point* a, Point* b, Point* normals) {
  BoundingBoxData* box = boundingBoxData();
  if (box == nullptr) return 0;
  UpdateTransformAndMatrix();
  Matrix inv;
  inv.CopyFrom(*globalTransformMatrix);
  inv.Invert();
  float ax = 0, ay = 0, bx = 0, by = 0;
  inv.TransformPoint(xA, yA, ax, ay);
  inv.TransformPoint(xB, yB, bx, by);
  Point la, lb, ln;
  const int32_t count = box->IntersectsSegment(ax, ay, bx, by, &la, &lb, &ln);
  if (count == 0) return 0;
  const float rotation = global->rotation;
  if (a != nullptr) globalTransformMatrix->TransformPoint(la.x, la.y, a->x, a->y);
  if (b != nullptr) globalTransformMatrix->TransformPoint(lb.x, lb.y, b->x, b->y);
  if (normals != nullptr) normals->x = ln.x + rotation, normals->y = ln.y + rotation;
  return count;
}

// ---- Armature

Armature::Armature() : _animation(MakeRef<ArmatureAnimation>()) { _animation->Init(this); }

// Bones, slots and the player may be held elsewhere and outlive the armature, so their pointers
// back to it are cleared.
Armature::~Armature() {
  for (auto& b : _bones) b->_armature = nullptr;
  for (auto& s : _slots) {
    s->_armature = nullptr;
    s->OnDetach();
  }
  if (_animation) _animation->_armature = nullptr;
}

void Armature::Init(ArmatureData* data, IArmatureProxy* proxy, System::Any display, SkeletonRuntime* runtime) {
  _armatureData = Ref<ArmatureData>(data);
  _proxy = proxy;
  _display = std::move(display);
  _runtime = runtime;
  if (data != nullptr) {
    for (const auto& [n, a] : data->animations) _animation->animations[n] = a;
  }
}

// Parents must be added before their children: the parent is searched among the bones already
// here, and Update relies on that order. The raised _structure makes the states' track tables and
// the draw order be rebuilt. AddSlot likewise needs its bone to be present.
void Armature::AddBone(Ref<Bone> bone, BoneData* data) {
  bone->_armature = this;
  bone->_boneData = Ref<BoneData>(data);
  bone->_visible = true;
  if (data != nullptr) {
    bone->origin->CopyFrom(data->transform.get());
    if (data->parent) bone->_parent = Ref<Bone>(GetBone(data->parent->name));
  }
  _bones.push_back(std::move(bone));
  ++_structure;
}

void Armature::AddSlot(Ref<Slot> slot, SlotData* data, std::vector<Ref<DisplayData>> displays) {
  slot->_armature = this;
  slot->_slotData = Ref<SlotData>(data);
  slot->_displayDatas = std::move(displays);
  if (data != nullptr) {
    slot->_displayIndex = data->displayIndex;
    slot->_drawOrder = data->zOrder;
    if (data->color) slot->_color->CopyFrom(data->color.get());
    if (data->parent) slot->_parent = Ref<Bone>(GetBone(data->parent->name));
  }
  _slots.push_back(std::move(slot));
  ++_structure;
}

std::optional<std::string> Armature::name() const {
  return _armatureData ? _armatureData->name : std::nullopt;
}

void Armature::set_flipX(bool value) {
  if (_flipX == value) return;
  _flipX = value;
  InvalidUpdate(std::nullopt, true);
}

void Armature::set_flipY(bool value) {
  if (_flipY == value) return;
  _flipY = value;
  InvalidUpdate(std::nullopt, true);
}

void Armature::set_cacheFrameRate(uint32_t value) {
  if (_cacheFrameRate == value) return;
  _cacheFrameRate = value;
  if (_armatureData) _armatureData->CacheFrames(value);
}

// Works like WorldClock::set_clock and then passes the clock on to the child armatures. A child
// with a clock is advanced by it, which is why AdvanceTime steps just the children without one.
void Armature::set_clock(WorldClock* value) {
  if (_clock == value) return;
  Ref<Armature> keep(this);
  WorldClock* old = _clock;
  _clock = nullptr;
  if (old != nullptr) old->Forget(this);
  _clock = value;
  if (value != nullptr && !value->Contains(this)) value->Add(this);
  for (auto& s : _slots) {
    if (s->_childArmature) s->_childArmature->set_clock(value);
  }
}

// The order matters: the clock is left while the slots are still listed, so the children leave it
// too, and the player is reset before it loses its armature. _disposed is set first, so a call
// coming back in returns at once, and keep holds the armature until the end.
void Armature::Dispose() {
  if (_disposed) return;
  _disposed = true;
  Ref<Armature> keep(this);
  set_clock(nullptr);
  for (auto& b : _bones) b->_armature = nullptr;
  for (auto& s : _slots) {
    s->_armature = nullptr;
    s->OnDetach();
    if (s->_childArmature) s->_childArmature->Dispose();
  }
  _animation->Reset();
  _animation->_armature = nullptr;
  _bones.clear();
  _slots.clear();
  ++_structure;
  _proxy = nullptr;
  _display = System::Any();
  _armatureData = nullptr;
  _runtime = nullptr;
}

// The animation writes the bones' offsets first and Update then turns them into global transforms.
// Children follow last, when the slots that carry them are in place. NaN counts as 0.
void Armature::AdvanceTime(float passedTime) {
  if (_disposed) return;
  if (passedTime != passedTime) passedTime = 0.0f;
  if (_armatureData) _animation->AdvanceTime(passedTime);
  Update();
  for (auto& s : _slots) {
    if (s->_childArmature && s->_childArmature->clock() == nullptr) s->_childArmature->AdvanceTime(passedTime);
  }
}

void Armature::Update() {
  const bool yDown = SkeletonRuntime::yDown;
  if (yDown != _lastYDown) {
    _lastYDown = yDown;
    InvalidUpdate(std::nullopt, true);
  }
  // Bones are kept parents-first, so one pass settles every dirty chain: a bone below one this pass recomputed
  // is recomputed too.
  const uint64_t pass = ++_updatePass;
  for (auto& b : _bones) {
    // If a root is dirty in pass 7, it is stamped 7; its clean child sees that stamp, is
    // recomputed and stamped 7 as well, and so on down the chain.
    bool dirty = b->_transformDirty || (b->_parent && b->_parent->_updatedPass == pass);
    if (!dirty) continue;
    b->UpdateTransform(yDown, _flipX, _flipY);
    b->_updatedPass = pass;
  }
  for (auto& s : _slots) {
    if (s->_transformDirty || s->_displayDirty || (s->_parent && s->_parent->_updatedPass == pass)) {
      s->UpdateTransformAndMatrix();
      s->UpdateDisplay();
      s->_displayDirty = false;
    }
  }
  if (_proxy != nullptr) _proxy->TarskUpdate();
}

// Without a name the whole armature is marked. With one, just that bone and, on request, the slots
// directly on it are; the bones below follow through the pass stamp in Update.
void Armature::InvalidUpdate(const std::optional<std::string>& boneName, bool updateSlot) {
  for (auto& b : _bones) {
    if (!boneName || (b->_boneData && b->_boneData->name == boneName)) b->InvalidUpdate();
  }
  if (updateSlot) {
    for (auto& s : _slots) {
      if (!boneName || (s->_parent && s->_parent->_boneData && s->_parent->_boneData->name == boneName)) {
        s->InvalidUpdate();
        s->_displayDirty = true;
      }
    }
  }
}

// Slots of equal order stay in the order they were added. The pointers are borrowed from _slots
// and hold until the slots change.
const std::vector<Slot*>& Armature::DrawOrder() const {
  // A slot's place in the order is set as it is added, so the order changes only with the slots.
  if (_drawOrderStructure != _structure) {
    _drawOrder.clear();
    for (const auto& s : _slots) _drawOrder.push_back(s.get());
    std::stable_sort(_drawOrder.begin(), _drawOrder.end(),
                     [](Slot* a, Slot* b) { return a->_drawOrder < b->_drawOrder; });
    _drawOrderStructure = _structure;
  }
  return _drawOrder;
}

// Brings the transforms up to date, then goes from the front slot to the back, so the slot drawn
// last wins.
Slot* Armature::ContainsPoint(float x, float y) {
  Update();
  const std::vector<Slot*>& order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->visible() && (*it)->ContainsPoint(x, y)) return *it;
  }
  return nullptr;
}

// Returns the front slot that is hit, which need not be the one nearest to the segment's start.
Slot* Armature::IntersectsSegment(float xA, float yA, float xB, float yB, Point* a, Point* b, Point* normals) {
  Update();
  const std::vector<Slot*>& order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->visible() && (*it)->IntersectsSegment(xA, yA, xB, yB, a, b, normals) > 0) return *it;
  }
  return nullptr;
}

Bone* Armature::GetBone(const std::optional<std::string>& n) const {
  if (!n) return nullptr;
  for (const auto& b : _bones) {
    if (b->_boneData && b->_boneData->name == n) return b.get();
  }
  return nullptr;
}

Slot* Armature::GetSlot(const std::optional<std::string>& n) const {
  if (!n) return nullptr;
  for (const auto& s : _slots) {
    if (s->_slotData && s->_slotData->name == n) return s.get();
  }
  return nullptr;
}

// Compares by identity with the raw display, the mesh display and the child armature, whether or
// not that one is showing.
Slot* Armature::GetSlotByDisplay(const System::Any& display) const {
  System::Object* o = display.ObjectPtr();
  if (o == nullptr) return nullptr;
  for (const auto& s : _slots) {
    if (s->_rawDisplay.get() == o || s->_meshDisplay.get() == o || s->_childArmature.get() == o) return s.get();
  }
  return nullptr;
}

Bone* Armature::GetBoneByDisplay(const System::Any& display) const {
  Slot* s = GetSlotByDisplay(display);
  return s != nullptr ? s->parent() : nullptr;
}

}  // namespace Ossivars
