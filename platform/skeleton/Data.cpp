// Lookups, additions, bone sorting, the frame cache and bounding-box geometry of the skeletal descriptions.
#include "platform/skeleton/Data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/system/Exception.h"

namespace Ossivars {

using System::MakeRef;
using System::Ref;

// Builds and queries the in-memory description of a skeleton. The Add methods file descriptions by
// name; bones and slots also enter ordered lists, and SortBones rearranges the bone list once
// parents are linked. The Get methods read the same maps and answer an unknown name with null.
// Baked poses share one flat float array, which SetCacheFrame appends to and GetCacheFrame reads
// back by offset. The bounding-box tests stand apart: they use the box's own type, size and
// vertices and keep no state between calls.
BoneData::BoneData() : transform(MakeRef<ArmatureTransform>()) {}

// Built on the first call and shared afterwards, so writing to it changes the colour for its other
// holders too. Code that edits a colour takes its own from CreateColor, as ReadArmature does.
Ref<ColorTransform> SlotData::DEFAULT_COLOR() {
  static const Ref<ColorTransform> color = MakeRef<ColorTransform>();
  return color;
}

Ref<ColorTransform> SlotData::CreateColor() { return MakeRef<ColorTransform>(); }

namespace {

// Corners of the outline in the display's space, as x, y pairs.
std::vector<float> Outline(const BoundingBoxData& box) {
  if (box.type == BoundingBoxType::Polygon) return box.vertices;
  const float hw = box.width * 0.5f, hh = box.height * 0.5f;
  // The 32 points lie on the curve, so segments are tested against chords that run slightly inside
  // the true ellipse, which ContainsPoint tests exactly.
  if (box.type == BoundingBoxType::Ellipse) {
    std::vector<float> out;
    constexpr int steps = 32;
    for (int i = 0; i < steps; ++i) {
      const float angle = ArmatureTransform::PI_D * static_cast<float>(i) / steps;
      out.push_back(std::cos(angle) * hw);
      out.push_back(std::sin(angle) * hh);
    }
    return out;
  }
  // The winding matters to IntersectsSegment: in this order its normals point out of the box, for
  // example towards negative y on the edge at -hh.
  return {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
}

}  // namespace

bool BoundingBoxData::ContainsPoint(float x, float y) const {
  if (type == BoundingBoxType::Rectangle) {
    return std::fabs(x) <= width * 0.5f && std::fabs(y) <= height * 0.5f;
  }
  if (type == BoundingBoxType::Ellipse) {
    const float hw = width * 0.5f, hh = height * 0.5f;
    // A flat ellipse contains nothing; without this exit the next line would divide by zero.
    if (hw <= 0.0f || hh <= 0.0f) return false;
    return (x * x) / (hw * hw) + (y * y) / (hh * hh) <= 1.0f;
  }
  const size_t n = vertices.size() / 2;
  if (n < 3) return false;
  bool inside = false;
  // Even-odd rule: a ray towards positive x flips the flag at each edge it crosses. For the square
  // (0,0) (4,0) (4,4) (0,4) and the point (1,2), just the edge at x = 4 flips it, so the point is
  // inside. The first half of the condition also rules out yi == yj, which keeps the division
  // defined.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = vertices[i * 2], yi = vertices[i * 2 + 1];
    const float xj = vertices[j * 2], yj = vertices[j * 2 + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

int32_t BoundingBoxData::IntersectsSegment(float xA, float yA, float xB, float yB, Point* a, Point* b,
                                           Point* normals) const {
  const std::vector<float> outline = Outline(*this);
  const size_t n = outline.size() / 2;
  if (n < 2) return 0;
  // Both start outside the valid 0 to 1 range of t, so the first hit replaces both.
  float bestT = 2.0f, lastT = -1.0f;
  float bestX = 0, bestY = 0, lastX = 0, lastY = 0, bestNormal = 0, lastNormal = 0;
  int32_t count = 0;
  const float dx = xB - xA, dy = yB - yA;
  for (size_t i = 0; i < n; ++i) {
    const float x1 = outline[i * 2], y1 = outline[i * 2 + 1];
    const float x2 = outline[((i + 1) % n) * 2], y2 = outline[((i + 1) % n) * 2 + 1];
    const float ex = x2 - x1, ey = y2 - y1;
    const float denom = dx * ey - dy * ex;
    // Parallel edges are skipped, including one the segment runs along. A segment of zero length
    // gives zero here for all edges and so reports no hit.
    if (denom == 0.0f) continue;
    // Solves A + t * d = P1 + u * e by cross products: t is the place along the segment and u the
    // place along the edge, and both must lie in 0 to 1.
    const float t = ((x1 - xA) * ey - (y1 - yA) * ex) / denom;
    const float u = ((x1 - xA) * dy - (y1 - yA) * dx) / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) continue;
    ++count;
    const float hx = xA + dx * t, hy = yA + dy * t;
    const float normal = std::atan2(-ex, ey);
    if (t < bestT) bestT = t, bestX = hx, bestY = hy, bestNormal = normal;
    if (t > lastT) lastT = t, lastX = hx, lastY = hy, lastNormal = normal;
  }
  if (count == 0) return 0;
  // A concave polygon can be crossed more than twice; the result stays at 2 and the points are the
  // nearest to A and the farthest. With a single crossing both points receive the same hit. When
  // nothing is hit, the return above leaves the outputs untouched.
  const int32_t result = count >= 2 ? 2 : 1;
  if (a != nullptr) a->x = bestX, a->y = bestY;
  if (b != nullptr) b->x = lastX, b->y = lastY;
  if (normals != nullptr) normals->x = bestNormal, normals->y = lastNormal;
  return result;
}

DisplayData::DisplayData() : transform(MakeRef<ArmatureTransform>()) {}

const std::vector<Ref<DisplayData>>* SkinData::GetDisplays(const std::string& slotName) const {
  auto it = displays.find(slotName);
  return it == displays.end() ? nullptr : &it->second;
}

// Gives a borrowed pointer to the first display with this name; the skin's list keeps owning it.
DisplayData* SkinData::GetDisplay(const std::string& slotName, const std::string& displayName) const {
  const auto* list = GetDisplays(slotName);
  if (list == nullptr) return nullptr;
  for (const auto& d : *list) {
    if (d && d->name == displayName) return d.get();
  }
  return nullptr;
}

ArmatureData::ArmatureData() : aabb(MakeRef<Rectangle>()) {}

// Needs the parent links in place. For the file order C (child of B), B (child of A), A, the
// passes place A, then B, then C. A parent that is not in the list doesn't hold its child back.
// The guard stops the loop after size + 1 passes when a cycle prevents progress.
void ArmatureData::SortBones() {
  std::vector<Ref<BoneData>> sorted;
  std::set<BoneData*> placed;
  // Repeated passes keep file order among bones whose parents are placed.
  for (size_t guard = 0; sorted.size() < sortedBones.size() && guard <= sortedBones.size(); ++guard) {
    for (const auto& bone : sortedBones) {
      if (placed.count(bone.get())) continue;
      if (bone->parent && !placed.count(bone->parent.get())) {
        bool parentHere = std::any_of(sortedBones.begin(), sortedBones.end(),
                                      [&](const Ref<BoneData>& b) { return b.get() == bone->parent.get(); });
        if (parentHere) continue;
      }
      placed.insert(bone.get());
      sorted.push_back(bone);
    }
  }
  // A parent cycle leaves bones out of the passes above; they keep their order at the end.
  for (const auto& bone : sortedBones) {
    if (!placed.count(bone.get())) sorted.push_back(bone);
  }
  sortedBones = std::move(sorted);
}

void ArmatureData::CacheFrames(uint32_t rate) {
  // The first non-zero rate sticks; later calls are ignored.
  if (cacheFrameRate > 0) return;
  cacheFrameRate = rate;
}

int32_t ArmatureData::SetCacheFrame(Matrix* m, ArmatureTransform* t) {
  if (m == nullptr || t == nullptr) throw System::NullReferenceException();
  const int32_t offset = static_cast<int32_t>(_cachedFrames.size());
  // Ten floats per frame, in the order GetCacheFrame reads them, so offsets run 0, 10, 20. The
  // transform's x and y are not stored, because the matrix's tx and ty stand in for them on
  // reading.
  for (float v : {m->a, m->b, m->c, m->d, m->tx, m->ty, t->rotation, t->skew, t->scaleX, t->scaleY}) {
    _cachedFrames.push_back(v);
  }
  return offset;
}

void ArmatureData::GetCacheFrame(Matrix* m, ArmatureTransform* t, int32_t offset) {
  if (m == nullptr || t == nullptr) throw System::NullReferenceException();
  // The whole frame must fit: with 20 floats stored, offset 10 passes and 11 throws. Alignment is
  // not tested, so pass an offset that SetCacheFrame returned.
  if (offset < 0 || static_cast<size_t>(offset) + 10 > _cachedFrames.size()) {
    throw System::ArgumentOutOfRangeException("No cache frame at this offset.", "arrayOffset");
  }
  const float* f = _cachedFrames.data() + offset;
  m->a = f[0], m->b = f[1], m->c = f[2], m->d = f[3], m->tx = f[4], m->ty = f[5];
  t->x = m->tx, t->y = m->ty, t->rotation = f[6], t->skew = f[7], t->scaleX = f[8], t->scaleY = f[9];
}

namespace {
template <class T>
const std::string& NameOf(T* value) {
  // Runs before the maps are touched, so a null or nameless description leaves them unchanged.
  if (value == nullptr) throw System::NullReferenceException();
  if (!value->name) throw System::ArgumentException("The description has no name.");
  return *value->name;
}
template <class M>
auto Find(const M& map, const std::optional<std::string>& name) -> typename M::mapped_type {
  if (!name) return nullptr;
  auto it = map.find(*name);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

void ArmatureData::AddBone(BoneData* value) {
  const std::string& n = NameOf(value);
  // The first bone of a name wins and a repeat is dropped silently, which is why ReadArmature
  // looks for duplicates itself. New bones go to the end of the list, whatever their parent.
  if (bones.count(n)) return;
  bones[n] = Ref<BoneData>(value);
  sortedBones.push_back(Ref<BoneData>(value));
}

void ArmatureData::AddSlot(SlotData* value) {
  const std::string& n = NameOf(value);
  if (slots.count(n)) return;
  slots[n] = Ref<SlotData>(value);
  sortedSlots.push_back(Ref<SlotData>(value));
}

void ArmatureData::AddConstraint(ConstraintData* value) {
  if (value == nullptr) throw System::NullReferenceException();
  constraints[value->name] = Ref<ConstraintData>(value);
}

void ArmatureData::AddSkin(SkinData* value) {
  if (value == nullptr) throw System::NullReferenceException();
  skins[value->name] = Ref<SkinData>(value);
  // The first skin added serves as default until one named "default" arrives.
  if (!defaultSkin || value->name == "default") defaultSkin = Ref<SkinData>(value);
}

void ArmatureData::AddAnimation(AnimationData* value) {
  if (value == nullptr) throw System::NullReferenceException();
  // The list keeps the order of adding, which the map, sorted by name, does not; a replaced
  // animation is not listed twice.
  if (!animations.count(value->name)) animationNames.push_back(value->name);
  animations[value->name] = Ref<AnimationData>(value);
  value->parent = this;
  if (!defaultAnimation) defaultAnimation = Ref<AnimationData>(value);
}

Ref<BoneData> ArmatureData::GetBone(const std::optional<std::string>& n) const { return Find(bones, n); }
Ref<SlotData> ArmatureData::GetSlot(const std::optional<std::string>& n) const { return Find(slots, n); }
Ref<ConstraintData> ArmatureData::GetConstraint(const std::optional<std::string>& n) const {
  return Find(constraints, n);
}
Ref<SkinData> ArmatureData::GetSkin(const std::optional<std::string>& n) const { return Find(skins, n); }
Ref<AnimationData> ArmatureData::GetAnimation(const std::optional<std::string>& n) const {
  return Find(animations, n);
}

Ref<MeshDisplayData> ArmatureData::GetMesh(const std::optional<std::string>& skinName,
                                           const std::optional<std::string>& slotName,
                                           const std::optional<std::string>& meshName) const {
  Ref<SkinData> skin = GetSkin(skinName);
  if (!skin || !slotName || !meshName) return nullptr;
  DisplayData* d = skin->GetDisplay(*slotName, *meshName);
  if (d == nullptr || d->type != DisplayType::Mesh) return nullptr;
  // The cast relies on displays of type Mesh being MeshDisplayData objects, which ReadDisplay
  // ensures when it creates them.
  return Ref<MeshDisplayData>(static_cast<MeshDisplayData*>(d));
}

void SkeletonFileData::AddArmature(ArmatureData* value) {
  const std::string& n = NameOf(value);
  if (!armatures.count(n)) armatureNames.push_back(n);
  armatures[n] = Ref<ArmatureData>(value);
  value->parent = this;
}

SkeletonFileData::~SkeletonFileData() {
  for (auto& [n, a] : armatures) {
    // An armature still referenced elsewhere can outlive the file. The test leaves its link alone
    // if it has since been added to another file.
    if (a && a->parent == this) a->parent = nullptr;
  }
}

Ref<ArmatureData> SkeletonFileData::GetArmature(const std::optional<std::string>& n) const {
  // Unlike the armature's own getters, a null name raises here; an unknown name still gives null.
  if (!n) throw System::ArgumentNullException("Value cannot be null.", "key");
  return Find(armatures, n);
}

TextureData::TextureData() : region(MakeRef<Rectangle>()) {}

Ref<TextureData> TextureAtlasData::GetTexture(const std::string& textureName) const {
  auto it = textures.find(textureName);
  return it == textures.end() ? nullptr : it->second;
}

}  // namespace Ossivars
