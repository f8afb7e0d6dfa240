// The display layer's parts beside the tree: the UI camera component, the scene-object wrapper, the toolkit's
// textures with their material managers, and its audio clips.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Rect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

// The component of the camera that draws the UI layer. The camera looks at the stage from the front, centred on
// it, orthographic: a stage pixel is `unitsPerPixel` world units, world y up from the stage's bottom edge. With
// `constantSize` the camera keeps DefaultCameraSize and the units per pixel follow the screen height instead.
class StageCamera : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", StageCamera, HalvaneEngine::FrameBehaviour);

public:
  StageCamera();

  // Public static fields: read and written in place.
  static inline System::Ref<HalvaneEngine::Camera> main;
  // Goes up each time the screen changes size.
  static inline int32_t screenSizeVer = 1;
  static constexpr const char* Name = "Stage Camera";
  static constexpr const char* LayerName = "UI";
  static inline float DefaultCameraSize = 5;
  static inline float DefaultUnitsPerPixel = 1;

  bool constantSize = false;
  float unitsPerPixel = DefaultUnitsPerPixel;
  System::Ref<HalvaneEngine::Transform> cachedTransform;
  System::Ref<HalvaneEngine::Camera> cachedCamera;

  // Makes the main UI camera when there is none (or it was destroyed).
  static void CheckMainCamera();
  // The same for the camera that captures painted objects (kept disabled: nothing is drawn).
  static void CheckCaptureCamera();
  // A new scene object on the UI layer with an orthographic camera of that mask and this component; it is kept
  // across scene loads.
  static HalvaneEngine::Camera* CreateCamera(const std::optional<std::string>& name, int32_t cullingMask);
  // Places and sizes the camera for the screen and the settings above.
  void ApplyModifiedProperties();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void ResetForTests();

private:
  static inline System::Ref<HalvaneEngine::Camera> _captureCamera;
  int32_t _seenW = -1, _seenH = -1;
};

// A display object that shows an engine scene object inside the display tree: the target hangs under this
// object's scene object, and its renderers take consecutive rendering orders from this object's.
class SceneObjectWrapper : public DisplayObject {
  DRUNE_CLASS("Lumerel", SceneObjectWrapper, DisplayObject);

public:
  SceneObjectWrapper() = default;
  explicit SceneObjectWrapper(HalvaneEngine::SceneObject* go);
  ~SceneObjectWrapper() override;

  HalvaneEngine::SceneObject* wrapTarget() const { return _target.get(); }
  void set_wrapTarget(HalvaneEngine::SceneObject* t) { SetWrapTarget(t, false); }
  int32_t renderingOrder() const override { return DisplayObject::renderingOrder(); }
  void set_renderingOrder(int32_t v) override;
  // A previous target is let go (put back at the top of the scene). With cloneMaterial each renderer draws with
  // its own copy of its material, so changes here do not reach other users of it.
  void SetWrapTarget(HalvaneEngine::SceneObject* target, bool cloneMaterial);
  void CacheRenderers();
  const std::vector<System::Ref<HalvaneEngine::Renderer>>& renderers() const { return _renderers; }
  void Update(UpdateContext* context) override;
  void Dispose() override;
  // Run after each update with the alpha the wrapper inherits (its parents' alphas multiplied), so the owner can
  // pass it on to what the target draws.
  std::function<void(float inheritedAlpha)> onUpdate;

private:
  void ApplyOrder();
  void LetGoOfTarget();
  System::Ref<HalvaneEngine::SceneObject> _target;
  std::vector<System::Ref<HalvaneEngine::Renderer>> _renderers;
};

enum class DestroyMethod : int32_t { Destroy = 0, Unload = 1, None = 2, ReleaseTemp = 3, Custom = 4 };
DRUNE_ENUM("Lumerel", DestroyMethod);

class WidgetTexture;

// The materials one texture draws with under one shader name (made on first use).
class MaterialManager : public System::Object {
  DRUNE_CLASS("Lumerel", MaterialManager, System::Object);

public:
  MaterialManager(WidgetTexture* texture, std::string shaderName) : texture(texture), shaderName(std::move(shaderName)) {}
  WidgetTexture* texture;
  std::string shaderName;
  // The material for a set of keywords (none: the plain one), made on first use.
  HalvaneEngine::Material* GetMaterial();
  void DestroyMaterials() { _material = nullptr; }
  bool hasMaterial() const { return _material != nullptr; }

private:
  System::Ref<HalvaneEngine::Material> _material;
};

// The texture the toolkit draws with: an engine texture (with an optional alpha texture), or a region of another
// toolkit texture, its root. Sizes are in pixels; the UV rectangle is in the native texture's 0..1 space with y
// up, so a region given from the top-left corner is flipped into it. A region keeps its root alive, and its
// reference counts go to the root.
class WidgetTexture : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetTexture, System::Object);

public:
  WidgetTexture() = default;
  explicit WidgetTexture(HalvaneEngine::Texture* texture);
  explicit WidgetTexture(HalvaneEngine::Sprite* sprite);
  WidgetTexture(HalvaneEngine::Texture* texture, const HalvaneEngine::Rect& region);
  WidgetTexture(WidgetTexture* root, const HalvaneEngine::Rect& region, bool rotated);
  WidgetTexture(HalvaneEngine::Texture* texture, HalvaneEngine::Texture* alphaTexture, float xScale, float yScale);
  WidgetTexture(WidgetTexture* root, const HalvaneEngine::Rect& region, bool rotated,
                HalvaneEngine::Vector2 originalSize, HalvaneEngine::Vector2 offset);
  ~WidgetTexture() override;

  // The shared empty texture (a white one); DisposeEmpty drops it, and the next read makes a new one.
  static WidgetTexture* Empty();
  static void DisposeEmpty();

  // The native texture (a region's is its root's), kept as a field for the toolkit's own readers.
  System::Ref<HalvaneEngine::Texture> nativeTexture;
  // Pixel size of the region (or of the whole texture times its scale).
  float width = 0, height = 0;
  // Public fields: plain state, no logic on store.
  HalvaneEngine::Rect uvRect{0, 0, 1, 1};
  bool rotated = false;
  int32_t refCount = 0;
  float lastActive = 0;
  DestroyMethod destroyMethod = DestroyMethod::Destroy;

  HalvaneEngine::Vector2 offset() const { return _offset; }
  void set_offset(HalvaneEngine::Vector2 v) { _offset = v; }
  HalvaneEngine::Vector2 originalSize() const { return _originalSize; }
  void set_originalSize(HalvaneEngine::Vector2 v) { _originalSize = v; }
  WidgetTexture* root() const { return _root != nullptr ? _root.get() : const_cast<WidgetTexture*>(this); }
  bool disposed() const { return _disposed; }
  HalvaneEngine::Texture* alphaTexture() const { return root()->_alphaTexture.get(); }

  // Where this texture's pixels fall when its original (untrimmed) size is drawn in drawRect.
  HalvaneEngine::Rect GetDrawRect(const HalvaneEngine::Rect& drawRect) const;
  // The four corners' UVs: bottom-left, top-left, top-right, bottom-right of the drawn quad (turned for a rotated
  // region). The array needs four places.
  void GetUV(std::vector<HalvaneEngine::Vector2>& uv) const;
  MaterialManager* GetMaterialManager(const std::optional<std::string>& shaderName);
  // Lets go of the native textures as destroyMethod says (a region passes to its root); materials go too when
  // asked.
  void Unload() { Unload(false); }
  void Unload(bool destroyMaterials);
  void Reload(HalvaneEngine::Texture* nativeTexture, HalvaneEngine::Texture* alphaTexture);
  // Named apart from the object's own reference count, which Ref uses.
  void AddTextureRef();
  // At 0 the time of last use is noted, so a cache can unload textures idle for long.
  void ReleaseTextureRef();
  void Dispose();

private:
  void InitRegion(WidgetTexture* root, const HalvaneEngine::Rect& region);
  System::Ref<WidgetTexture> _root;
  System::Ref<HalvaneEngine::Texture> _alphaTexture;
  HalvaneEngine::Vector2 _offset, _originalSize;
  bool _disposed = false;
  std::map<std::string, System::Ref<MaterialManager>> _managers;
};

// The toolkit's audio clip: an engine clip and how to let go of it on unloading.
class WidgetAudioClip : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetAudioClip, System::Object);

public:
  WidgetAudioClip() = default;
  explicit WidgetAudioClip(HalvaneEngine::AudioClip* audioClip);
  std::string name;
  // Public fields: plain state, no logic on store.
  DestroyMethod destroyMethod = DestroyMethod::Unload;
  System::Ref<HalvaneEngine::AudioClip> nativeClip;
  void Unload();
  void Reload(HalvaneEngine::AudioClip* audioClip);
};

}  // namespace Lumerel
