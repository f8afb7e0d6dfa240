// Tree walks, children by name, renderer visibility, particles and mirroring, the byte, text, share and geometry
// helpers, mesh and sprite combining, and render-texture copies.
#include "display/scene/PublicTools.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"
#include "resources/SuperTween.h"

namespace publicTools {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;

namespace {

// Parent before children, children in child order.
template <class F>
void Walk(SceneObject* obj, F&& visit) {
  // A null object ends the walk quietly, so entry points that must reject null wrap their argument
  // in Need first.
  if (obj == nullptr) return;
  visit(*obj);
  Transform* t = obj->transform();
  if (t == nullptr) return;
  // A copy: a visit may re-parent or create children.
  const std::vector<Transform*> children = t->children();
  // The copy is taken after the visit, so children that the visit adds to this object are walked
  // too. It holds plain pointers: a visit must not free a sibling still to come.
  for (Transform* child : children)
    if (child != nullptr) Walk(child->sceneObject(), visit);
}

// Returns its argument so the check can sit inside the call that uses the object.
SceneObject* Need(SceneObject* obj, const char* name) {
  if (obj == nullptr) throw System::ArgumentNullException("Value cannot be null.", name);
  return obj;
}

// The function-local static is built on first use, and SetRandomSource assigns through the same
// reference that NextRandom reads. Nothing here locks it.
std::function<float()>& RandomSource() {
  static std::function<float()> source;
  return source;
}

// An installed source wins, and its value is used as it comes; the split formulas count on 0 to 1.
// Without one, a single engine, seeded on first use, serves the calls.
float NextRandom() {
  if (RandomSource()) return RandomSource()();
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

// Both split functions write the remainder to back(), which needs at least one element.
void NeedCount(int32_t num) {
  if (num < 1) throw System::ArgumentOutOfRangeException("The number of shares must be 1 or more.", "_num");
}

HalvaneEngine::Camera* NeedCamera(HalvaneEngine::Camera* camera) {
  if (camera == nullptr) throw System::ArgumentNullException("Value cannot be null.", "camera");
  return camera;
}

// A canvas without a world camera fails here as well, under the parameter name "camera". Callers
// run this before CanvasSize, which reads the canvas without a null check of its own.
HalvaneEngine::Camera* CanvasCamera(HalvaneEngine::Canvas* canvas) {
  if (canvas == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_canvas");
  return NeedCamera(canvas->worldCamera());
}

HalvaneEngine::Vector2 CanvasSize(HalvaneEngine::Canvas* canvas) {
  auto* rect = dynamic_cast<HalvaneEngine::RectTransform*>(canvas->transform());
  return rect != nullptr ? rect->sizeDelta() : HalvaneEngine::Vector2(0, 0);
}

// Moves the origin from the viewport's corner to the middle of the canvas. With size (800, 600),
// viewport (0.75, 0.5) becomes (600 - 400, 300 - 300) = (200, 0). z passes through unchanged.
Vector3 ViewportToCanvas(const Vector3& v, HalvaneEngine::Vector2 size) {
  return Vector3(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f, v.z);
}

// The inverse of ViewportToCanvas in x and y: (200, 0) on an 800 x 600 canvas gives (600 / 800,
// 300 / 600) = (0.75, 0.5). Both sides of the size must be non-zero, and the depth is fixed at 0.
Vector3 CanvasToViewport(HalvaneEngine::Vector2 p, HalvaneEngine::Vector2 size) {
  return Vector3((size.x * 0.5f + p.x) / size.x, (size.y * 0.5f + p.y) / size.y, 0);
}

// One blink: the renderers taken at the start, the period, the count and the end action.
struct FlashState {
  // Collected once, so renderers added during the blink are left alone; those destroyed meanwhile
  // are passed over by the IsAlive test in SetAll.
  std::vector<System::Ref<HalvaneEngine::Renderer>> renders;
  // Length of one period: the total time divided by the number of blinks.
  float oneTime = 0;
  int32_t times = 0;
  std::function<void()> callBack;

  void SetAll(bool enabled) const {
    for (const auto& r : renders)
      if (HalvaneEngine::IsAlive(r)) r->set_enabled(enabled);
  }
  // The share of period k that stays hidden (out) or shown (in) grows with k.
  bool Shown(float x, bool out) const {
    // With a time of 2 and 4 blinks a period is 0.5. At x = 1.2, k is 2, the phase is (1.2 - 1.0)
    // / 0.5 = 0.4 and the threshold 2 / 4 = 0.5, so a blink out is hidden and a blink in is shown.
    const float k = std::trunc(x / oneTime);
    const float phase = (x - oneTime * k) / oneTime;
    // In the first period this is 0, so a blink in stays hidden throughout it. At x = time it
    // reaches 1 with phase 0, which already gives the final state in both directions.
    const float threshold = k / static_cast<float>(times);
    return out ? phase > threshold : phase < threshold;
  }
};

// The state is shared because both tween callbacks use it after this function has returned. Time
// and times are divided by, so both must be above zero.
void Flash(SceneObject* go, float time, int32_t times, std::function<void()> callBack, bool out) {
  auto state = std::make_shared<FlashState>();
  state->renders = go->GetComponentsInChildren<HalvaneEngine::Renderer>();
  state->oneTime = time / static_cast<float>(times);
  state->times = times;
  state->callBack = std::move(callBack);
  // A blink in starts from hidden without waiting for the tween's first step; a blink out leaves
  // the renderers as they are until then.
  if (!out) state->SetAll(false);
  // Time serves as both end value and duration, so x can be read as the time elapsed, which is
  // what Shown expects.
  superTween::SuperTween::Instance()->To(
      0, time, time, [state, out](float x) { state->SetAll(state->Shown(x, out)); },
      [state, out] {
        // Sets the end state outright, wherever the last step landed, and does so before the
        // callback so that the callback may change it again.
        state->SetAll(!out);
        if (state->callBack) state->callBack();
      });
}

// Runs an action when the scope ends, however it ends.
template <class F>
class AtExit {
public:
  explicit AtExit(F f) : _f(std::move(f)) {}
  // A copy would run the action a second time.
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  // Destructors are noexcept by default, so an exception leaving the action would end the program.
  // Locals that the action captures by reference must be declared before this object, so that they
  // outlive it.
  ~AtExit() { _f(); }

private:
  F _f;
};

// The sprite's own geometry as a mesh: its vertices (units from the pivot) at z = 0, triangles and UVs.
System::Ref<HalvaneEngine::Mesh> SpriteMesh(const HalvaneEngine::Sprite& sprite) {
  // Builds a new mesh on each call, which lets the caller add per-sprite data such as a second UV
  // set without touching the sprite.
  auto mesh = System::MakeRef<HalvaneEngine::Mesh>();
  std::vector<Vector3> vertices;
  vertices.reserve(sprite.vertices().size());
  for (const HalvaneEngine::Vector2& v : sprite.vertices()) vertices.emplace_back(v.x, v.y, 0.0f);
  mesh->set_vertices(std::move(vertices));
  mesh->set_triangles(std::vector<int32_t>(sprite.triangles().begin(), sprite.triangles().end()));
  mesh->set_uv(sprite.uv());
  return mesh;
}

// The scale that draws the sprite `size` canvas units large (100 pixels a unit), flat in z.
Vector3 SpriteScale(HalvaneEngine::Vector2 size, const HalvaneEngine::Sprite& sprite) {
  // A 200 x 100 pixel sprite has geometry 2 x 1 units large. For a size of (400, 50) the scale is
  // (400 * 100 / 200, 50 * 100 / 100) = (200, 50), giving 400 x 50. Width and height of the
  // sprite's rect must be non-zero.
  const HalvaneEngine::Rect r = sprite.rect();
  return Vector3(size.x * 100.0f / r.width, size.y * 100.0f / r.height, 0.0f);
}

// Entries carry no rotation; the translation is in the container's local space, where MeshObject
// puts the result.
HalvaneEngine::CombineInstance Entry(System::Ref<HalvaneEngine::Mesh> mesh, const Vector3& translation,
                                     const Vector3& scale) {
  HalvaneEngine::CombineInstance entry;
  entry.mesh = std::move(mesh);
  entry.transform = HalvaneEngine::Matrix4x4::TRS(translation, HalvaneEngine::Quaternion::identity, scale);
  return entry;
}

// The temporary rectangle under the container whose local position places each sprite.
System::Ref<SceneObject> MakePlacer(Transform* container) {
  // The rectangle transform is asked for at creation because PlacedAt needs an anchored position.
  // One placer serves all sprites of a call, and the caller must destroy it.
  auto placer = System::MakeRef<SceneObject>(
      "tmpGo", std::vector<const System::Type*>{System::TypeOf<HalvaneEngine::RectTransform>()});
  placer->transform()->SetParent(container, false);
  return placer;
}

// Lets the engine turn an anchored position into a local one under the container. The unchecked
// cast relies on the object coming from MakePlacer. The next call moves the placer again, so the
// result is handed back by value.
Vector3 PlacedAt(SceneObject& placer, HalvaneEngine::Vector2 anchored) {
  auto* rect = static_cast<HalvaneEngine::RectTransform*>(placer.transform());
  rect->set_anchoredPosition(anchored);
  return rect->localPosition();
}

// The object that shows the combined mesh with the material, under the container.
System::Ref<SceneObject> MeshObject(Transform* container, HalvaneEngine::Material& mat,
                                    const std::vector<HalvaneEngine::CombineInstance>& entries,
                                    HalvaneEngine::Texture2D* texture) {
  // One material with one main texture draws all entries, so the sprites need to lie on the
  // texture passed in; callers pass that of the first sprite.
  auto mesh = System::MakeRef<HalvaneEngine::Mesh>();
  mesh->CombineMeshes(entries, true, true);
  auto go = System::MakeRef<SceneObject>();
  go->AddComponent<HalvaneEngine::MeshFilter>()->set_mesh(mesh);
  auto renderer = go->AddComponent<HalvaneEngine::MeshRenderer>();
  // This changes the caller's material itself, so whatever else uses that material gets the
  // texture too.
  mat.set_mainTexture(System::Ref<HalvaneEngine::Texture>(texture));
  renderer->set_material(System::Ref<HalvaneEngine::Material>(&mat));
  // Keeping the local values leaves the new object at the container's origin, which is the space
  // the entries were placed in.
  go->transform()->SetParent(container, false);
  return go;
}

void NeedSprite(const HalvaneEngine::Sprite* sprite, const char* name) {
  if (sprite == nullptr) throw System::ArgumentNullException("Value cannot be null.", name);
}

// Surplus positions and sizes are accepted and ignored. When both lists are short, the positions
// are the ones reported.
void NeedPlaces(size_t count, const std::vector<HalvaneEngine::Vector2>& pos,
                const std::vector<HalvaneEngine::Vector2>& rect) {
  if (pos.size() < count || rect.size() < count)
    throw System::ArgumentException("Every sprite needs a position and a size.", pos.size() < count ? "_pos" : "_rect");
}

HalvaneEngine::Material& NeedMaterial(HalvaneEngine::Material* mat) {
  if (mat == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_mat");
  return *mat;
}

// Puts the active render texture back when the scope ends.
class ActiveTextureScope {
public:
  ActiveTextureScope() : _previous(HalvaneEngine::RenderTexture::active()) {}
  ActiveTextureScope(const ActiveTextureScope&) = delete;
  ActiveTextureScope& operator=(const ActiveTextureScope&) = delete;
  ~ActiveTextureScope() {
    // The previous texture may have been destroyed inside the scope; then no texture is made
    // active instead of a dead one.
    HalvaneEngine::RenderTexture::set_active(HalvaneEngine::IsAlive(_previous) ? _previous.get() : nullptr);
  }

private:
  System::Ref<HalvaneEngine::RenderTexture> _previous;
};

}  // namespace

void PublicTools::ClearTag(SceneObject* _obj) { SetTag(_obj, NORMAL_TAG_NAME); }

void PublicTools::SetTag(SceneObject* _obj, const std::string& _tag) {
  Walk(Need(_obj, "_obj"), [&](SceneObject& o) { o.set_tag(_tag); });
}

void PublicTools::SetLayer(SceneObject* _go, int32_t _layer) {
  Walk(Need(_go, "_go"), [&](SceneObject& o) { o.set_layer(_layer); });
}

void PublicTools::UnloadAllSceneGameObjects(SceneObject* _go) {
  Walk(Need(_go, "_go"), [](SceneObject& o) {
    // Only objects whose own flag is off are switched on and straight off again, so the flags end
    // as they began. The parent is already off again when its children are visited.
    if (o.activeSelf()) return;
    o.SetActive(true);
    o.SetActive(false);
  });
}

// Depth-first search, the object itself included, where the first match in child order wins.
// `_index` is the depth and decides what a miss means: at 0 it throws, deeper it answers null.
SceneObject* PublicTools::FindChild(SceneObject* _obj, std::string_view _name, int32_t _index) {
  if (_obj == nullptr) return nullptr;
  if (_obj->name() == _name) return _obj;
  if (Transform* t = _obj->transform()) {
    for (Transform* child : t->children()) {
      if (child == nullptr) continue;
      // The raised depth lets a branch without a match answer null, so the search goes on with the
      // next sibling instead of throwing.
      if (SceneObject* found = FindChild(child->sceneObject(), _name, _index + 1)) return found;
    }
  }
  if (_index == 0)
    throw System::ArgumentOutOfRangeException("【PublicTools】----找不到名字为" + std::string(_name) + "的GameObject");
  return nullptr;
}

// The null check is needed here because the search below answers null for a null object, even at
// depth 0.
SceneObject* PublicTools::FindChild(SceneObject* _obj, std::string_view _name) {
  return FindChild(Need(_obj, "_obj"), _name, 0);
}

// A null `_obj` also gives null, where the two-argument FindChild throws.
SceneObject* PublicTools::FindChildForce(SceneObject* _obj, std::string_view _name) {
  // A depth below the top never fails, so the search itself answers none.
  return FindChild(_obj, _name, 1);
}

void PublicTools::AddChild(SceneObject* _parent, SceneObject* _child, std::string_view _jointName) {
  Need(_parent, "_parent");
  Need(_child, "_child");
  // An empty joint name attaches straight to the parent. A name that is not found throws here,
  // before the child has been moved.
  SceneObject* joint = _jointName.empty() ? _parent : FindChild(_parent, _jointName);
  _child->transform()->SetParent(joint->transform(), false);
}

// Works on the renderers alone, so the objects stay active. Showing enables each renderer found,
// including one that was disabled before the hiding.
void PublicTools::SetGameObjectVisible(SceneObject* _go, bool _visible) {
  for (const auto& r : Need(_go, "_go")->GetComponentsInChildren<HalvaneEngine::Renderer>())
    if (r) r->set_enabled(_visible);
}

// Hidden stretches lengthen from period to period, and the renderers end disabled.
void PublicTools::FlashOut(SceneObject* _go, float _time, int32_t _times, std::function<void()> _callBack) {
  Flash(Need(_go, "_go"), _time, _times, std::move(_callBack), true);
}

// Starts with the renderers disabled; shown stretches lengthen until they end enabled.
void PublicTools::FlashIn(SceneObject* _go, float _time, int32_t _times, std::function<void()> _callBack) {
  Flash(Need(_go, "_go"), _time, _times, std::move(_callBack), false);
}

// Writes UTF-16 with the low byte first and no byte order mark, whatever the machine's own order:
// "A" becomes 41 00. A character outside the basic plane takes two units, so four bytes.
std::vector<uint8_t> PublicTools::StringToBytes(std::string_view str) {
  const std::u16string units = System::ToUtf16(str);
  std::vector<uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

std::string PublicTools::BytesToString(const std::vector<uint8_t>& bytes) {
  if (bytes.size() % 2 != 0)
    throw System::ArgumentException("An odd number of bytes does not make whole UTF-16 code units.", "bytes");
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The even length checked above is what makes reading i + 1 valid on the last round. The low
  // byte comes first, as StringToBytes writes it.
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return System::ToUtf8(units);
}

// Drops whatever stands before the first '<', such as a byte order mark. Text without a '<' gives
// an empty string.
std::string PublicTools::XmlFix(std::string_view _str) {
  const std::size_t at = _str.find('<');
  return at == std::string_view::npos ? std::string() : std::string(_str.substr(at));
}

std::string PublicTools::FixStringChangeLine(std::string_view _str) {
  std::string out;
  out.reserve(_str.size());
  for (std::size_t i = 0; i < _str.size(); ++i) {
    // The length test keeps a backslash at the very end from reading past the text; it is copied
    // as it is. A doubled backslash is no escape here: two backslashes and an n give one backslash
    // and a line break.
    if (_str[i] == '\\' && i + 1 < _str.size() && _str[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(_str[i]);
    }
  }
  return out;
}

// The operands are widened to int, so 0x1234 first gives 0x123412; the cast cuts that to 0x3412.
uint16_t PublicTools::ReverseBytes(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

// Goes through the unsigned form so that the right shift brings in zeros, not copies of the sign
// bit: -2 is 0xFFFE and becomes 0xFEFF, which is -257.
int16_t PublicTools::ReverseBytes(int16_t value) {
  return static_cast<int16_t>(ReverseBytes(static_cast<uint16_t>(value)));
}

// For 0x11223344 the four terms are 0x11, 0x2200, 0x330000 and 0x44000000, together 0x44332211.
uint32_t PublicTools::ReverseBytes(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

int32_t PublicTools::ReverseBytes(int32_t value) {
  return static_cast<int32_t>(ReverseBytes(static_cast<uint32_t>(value)));
}

// Reverses each half and swaps the two. The low half is widened before its shift, since shifting a
// 32-bit value by 32 is undefined.
uint64_t PublicTools::ReverseBytes(uint64_t value) {
  return (static_cast<uint64_t>(ReverseBytes(static_cast<uint32_t>(value))) << 32) |
         ReverseBytes(static_cast<uint32_t>(value >> 32));
}

// Each share but the last is the average of what remains, times a random factor from 1 - `_range`
// to 1 + `_range`. Splitting 100 by 4 with range 0.5 and r = 0.75 gives 25 * 1.25 = 31; if r is
// then 0.5 throughout, the rest are 23, 23 and 23.
std::vector<int32_t> PublicTools::SplitInt(int32_t _data, int32_t _num, float _range) {
  NeedCount(_num);
  std::vector<int32_t> shares(static_cast<std::size_t>(_num));
  for (int32_t i = 0; i < _num - 1; ++i) {
    const float r = NextRandom();
    const int32_t parts = _num - i;
    // The cast drops the fraction toward zero, and the part dropped stays in `_data` for later
    // shares. A range above 1 can make the factor, and so a share, negative.
    const auto share =
        static_cast<int32_t>(static_cast<float>(_data) / static_cast<float>(parts) * ((2 * r - 1) * _range + 1));
    shares[static_cast<std::size_t>(i)] = share;
    _data -= share;
  }
  // The remainder goes here unrounded, which makes the shares add up to the original amount. With
  // one share the loop does not run and this is the whole of it.
  shares.back() = _data;
  return shares;
}

// The same scheme as SplitInt without the truncation, so the sum matches the input up to float
// rounding.
std::vector<float> PublicTools::SplitFloat(float _data, int32_t _num, float _range) {
  NeedCount(_num);
  std::vector<float> shares(static_cast<std::size_t>(_num));
  for (int32_t i = 0; i < _num - 1; ++i) {
    const float r = NextRandom();
    const float share = _data / static_cast<float>(_num - i) * ((2 * r - 1) * _range + 1);
    shares[static_cast<std::size_t>(i)] = share;
    _data -= share;
  }
  shares.back() = _data;
  return shares;
}

// Passing an empty function returns to the built-in engine.
void PublicTools::SetRandomSource(std::function<float()> source) { RandomSource() = std::move(source); }

// Cuts a sheet into a grid, left to right from the top row down. `_frameWidth` is the number of
// frames in a row, not a pixel width. A 400 x 200 sprite with 4 a row and 7 frames gives two rows
// of 100 x 100 cells.
std::vector<System::Ref<HalvaneEngine::Sprite>> PublicTools::CreateSpriteFrames(HalvaneEngine::Sprite* _sprite,
                                                                                int32_t _frameWidth,
                                                                                int32_t _frameNum) {
  if (_sprite == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_sprite");
  if (_frameWidth < 1) throw System::ArgumentOutOfRangeException("There must be 1 frame a row or more.", "_frameWidth");
  if (_frameNum < 1) throw System::ArgumentOutOfRangeException("There must be 1 frame or more.", "_frameNum");
  std::vector<System::Ref<HalvaneEngine::Sprite>> frames;
  const HalvaneEngine::Rect r = _sprite->rect();
  const int32_t cellWidth = static_cast<int32_t>(r.width) / _frameWidth;
  // Rounds up, so a partly filled last row still counts: (7 + 3) / 4 = 2.
  const int32_t rows = (_frameNum + _frameWidth - 1) / _frameWidth;
  const int32_t cellHeight = static_cast<int32_t>(r.height) / rows;
  // An empty cell would never move the walk on.
  if (cellWidth <= 0 || cellHeight <= 0) return frames;
  HalvaneEngine::Texture2D* texture = _sprite->texture();
  int32_t n = 0;
  // y grows upward in the sprite's rect, so the top row starts one cell below yMax and the walk
  // goes down.
  for (float y = r.yMax() - static_cast<float>(cellHeight); y >= r.y; y -= static_cast<float>(cellHeight)) {
    for (float x = r.x; x < r.xMax(); x += static_cast<float>(cellWidth)) {
      try {
        // Pivot in the middle and 100 pixels a unit, the density that SpriteScale reckons with.
        auto frame = HalvaneEngine::Sprite::Create(
            texture, HalvaneEngine::Rect(x, y, static_cast<float>(cellWidth), static_cast<float>(cellHeight)),
            HalvaneEngine::Vector2(0.5f, 0.5f), 100.0f);
        frame->set_name(_sprite->name() + "_" + std::to_string(n));
        frames.push_back(frame);
        texture->set_filterMode(HalvaneEngine::FilterMode::Bilinear);
        texture->Apply(true, false);
        ++n;
      } catch (const System::Exception&) {
        // A cell whose frame cannot be made is passed over and the walk goes on, so the result may
        // hold fewer than `_frameNum` frames.
        continue;
      }
      // Stops at the wanted number, which leaves the unused cells of the last row uncut, such as
      // the eighth in a 4 x 2 grid of 7.
      if (static_cast<int32_t>(frames.size()) == _frameNum) return frames;
    }
  }
  return frames;
}

// Solves for the t at which the line point meets the plane. With normal (0, 1, 0) through the
// origin and a line from (0, 10, 0) along (1, -2, 0), d is -2, t is -10 / -2 = 5 and the hit is
// (5, 0, 0). Neither vector needs unit length, and t may be negative: this is a line, not a ray.
Vector3 PublicTools::GetLineHitPlanePoint(const Vector3& _planeVector, const Vector3& _planePoint,
                                          const Vector3& _lineVector, const Vector3& _linePoint) {
  const float d = Vector3::Dot(_planeVector, _lineVector);
  // A line parallel to the plane answers the origin, which a caller cannot tell from a real hit
  // there.
  if (d == 0) return Vector3(0, 0, 0);
  const float t = Vector3::Dot(_planePoint - _linePoint, _planeVector) / d;
  return _linePoint + _lineVector * t;
}

// The z of the result is the viewport point's z, not a canvas coordinate.
Vector3 PublicTools::WorldPositionToCanvasPosition(HalvaneEngine::Camera* _worldCamera,
                                                   HalvaneEngine::Vector2 _canvasRectSizeDelta,
                                                   Vector3 _worldPosition) {
  return ViewportToCanvas(NeedCamera(_worldCamera)->WorldToViewportPoint(_worldPosition), _canvasRectSizeDelta);
}

Vector3 PublicTools::CanvasPositionToWorldPosition(HalvaneEngine::Camera* _worldCamea,
                                                   HalvaneEngine::Vector2 _canvasRectSizeDelta,
                                                   HalvaneEngine::Vector2 _canvasPosition) {
  return NeedCamera(_worldCamea)->ViewportToWorldPoint(CanvasToViewport(_canvasPosition, _canvasRectSizeDelta));
}

// Uses the canvas's own world camera and size, unlike the world conversions above, which are given
// both.
Vector3 PublicTools::MousePositionToCanvasPosition(HalvaneEngine::Canvas* _canvas, Vector3 _mousePosition) {
  HalvaneEngine::Camera* camera = CanvasCamera(_canvas);
  return ViewportToCanvas(camera->ScreenToViewportPoint(_mousePosition), CanvasSize(_canvas));
}

Vector3 PublicTools::CanvasPostionToMousePosition(HalvaneEngine::Canvas* _canvas,
                                                  HalvaneEngine::Vector2 _canvasPosition) {
  HalvaneEngine::Camera* camera = CanvasCamera(_canvas);
  return camera->ViewportToScreenPoint(CanvasToViewport(_canvasPosition, CanvasSize(_canvas)));
}

void PublicTools::StopParticle(SceneObject* _go) {
  for (const auto& ps : Need(_go, "_go")->GetComponentsInChildren<HalvaneEngine::ParticleSystem>())
    if (ps) ps->Stop();
}

void PublicTools::PlayParticle(SceneObject* _go) {
  for (const auto& ps : Need(_go, "_go")->GetComponentsInChildren<HalvaneEngine::ParticleSystem>())
    if (ps) ps->Play();
}

void PublicTools::FlipParticleMeshWithAxisX(SceneObject* _go, float _zPos) {
  static const int32_t flipId = HalvaneEngine::Shader::PropertyToID(std::string("_Flip"));
  for (const auto& r : Need(_go, "_go")->GetComponentsInChildren<HalvaneEngine::ParticleSystemRenderer>()) {
    // Particles drawn in other modes keep their material as it is; the transform flip below
    // applies to them too.
    if (!r || r->renderMode() != HalvaneEngine::ParticleSystemRenderMode::Mesh) continue;
    if (System::Ref<HalvaneEngine::Material> own = r->material()) own->SetFloat(flipId, -1.0f);
  }
  FlipGameObjectWithAxisX(_go->transform(), _zPos);
}

// Mirrors position, forward and up in the plane z = `_zPos`: with `_zPos` 5, a z of 3 becomes 7.
// LookAt yields a rotation, so the right axis follows from the other two and is not itself
// mirrored.
void PublicTools::FlipGameObjectWithAxisX(Transform* _trans, float _zPos) {
  if (_trans == nullptr) return;
  const Vector3 p = _trans->position();
  const Vector3 q = p + _trans->forward();
  // Read before LookAt turns the transform. As a direction it has no place relative to the plane,
  // so its z is simply negated, while the point q is mirrored like the position.
  const Vector3 u = _trans->up();
  _trans->set_position(Vector3(p.x, p.y, 2 * _zPos - p.z));
  _trans->LookAt(Vector3(q.x, q.y, 2 * _zPos - q.z), Vector3(u.x, u.y, -u.z));
  // Each child is read after its parent has moved it.
  const std::vector<Transform*> children = _trans->children();
  for (Transform* child : children) FlipGameObjectWithAxisX(child, _zPos);
}

System::Ref<HalvaneEngine::Mesh> PublicTools::CombineMeshs(const std::vector<System::Ref<SceneObject>>& _gos) {
  // The first pass checks all objects and keeps their filters, so a bad one throws before a mesh
  // is marked or an object hidden.
  std::vector<System::Ref<HalvaneEngine::MeshFilter>> filters;
  for (size_t i = 0; i < _gos.size(); ++i) {
    if (!_gos[i]) throw System::ArgumentNullException("Value cannot be null.", "_gos");
    auto filter = _gos[i]->GetComponent<HalvaneEngine::MeshFilter>();
    if (!filter || !filter->sharedMesh())
      throw System::ArgumentException("The object \"" + _gos[i]->name() + "\" has no mesh filter with a mesh.", "_gos");
    filters.push_back(std::move(filter));
  }
  std::vector<HalvaneEngine::CombineInstance> entries;
  for (size_t i = 0; i < _gos.size(); ++i) {
    // The tangents are overwritten next, so this has to be the filter's own mesh; on a shared one
    // the marks would reach other objects.
    System::Ref<HalvaneEngine::Mesh> own = filters[i]->mesh();
    // The object's index, written to all four tangent components of its vertices, so the merged
    // mesh still tells its sources apart: the third object carries (2, 2, 2, 2).
    const auto mark = static_cast<float>(i);
    own->set_tangents(std::vector<HalvaneEngine::Vector4>(static_cast<size_t>(own->vertexCount()),
                                                          HalvaneEngine::Vector4(mark, mark, mark, mark)));
    Transform* t = _gos[i]->transform();
    HalvaneEngine::CombineInstance entry;
    entry.mesh = own;
    // Local values, relative to each object's parent. The result lines up with the originals when
    // they share a parent and it is placed under that same parent.
    entry.transform = HalvaneEngine::Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    entries.push_back(std::move(entry));
    // Hides the renderers below the object as well, although the mesh taken is that of the object
    // alone.
    SetGameObjectVisible(_gos[i].get(), false);
  }
  auto result = System::MakeRef<HalvaneEngine::Mesh>();
  result->CombineMeshes(entries, true, true);
  return result;
}

System::Ref<SceneObject> PublicTools::CombineImage(Transform* _container, HalvaneEngine::Material* _mat,
                                                   const std::vector<System::Ref<HalvaneEngine::Sprite>>& _sprites,
                                                   const std::vector<HalvaneEngine::Vector2>& _pos,
                                                   const std::vector<HalvaneEngine::Vector2>& _rect) {
  // The checks all come before the placer is created, so a rejected call adds nothing to the
  // container.
  HalvaneEngine::Material& mat = NeedMaterial(_mat);
  if (_sprites.empty()) throw System::ArgumentException("There must be a sprite to combine.", "_sprites");
  for (const auto& sprite : _sprites) NeedSprite(sprite.get(), "_sprites");
  NeedPlaces(_sprites.size(), _pos, _rect);
  System::Ref<SceneObject> placer = MakePlacer(_container);
  // Declared right after the placer, so that it is destroyed on return and on an exception alike.
  AtExit drop([&] { HalvaneEngine::EngineObject::Destroy(placer.get()); });
  std::vector<HalvaneEngine::CombineInstance> entries;
  for (size_t i = 0; i < _sprites.size(); ++i) {
    const Vector3 at = PlacedAt(*placer, _pos[i]);
    entries.push_back(Entry(SpriteMesh(*_sprites[i]), at, SpriteScale(_rect[i], *_sprites[i])));
  }
  return MeshObject(_container, mat, entries, _sprites.front()->texture());
}

System::Ref<SceneObject> PublicTools::CombineImage(
    Transform* _container, HalvaneEngine::Material* _mat,
    const std::vector<std::vector<System::Ref<HalvaneEngine::Sprite>>>& _sprites,
    const std::vector<HalvaneEngine::Vector2>& _pos, const std::vector<HalvaneEngine::Vector2>& _rect) {
  HalvaneEngine::Material& mat = NeedMaterial(_mat);
  // The first group supplies the texture and so needs a frame. Later groups may be empty and then
  // add nothing.
  if (_sprites.empty() || _sprites.front().empty())
    throw System::ArgumentException("The first group must hold a frame.", "_sprites");
  for (const auto& group : _sprites)
    for (const auto& frame : group) NeedSprite(frame.get(), "_sprites");
  NeedPlaces(_sprites.size(), _pos, _rect);
  System::Ref<SceneObject> placer = MakePlacer(_container);
  AtExit drop([&] { HalvaneEngine::EngineObject::Destroy(placer.get()); });
  std::vector<HalvaneEngine::CombineInstance> entries;
  for (size_t g = 0; g < _sprites.size(); ++g) {
    const auto& group = _sprites[g];
    // The frames of a group share one place and one size; they lie on top of each other, told
    // apart by the mark in the second UV set.
    const Vector3 at = PlacedAt(*placer, _pos[g]);
    for (size_t k = 0; k < group.size(); ++k) {
      System::Ref<HalvaneEngine::Mesh> mesh = SpriteMesh(*group[k]);
      // A lone frame is marked apart from frame 0 of an animation.
      const HalvaneEngine::Vector2 mark = group.size() == 1
                                              ? HalvaneEngine::Vector2(-1, 0)
                                              : HalvaneEngine::Vector2(static_cast<float>(k),
                                                                       static_cast<float>(group.size()));
      mesh->set_uv2(std::vector<HalvaneEngine::Vector2>(static_cast<size_t>(mesh->vertexCount()), mark));
      entries.push_back(Entry(std::move(mesh), at, SpriteScale(_rect[g], *group[k])));
    }
  }
  return MeshObject(_container, mat, entries, _sprites.front().front()->texture());
}

// Takes place and size from the images, so no placer is needed. Their local positions are used as
// they are, which fits when the images sit directly under a parent laid out like the container.
// Rotation and scale of the images are not carried over.
System::Ref<SceneObject> PublicTools::CombineImage(Transform* _container, HalvaneEngine::Material* _mat,
                                                   const std::vector<System::Ref<HalvaneEngine::UI::Image>>& _images) {
  HalvaneEngine::Material& mat = NeedMaterial(_mat);
  if (_images.empty()) throw System::ArgumentException("There must be an image to combine.", "_images");
  for (const auto& image : _images) {
    if (!image) throw System::ArgumentNullException("Value cannot be null.", "_images");
    NeedSprite(image->sprite().get(), "_images.sprite");
  }
  std::vector<HalvaneEngine::CombineInstance> entries;
  for (const auto& image : _images) {
    const HalvaneEngine::Sprite& sprite = *image->sprite();
    const HalvaneEngine::Rect size = image->rectTransform()->rect();
    entries.push_back(Entry(SpriteMesh(sprite), image->transform()->localPosition(),
                            SpriteScale(HalvaneEngine::Vector2(size.width, size.height), sprite)));
  }
  return MeshObject(_container, mat, entries, _images.front()->sprite()->texture());
}

System::Ref<HalvaneEngine::Texture2D> PublicTools::RenderTextureToTexture2D(int32_t _texWidth, int32_t _texHeight,
                                                                            HalvaneEngine::RenderTexture* _rt,
                                                                            HalvaneEngine::Rect _sourceRect,
                                                                            int32_t _destX, int32_t _destY) {
  // Must come before set_active, so that what it remembers is the texture that was active on
  // entry.
  ActiveTextureScope restore;
  HalvaneEngine::RenderTexture::set_active(_rt);
  auto texture =
      System::MakeRef<HalvaneEngine::Texture2D>(_texWidth, _texHeight, HalvaneEngine::TextureFormat::ARGB32, false);
  // Reads from the active render texture, which is why `_rt` is made active first.
  texture->ReadPixels(_sourceRect, _destX, _destY);
  texture->Apply();
  return texture;
}

// Writes to a neighbouring file and then renames it over the target: "a.png" goes through
// "a.png.tmp". Staying in the same folder keeps the rename within one file system. The folder must
// exist, as it is not created here.
void PublicTools::SaveRenderTextureToPNG(int32_t _texWidth, int32_t _texHeight, HalvaneEngine::RenderTexture* _rt,
                                         HalvaneEngine::Rect _sourceRect, int32_t _destX, int32_t _destY,
                                         const std::string& _path) {
  namespace fs = std::filesystem;
  if (_path.empty()) throw System::ArgumentException("The path is empty.", "_path");
  System::Ref<HalvaneEngine::Texture2D> texture =
      RenderTextureToTexture2D(_texWidth, _texHeight, _rt, _sourceRect, _destX, _destY);
  // Frees the intermediate texture on the failure paths below as well.
  AtExit release([&] { HalvaneEngine::EngineObject::Destroy(texture.get()); });
  const std::vector<uint8_t> bytes = texture->EncodeToPNG();
  const fs::path target(_path);
  fs::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw System::IOException("Could not create the file \"" + temporary.string() + "\".");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test after it also catches errors that surface late, such
    // as a full disk. The file must also be closed before it is renamed.
    out.close();
    if (!out) {
      // With an error code the removal does not throw, so the caller gets the write failure and
      // not one from the cleanup.
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw System::IOException("Could not write the file \"" + temporary.string() + "\".");
    }
  }
  // The rename replaces the old file in one step, so it is there whole until the new one is.
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw System::IOException("Could not replace the file \"" + _path + "\": " + ec.message() + ".");
  }
}

// Renders the cameras into `_rt` one after the other in list order, each with the mask at its own
// index. Surplus masks are ignored, and both lists are checked before a camera is changed.
void PublicTools::CaptureScreen(HalvaneEngine::RenderTexture* _rt,
                                const std::vector<System::Ref<HalvaneEngine::Camera>>& _cameraArr,
                                const std::vector<int32_t>& _cameraCullingMaskArr) {
  for (const auto& camera : _cameraArr)
    if (!camera) throw System::ArgumentNullException("Value cannot be null.", "_cameraArr");
  if (_cameraCullingMaskArr.size() < _cameraArr.size())
    throw System::ArgumentException("Every camera needs a culling mask.", "_cameraCullingMaskArr");
  for (size_t i = 0; i < _cameraArr.size(); ++i) {
    HalvaneEngine::Camera& camera = *_cameraArr[i];
    // Holds a reference so that the camera's former target stays available until it is put back.
    System::Ref<HalvaneEngine::RenderTexture> target(camera.targetTexture());
    const int32_t mask = camera.cullingMask();
    // Runs at the end of each round, also when Render throws, so a camera has its own target and
    // mask back before the next one starts.
    AtExit restore([&] {
      camera.set_targetTexture(target.get());
      camera.set_cullingMask(mask);
    });
    camera.set_targetTexture(_rt);
    camera.set_cullingMask(_cameraCullingMaskArr[i]);
    camera.Render();
  }
}

}  // namespace publicTools
