// The UI camera component, the scene-object wrapper, textures and their material managers, audio clips.
#include "platform/uikit/DisplayParts.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/EngineObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

namespace Lumerel {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;

// ---- StageCamera -----------------------------------------------------------------------------------------------

StageCamera::StageCamera() : unitsPerPixel(DefaultUnitsPerPixel) {}

// The result is always above 0. The value comes from the StageCamera component on the live main
// camera, then from the default, then 1, so a missing camera or a zero setting never yields a zero
// factor.
float DisplayObject::UnitsPerPixel() {
  if (StageCamera::main != nullptr && HalvaneEngine::IsAlive(StageCamera::main)) {
    if (auto* so = StageCamera::main->sceneObject())
      if (auto* sc = dynamic_cast<StageCamera*>(so->GetComponent(System::TypeOf<StageCamera>()).get()))
        if (sc->unitsPerPixel > 0) return sc->unitsPerPixel;
  }
  return StageCamera::DefaultUnitsPerPixel > 0 ? StageCamera::DefaultUnitsPerPixel : 1;
}

// Transform and camera are looked up before ApplyModifiedProperties, which skips whichever of them
// is null. The Camera must already be on the scene object, which is why CreateCamera adds it
// before this component.
void StageCamera::Awake() {
  cachedTransform = transform();
  if (sceneObject() != nullptr)
    cachedCamera = dynamic_cast<HalvaneEngine::Camera*>(
        sceneObject()->GetComponent(System::TypeOf<HalvaneEngine::Camera>()).get());
  ApplyModifiedProperties();
}

void StageCamera::Update() {
  // Only a change of screen size is noticed here. A change to constantSize or DefaultCameraSize
  // has no effect until ApplyModifiedProperties runs again.
  if (HalvaneEngine::Screen::width() != _seenW || HalvaneEngine::Screen::height() != _seenH) ApplyModifiedProperties();
}

void StageCamera::OnDestroy() {
  // main is cleared only when it is this component's own camera, so destroying another one, such
  // as the capture camera, leaves it alone.
  if (main != nullptr && main == cachedCamera) main = nullptr;
}

// With constantSize the view keeps its height in world units and the pixel changes size: at
// DefaultCameraSize 5 and a 1920x1080 screen, unitsPerPixel is 10 / 1080, about 0.00926. Without
// it, unitsPerPixel stays as set and the view grows with the screen. A screen height of 0 leaves
// unitsPerPixel as it was.
void StageCamera::ApplyModifiedProperties() {
  _seenW = HalvaneEngine::Screen::width();
  _seenH = HalvaneEngine::Screen::height();
  float w = static_cast<float>(_seenW), h = static_cast<float>(_seenH);
  if (constantSize && h > 0) unitsPerPixel = DefaultCameraSize * 2 / h;
  if (cachedCamera != nullptr && HalvaneEngine::IsAlive(cachedCamera)) {
    cachedCamera->set_orthographic(true);
    // Half the view's height in units. Without constantSize, 1080 pixels at 1 unit each give 540.
    cachedCamera->set_orthographicSize(constantSize ? DefaultCameraSize : h / 2 * unitsPerPixel);
  }
  // The camera stands over the middle of the screen, which puts the stage's bottom-left corner at
  // the world origin. In the 1920x1080 case above that is about (8.89, 5).
  if (cachedTransform != nullptr && HalvaneEngine::IsAlive(cachedTransform))
    cachedTransform->set_position(Vector3(w / 2 * unitsPerPixel, h / 2 * unitsPerPixel, -10));
}

HalvaneEngine::Camera* StageCamera::CreateCamera(const std::optional<std::string>& name, int32_t cullingMask) {
  Ref<HalvaneEngine::SceneObject> so(new HalvaneEngine::SceneObject(name.value_or(Name)));
  int32_t layer = HalvaneEngine::LayerMask::NameToLayer(LayerName);
  // A negative layer means the name is not defined; the scene object then stays on the layer it
  // was made with.
  if (layer >= 0) so->set_layer(layer);
  Ref<HalvaneEngine::Camera> cam = so->AddComponent<HalvaneEngine::Camera>();
  cam->set_orthographic(true);
  cam->set_cullingMask(cullingMask);
  cam->set_clearFlags(HalvaneEngine::CameraClearFlags::Depth);
  cam->set_depth(1);
  so->AddComponent<StageCamera>();
  HalvaneEngine::EngineObject::DontDestroyOnLoad(so.get());
  return cam.get();
}

void StageCamera::CheckMainCamera() {
  // A camera the engine has destroyed can still be referenced here, so a null check alone would
  // keep a dead one.
  if (main != nullptr && HalvaneEngine::IsAlive(main)) return;
  int32_t layer = HalvaneEngine::LayerMask::NameToLayer(LayerName);
  // The mask holds the one bit of the UI layer: layer 5 would give 1 << 5 = 32. Without such a
  // layer the mask is 0 and selects no layer.
  main = CreateCamera(std::string(Name), layer >= 0 ? 1 << layer : 0);
}

void StageCamera::CheckCaptureCamera() {
  if (_captureCamera != nullptr && HalvaneEngine::IsAlive(_captureCamera)) return;
  int32_t layer = HalvaneEngine::LayerMask::NameToLayer(LayerName);
  _captureCamera = CreateCamera(std::string("Capture Camera"), layer >= 0 ? 1 << layer : 0);
  _captureCamera->set_enabled(false);
}

void StageCamera::ResetForTests() {
  for (Ref<HalvaneEngine::Camera>* slot : {&main, &_captureCamera}) {
    // The slot is emptied before the scene object is destroyed, so an OnDestroy that runs during
    // the destruction finds main already null.
    Ref<HalvaneEngine::Camera> c = std::move(*slot);
    *slot = nullptr;
    if (c != nullptr && HalvaneEngine::IsAlive(c) && c->sceneObject() != nullptr)
      HalvaneEngine::EngineObject::DestroyImmediate(c->sceneObject());
  }
  screenSizeVer = 1;
  DefaultCameraSize = 5;
  DefaultUnitsPerPixel = 1;
}

// ---- SceneObjectWrapper ----------------------------------------------------------------------------------------

SceneObjectWrapper::SceneObjectWrapper(HalvaneEngine::SceneObject* go) { SetWrapTarget(go, false); }

SceneObjectWrapper::~SceneObjectWrapper() = default;

// Puts the target back at the top of the scene if it is still alive. The reference and the cached
// renderers are dropped in either case, so nothing here points at a dead target afterwards.
void SceneObjectWrapper::LetGoOfTarget() {
  if (_target != nullptr && HalvaneEngine::IsAlive(_target) && _target->transform() != nullptr)
    _target->transform()->SetParent(nullptr, true);
  _target = nullptr;
  _renderers.clear();
}

// Passing the current target again is a refresh: it stays wrapped and its renderers are collected
// anew, which is needed after renderers were added to it or removed. A different target first
// releases the old one, and null only releases.
void SceneObjectWrapper::SetWrapTarget(HalvaneEngine::SceneObject* target, bool cloneMaterial) {
  if (target == _target.get()) {
    if (target == nullptr) return;
  } else {
    LetGoOfTarget();
  }
  if (target == nullptr) return;
  // Checked after the null case, so letting go of the target is still allowed on a disposed
  // wrapper.
  if (isDisposed()) throw System::ObjectDisposedException("SceneObjectWrapper");
  _target = target;
  if (HalvaneEngine::SceneObject* own = sceneObject(); own != nullptr && target->transform() != nullptr) {
    if (own == target) throw System::ArgumentException("A wrapper cannot wrap its own scene object.", "target");
    target->transform()->SetParent(own->transform(), false);
  }
  CacheRenderers();
  // Each renderer gets a copy of its own, even where two shared one material, so later changes to
  // these materials do not reach the originals. This needs the list CacheRenderers has just
  // filled.
  if (cloneMaterial)
    for (auto& r : _renderers)
      if (Ref<HalvaneEngine::Material> m = r->sharedMaterial(); m != nullptr)
        r->set_sharedMaterial(Ref<HalvaneEngine::Material>(new HalvaneEngine::Material(m.get())));
}

void SceneObjectWrapper::CacheRenderers() {
  _renderers.clear();
  if (_target == nullptr || !HalvaneEngine::IsAlive(_target)) return;
  for (auto& c : _target->GetComponentsInChildren(System::TypeOf<HalvaneEngine::Renderer>(), true))
    if (auto* r = dynamic_cast<HalvaneEngine::Renderer*>(c.get())) _renderers.emplace_back(r);
  // Keep the renderers' own relative order: the wrapper only moves them as a block.
  std::stable_sort(_renderers.begin(), _renderers.end(),
                   [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });
  ApplyOrder();
}

// Numbers the renderers upward from this object's rendering order. With an order of 10, renderers
// that had 3, 3 and 7 become 10, 11 and 12. A dead renderer uses up no number, so the sequence has
// no gaps.
void SceneObjectWrapper::ApplyOrder() {
  int32_t order = DisplayObject::renderingOrder();
  for (auto& r : _renderers)
    if (HalvaneEngine::IsAlive(r)) r->set_sortingOrder(order++);
}

void SceneObjectWrapper::set_renderingOrder(int32_t v) {
  // Stored first, since ApplyOrder reads the order back from the base class.
  DisplayObject::set_renderingOrder(v);
  ApplyOrder();
}

void SceneObjectWrapper::Update(UpdateContext* context) {
  DisplayObject::Update(context);
  // The target belongs to others and may be destroyed at any time; its reference and renderers are
  // then dropped on the next update.
  if (_target != nullptr && !HalvaneEngine::IsAlive(_target)) LetGoOfTarget();
  if (onUpdate) {
    // The product of the ancestors' alpha only: under a parent at 0.5 and a grandparent at 0.5 the
    // callback receives 0.25. This object's own alpha is left out.
    float inherited = 1;
    for (const DisplayObject* p = parent(); p != nullptr; p = p->parent()) inherited *= p->alpha;
    // Called through a copy, because the callback may replace onUpdate or dispose this wrapper,
    // which would otherwise destroy the function while it runs.
    std::function<void(float)> step = onUpdate;
    step(inherited);
  }
}

void SceneObjectWrapper::Dispose() {
  if (isDisposed()) return;
  // The target is not ours: it leaves before our own scene object goes.
  LetGoOfTarget();
  onUpdate = nullptr;
  DisplayObject::Dispose();
}

// ---- WidgetTexture ---------------------------------------------------------------------------------------------

HalvaneEngine::Material* MaterialManager::GetMaterial() {
  // The material is made on first request and then reused. If neither shader is found the result
  // is null and the next call tries again, so callers must allow for null.
  if (_material == nullptr) {
    Ref<HalvaneEngine::Shader> shader = HalvaneEngine::Shader::Find(shaderName);
    if (shader == nullptr) shader = HalvaneEngine::Shader::Find("UI/Default");
    if (shader == nullptr) return nullptr;
    _material = Ref<HalvaneEngine::Material>(new HalvaneEngine::Material(shader.get()));
    if (texture != nullptr && texture->root()->nativeTexture != nullptr)
      _material->set_mainTexture(texture->root()->nativeTexture);
  }
  return _material.get();
}

namespace {
// Holds the one shared empty texture. It is returned by reference so that Empty can fill the slot
// and DisposeEmpty can clear it.
Ref<WidgetTexture>& EmptySlot() {
  static Ref<WidgetTexture> empty;
  return empty;
}
}  // namespace

WidgetTexture::WidgetTexture(HalvaneEngine::Texture* texture) : nativeTexture(texture) {
  if (texture != nullptr) {
    width = static_cast<float>(texture->width());
    height = static_cast<float>(texture->height());
  }
  _originalSize = Vector2(width, height);
}

WidgetTexture::WidgetTexture(HalvaneEngine::Sprite* sprite) {
  if (sprite == nullptr) throw System::ArgumentNullException("A sprite is needed.", "sprite");
  nativeTexture = sprite->texture();
  Rect r = sprite->rect();
  width = r.width;
  height = r.height;
  // Guards the divisions below; without a usable texture uvRect keeps its initial value. For a
  // sprite at (64, 0) of 64x64 in a 256x128 texture the result is (0.25, 0, 0.25, 0.5).
  if (nativeTexture != nullptr && nativeTexture->width() > 0 && nativeTexture->height() > 0) {
    float tw = static_cast<float>(nativeTexture->width()), th = static_cast<float>(nativeTexture->height());
    // A sprite's rectangle already counts from the bottom edge.
    uvRect = Rect(r.x / tw, r.y / th, r.width / tw, r.height / th);
  }
  _originalSize = Vector2(width, height);
}

WidgetTexture::WidgetTexture(HalvaneEngine::Texture* texture, const Rect& region) : nativeTexture(texture) {
  width = region.width;
  height = region.height;
  if (texture != nullptr && texture->width() > 0 && texture->height() > 0) {
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // The region counts from the top edge and UVs from the bottom, so y is flipped. In a texture
    // 100 high, a region at y 10 with height 30 starts at 1 - 40 / 100 = 0.6 and reaches 0.9.
    uvRect = Rect(region.x / tw, 1 - (region.y + region.height) / th, region.width / tw, region.height / th);
  }
  _originalSize = Vector2(width, height);
}

WidgetTexture::WidgetTexture(HalvaneEngine::Texture* texture, HalvaneEngine::Texture* alphaTexture, float xScale,
                             float yScale)
    : nativeTexture(texture), _alphaTexture(alphaTexture) {
  uvRect = Rect(0, 0, xScale, yScale);
  if (texture != nullptr) {
    // Rounded up to whole pixels: 101 pixels at a scale of 0.5 give 51, not 50.5.
    width = std::ceil(static_cast<float>(texture->width()) * xScale);
    height = std::ceil(static_cast<float>(texture->height()) * yScale);
  }
  _originalSize = Vector2(width, height);
}

// The rotated flag is set before InitRegion runs, which reads it to decide whether width and
// height change places.
WidgetTexture::WidgetTexture(WidgetTexture* root, const Rect& region, bool rotated) : rotated(rotated) {
  InitRegion(root, region);
}

WidgetTexture::WidgetTexture(WidgetTexture* root, const Rect& region, bool rotated, Vector2 originalSize,
                             Vector2 offset)
    : rotated(rotated) {
  InitRegion(root, region);
  // Must follow InitRegion, which sets the original size to the region's own.
  _originalSize = originalSize;
  _offset = offset;
}

void WidgetTexture::InitRegion(WidgetTexture* r, const Rect& region) {
  if (r == nullptr) throw System::ArgumentNullException("A root texture is needed.", "root");
  // Chains are flattened: when r is itself a region, the new one hangs from r's root, and the
  // region is measured in that root's pixels.
  _root = r->root();
  nativeTexture = _root->nativeTexture;
  // The region is in the root's pixels from its top-left corner; it stands turned in the atlas when rotated.
  const Rect& ru = _root->uvRect;
  float rw = _root->width > 0 ? _root->width : 1, rh = _root->height > 0 ? _root->height : 1;
  // The region is scaled into the root's own UV rectangle with y flipped. For a 200x100 root
  // covering (0, 0, 1, 1), the region (50, 20, 40, 30) becomes (0.25, 0.5, 0.2, 0.3).
  uvRect = Rect(ru.x + region.x / rw * ru.width, ru.y + ru.height - (region.y + region.height) / rh * ru.height,
                region.width / rw * ru.width, region.height / rh * ru.height);
  // Size as drawn, not as stored: a rotated region of 40x30 in the atlas is 30 wide and 40 high.
  width = rotated ? region.height : region.width;
  height = rotated ? region.width : region.height;
  _originalSize = Vector2(width, height);
}

WidgetTexture::~WidgetTexture() = default;

// The texture is shared and owned by the slot. After DisposeEmpty the next call makes a new one.
WidgetTexture* WidgetTexture::Empty() {
  Ref<WidgetTexture>& e = EmptySlot();
  if (e == nullptr) e = Ref<WidgetTexture>(new WidgetTexture(HalvaneEngine::Texture2D::whiteTexture().get()));
  return e.get();
}

void WidgetTexture::DisposeEmpty() {
  Ref<WidgetTexture> e = std::move(EmptySlot());
  EmptySlot() = nullptr;
  if (e != nullptr) e->Dispose();
}

// Places a trimmed image inside the rectangle meant for the untrimmed one. An original of 100x100
// trimmed to 60x40 at offset (20, 30), drawn into (0, 0, 200, 200), scales by 2 and gives (40, 60,
// 120, 80). An original side of 0 gives a scale of 0 instead of a division by zero.
Rect WidgetTexture::GetDrawRect(const Rect& drawRect) const {
  if (_originalSize.x == width && _originalSize.y == height) return drawRect;
  float sx = _originalSize.x != 0 ? drawRect.width / _originalSize.x : 0;
  float sy = _originalSize.y != 0 ? drawRect.height / _originalSize.y : 0;
  return Rect(_offset.x * sx + drawRect.x, _offset.y * sy + drawRect.y, width * sx, height * sy);
}

// Writes the first four places in the order bottom-left, top-left, top-right, bottom-right. The
// caller sizes the vector; further places stay untouched.
void WidgetTexture::GetUV(std::vector<Vector2>& uv) const {
  if (uv.size() < 4) throw System::ArgumentException("The UV array needs four places.", "uv");
  Vector2 bl(uvRect.x, uvRect.y), tl(uvRect.x, uvRect.y + uvRect.height),
      tr(uvRect.x + uvRect.width, uvRect.y + uvRect.height), br(uvRect.x + uvRect.width, uvRect.y);
  if (rotated) {
    // Turned a quarter in the atlas: the drawn bottom-left corner sits at the region's top-left, and so on round.
    uv[0] = tl;
    uv[1] = tr;
    uv[2] = br;
    uv[3] = bl;
  } else {
    uv[0] = bl;
    uv[1] = tl;
    uv[2] = tr;
    uv[3] = br;
  }
}

MaterialManager* WidgetTexture::GetMaterialManager(const std::optional<std::string>& shaderName) {
  if (!shaderName) throw System::ArgumentNullException("A shader name is needed.", "shaderName");
  WidgetTexture* r = root();
  // Managers are kept on the root only, so all regions of one atlas share a manager, and thus a
  // material, per shader name.
  if (r != this) return r->GetMaterialManager(shaderName);
  auto& slot = _managers[*shaderName];
  if (slot == nullptr) slot = Ref<MaterialManager>(new MaterialManager(this, *shaderName));
  return slot.get();
}

void WidgetTexture::Unload(bool destroyMaterials) {
  // A region has no texture of its own to unload: the call goes to the root and so affects every
  // region cut from it.
  if (_root != nullptr) {
    _root->Unload(destroyMaterials);
    return;
  }
  if (destroyMethod != DestroyMethod::None) {
    // The engine's white texture is exempt because it is shared; Empty wraps it. A method other
    // than None or Destroy only drops the references.
    if (destroyMethod == DestroyMethod::Destroy && nativeTexture != nullptr &&
        nativeTexture.get() != HalvaneEngine::Texture2D::whiteTexture().get())
      HalvaneEngine::EngineObject::Destroy(nativeTexture.get());
    nativeTexture = nullptr;
    _alphaTexture = nullptr;
  }
  if (destroyMaterials)
    for (auto& [name, m] : _managers) m->DestroyMaterials();
}

void WidgetTexture::Reload(HalvaneEngine::Texture* native, HalvaneEngine::Texture* alpha) {
  if (_root != nullptr) {
    _root->Reload(native, alpha);
    nativeTexture = native;
    return;
  }
  nativeTexture = native;
  _alphaTexture = alpha;
  // Only materials that already exist are updated. Asking GetMaterial without the check would
  // create one for each manager.
  for (auto& [name, m] : _managers)
    if (m->hasMaterial()) m->GetMaterial()->set_mainTexture(nativeTexture);
  // The size follows the new texture only when the whole of it is shown; a partial UV rectangle
  // keeps the size it had.
  if (native != nullptr && uvRect.x == 0 && uvRect.y == 0 && uvRect.width == 1 && uvRect.height == 1) {
    width = static_cast<float>(native->width());
    height = static_cast<float>(native->height());
  }
}

// A reference to a region also counts on its root, so two regions with one reference each give the
// root 2. ReleaseTextureRef mirrors this, and calls must be paired.
void WidgetTexture::AddTextureRef() {
  if (_root != nullptr) _root->AddTextureRef();
  ++refCount;
}

void WidgetTexture::ReleaseTextureRef() {
  if (_root != nullptr) _root->ReleaseTextureRef();
  --refCount;
  // Records when the last reference went. As the root is released along with its regions, its own
  // time is set once none of them is in use.
  if (refCount <= 0) lastActive = HalvaneEngine::Time::unscaledTime();
}

void WidgetTexture::Dispose() {
  if (_disposed) return;
  _disposed = true;
  // Only a root unloads; disposing of a region leaves the texture to the others. This has to come
  // before the managers are cleared, since Unload goes through them to destroy their materials.
  if (_root == nullptr) Unload(true);
  _managers.clear();
  _root = nullptr;
  nativeTexture = nullptr;
  _alphaTexture = nullptr;
}

// ---- WidgetAudioClip -------------------------------------------------------------------------------------------

WidgetAudioClip::WidgetAudioClip(HalvaneEngine::AudioClip* audioClip) : nativeClip(audioClip) {
  if (audioClip != nullptr) name = audioClip->name();
}

void WidgetAudioClip::Unload() {
  // With None the clip is kept and stays usable. Otherwise the reference is dropped, and the clip
  // itself is destroyed only under Destroy and while still alive.
  if (destroyMethod == DestroyMethod::None) return;
  if (destroyMethod == DestroyMethod::Destroy && nativeClip != nullptr && HalvaneEngine::IsAlive(nativeClip))
    HalvaneEngine::EngineObject::Destroy(nativeClip.get());
  nativeClip = nullptr;
}

// The previous clip is let go, not destroyed, and name keeps its old value.
void WidgetAudioClip::Reload(HalvaneEngine::AudioClip* audioClip) { nativeClip = audioClip; }

}  // namespace Lumerel
