// Factories that load skeleton and atlas data by name and build armatures and components; the components, their
// listener tables, the slots that show armatures through scene objects, and the shared runtime's frame driver.
#include "platform/skeleton/Factory.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/PackAssets.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"

namespace Ossivars {

using HalvaneEngine::Material;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Texture2D;
using System::MakeRef;
using System::Ref;

namespace {

// State shared by the whole process. BaseFactory::SharedRuntime fills `runtime` and `soundEvents`
// together, EnsureDriver makes `driver`, and ArmatureFactory::factory makes `factory` on first
// use. ResetShared drops all four, so code that reads a field directly has to allow for null, as
// SkeletonAsset::UnloadFromFactory and SkeletonRuntimeDriver::Update do.
struct Shared {
  Ref<SkeletonRuntime> runtime;
  Ref<ArmatureEventDispatcher> soundEvents;
  Ref<ArmatureFactory> factory;
  Ref<SceneObject> driver;
};

// Allocated on the first call and not deleted, so no destructor releases these references at exit,
// when other statics they depend on may be gone already.
Shared& shared() {
  static Shared* s = new Shared();
  return *s;
}

// Runs on each SharedRuntime call, not just the first: a driver object that was destroyed, or is
// waiting to be, is replaced by a new one. Without a driver no frame advances the shared runtime.
void EnsureDriver() {
  Shared& s = shared();
  if (s.driver && !s.driver->IsDestroyed() && !s.driver->IsDestroyPending()) return;
  s.driver = MakeRef<SceneObject>("OssivarsRuntime");
  HalvaneEngine::EngineObject::DontDestroyOnLoad(s.driver.get());
  s.driver->AddComponent<SkeletonRuntimeDriver>();
}

}  // namespace

// ---- SkeletonAsset, helper

Ref<SkeletonAsset> SkeletonAsset::FromDescription(
    std::string_view text, const std::function<Ref<HalvaneEngine::TextAsset>(std::string_view)>& loadText,
    const std::function<Ref<Texture2D>(std::string_view)>& loadTexture) {
  // Returns void but always throws, so code after a failed check does not run. The dereferences of
  // textOf with `required` set rely on that: they have no empty result to guard against.
  auto fail = [](const std::string& what) -> void { throw System::FormatException("Skeleton asset: " + what); };
  nlohmann::json root;
  // Stands outside the try block, so what it throws reaches the caller unchanged instead of being
  // reworded as "not JSON". It has to come before the parse, which is the step that would go down
  // through the nesting.
  System::CheckJsonDepth(text, "Skeleton asset");
  try {
    root = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    fail(std::string("not JSON (") + e.what() + ")");
  }
  if (!root.is_object()) fail("the description is not an object");
  // A missing key and an explicit null count as the same thing: an error if the key is required,
  // otherwise an empty result. A value of another type is an error even for an optional key, so a
  // number under "texture" fails the load and is not ignored.
  auto textOf = [&](const nlohmann::json& o, const char* key, bool required) -> std::optional<std::string> {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
      if (required) fail(std::string("no ") + key);
      return std::nullopt;
    }
    if (!it->is_string()) fail(std::string(key) + " is not text");
    return it->get<std::string>();
  };
  if (textOf(root, "format", true) != "ossivars-asset") fail("the file is not a skeleton asset description");
  auto asset = MakeRef<SkeletonAsset>();
  asset->dataName = textOf(root, "dataName", true);
  const std::string skeleton = *textOf(root, "ossivarsJSON", true);
  // Without a loader function the result is null too, and is reported as a resource that was not
  // found.
  asset->ossivarsJSON = loadText ? loadText(skeleton) : nullptr;
  if (!asset->ossivarsJSON) fail("no text resource \"" + skeleton + "\"");
  auto atlases = root.find("textureAtlas");
  // A missing or null list leaves the asset's `textureAtlas` unset, while an empty list sets it to
  // an empty one. ArmatureFactory::LoadData treats both as nothing to load.
  if (atlases != root.end() && !atlases->is_null()) {
    if (!atlases->is_array()) fail("textureAtlas is not a list");
    std::vector<Ref<TextureAtlas>> entries;
    for (const auto& e : *atlases) {
      if (!e.is_object()) fail("an atlas entry is not an object");
      auto entry = MakeRef<TextureAtlas>();
      const std::string json = *textOf(e, "textureAtlasJSON", true);
      entry->textureAtlasJSON = loadText ? loadText(json) : nullptr;
      if (!entry->textureAtlasJSON) fail("no text resource \"" + json + "\"");
      // An entry may leave the texture out: LoadAtlasEntry then looks for the image that the atlas
      // file names. A texture that is named but not found is an error and does not fall back to
      // that search.
      if (auto texture = textOf(e, "texture", false)) {
        entry->texture = loadTexture ? loadTexture(*texture) : nullptr;
        if (!entry->texture) fail("no texture \"" + *texture + "\"");
      }
      entries.push_back(entry);
    }
    asset->textureAtlas = std::move(entries);
  }
  return asset;
}

// Teaches the pack loader to build a skeleton asset from a ".skeletonasset" entry. The names
// inside the description are looked up with `entryAt`, and an entry of the wrong type becomes null
// in the cast, so FromDescription rejects it with the same message as a missing one.
void SkeletonAsset::RegisterAssetKind() {
  namespace PackAssets = HalvaneEngine::PackAssets;
  PackAssets::RegisterKind(".skeletonasset", [](const std::string& name, const std::string& contents,
                                                const PackAssets::EntryLookup& entryAt) {
    Ref<SkeletonAsset> asset = FromDescription(
        contents,
        [&](std::string_view path) {
          Ref<HalvaneEngine::EngineObject> found = entryAt(path);
          return Ref<HalvaneEngine::TextAsset>(dynamic_cast<HalvaneEngine::TextAsset*>(found.get()));
        },
        [&](std::string_view path) {
          Ref<HalvaneEngine::EngineObject> found = entryAt(path);
          return Ref<Texture2D>(dynamic_cast<Texture2D*>(found.get()));
        });
    asset->set_name(name);
    return PackAssets::Made{asset, {}};
  });
}

namespace {
// Packs and packaged resources know the kind as soon as anything of this library is linked in.
[[maybe_unused]] const bool assetKindRegistered = (SkeletonAsset::RegisterAssetKind(), true);
}  // namespace

// Removes by name, whoever loaded the data: other assets with the same `dataName` lose their filed
// data and atlases as well. To give back just what one asset holds, use UnloadFromFactory.
void SkeletonAsset::RemoveFromFactory(bool disposeData) {
  ArmatureFactory* f = ArmatureFactory::factory();
  f->RemoveOssivarsData(dataName, disposeData);
  f->RemoveTextureAtlasData(dataName, disposeData);
}

// Looks at the shared factory directly, because ArmatureFactory::factory would create one, and
// with it a runtime, merely to unload from it. With no factory there are no counts to lower, and
// the asset just drops its own references.
void SkeletonAsset::UnloadFromFactory() {
  if (ArmatureFactory* f = shared().factory.get()) {
    f->UnloadData(this);
  } else {
    _heldData = nullptr;
    _heldAtlases.clear();
  }
}

Ref<Material> ArmatureFactoryHelper::GenerateMaterial(const std::optional<std::string>& shaderName,
                                                      const std::optional<std::string>& materialName,
                                                      Texture2D* texture) {
  Ref<HalvaneEngine::Shader> shader = HalvaneEngine::Shader::Find(shaderName.value_or(""));
  // An unknown shader does not fail the load: the warning names it and the material is made with
  // the error shader instead.
  if (!shader) {
    HalvaneEngine::Debug::LogWarning("Shader not found: " + shaderName.value_or("null"));
    shader = HalvaneEngine::Shader::Find("Hidden/InternalErrorShader");
  }
  auto material = MakeRef<Material>(shader.get());
  material->set_name(materialName.value_or(""));
  material->set_mainTexture(Ref<HalvaneEngine::Texture>(texture));
  return material;
}

// ---- ArmatureEventDispatcher

bool ArmatureEventDispatcher::HasTarskEventListener(const std::optional<std::string>& type) const {
  if (!type) throw System::ArgumentNullException("Value cannot be null.", "key");
  return _listeners.count(*type) > 0;
}

void ArmatureEventDispatcher::DispatchTarskEvent(const std::optional<std::string>& type, EventObject* eventObject) {
  if (!type) throw System::ArgumentNullException("Value cannot be null.", "key");
  auto it = _listeners.find(*type);
  if (it == _listeners.end()) return;
  // Listeners may add or remove listeners; the ones present at the start run.
  std::vector<TarskEventListener> list = it->second;
  // Keeps the event object alive until the last listener has run, even if one of them lets go of
  // the reference the caller relied on.
  Ref<EventObject> keep(eventObject);
  for (const auto& listener : list) {
    // Caught per listener, so one that throws is logged and the rest still get the event.
    try {
      (*listener)(*type, eventObject);
    } catch (const System::Exception& e) {
      HalvaneEngine::Debug::LogError(e.ToString());
    } catch (const std::exception& e) {
      HalvaneEngine::Debug::LogError(e.what());
    }
  }
}

// A null listener is ignored before the map is touched, so it leaves no empty list behind. Adding
// the same listener twice for a type keeps one entry, and listeners run in the order they were
// first added.
void ArmatureEventDispatcher::AddTarskEventListener(const std::string& type, const TarskEventListener& listener) {
  if (!listener) return;
  auto& list = _listeners[type];
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void ArmatureEventDispatcher::RemoveTarskEventListener(const std::string& type, const TarskEventListener& listener) {
  auto it = _listeners.find(type);
  if (it == _listeners.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
  // HasTarskEventListener only asks whether the type has an entry, so an empty list must not stay
  // in the map or it would still answer true.
  if (list.empty()) _listeners.erase(it);
}

// ---- ArmatureComponent

ArmatureComponent::ArmatureComponent() : _color(MakeRef<ColorTransform>()) {}

namespace {
// One list for all components, not one for each. It is not deleted, so a component destroyed late
// in the program's exit can still walk it from its destructor.
std::vector<std::pair<int32_t, std::function<void(ArmatureComponent*)>>>& destroyedListeners() {
  static auto* list = new std::vector<std::pair<int32_t, std::function<void(ArmatureComponent*)>>>();
  return *list;
}
}  // namespace

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
int32_t ArmatureComponent::AddDestroyedListener(std::function<void(ArmatureComponent*)> listener) {
  static int32_t next = 0;
  destroyedListeners().emplace_back(++next, std::move(listener));
  return next;
}

void ArmatureComponent::RemoveDestroyedListener(int32_t id) {
  auto& list = destroyedListeners();
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

// Reached from both OnDestroy and the destructor, and the flag lets only the first call through.
// It is set before the loop, so a listener that causes another call does not start a second round.
// The list is copied because a listener may add or remove entries while it runs; one removed
// during the round is still called this time.
void ArmatureComponent::NotifyDestroyed() {
  if (_destroyedSent) return;
  _destroyedSent = true;
  auto list = destroyedListeners();
  for (auto& [id, f] : list) f(this);
}

// Covers a component released without OnDestroy. At this point listeners receive an object that is
// being destroyed, so virtual calls on it resolve to ArmatureComponent's own versions and not to
// those of a derived class.
ArmatureComponent::~ArmatureComponent() {
  NotifyDestroyed();
  if (_armature) _armature->Dispose();
}

// With no armature yet, this and the other sorting setters only store the value; TarskInit applies
// it when an armature arrives.
void ArmatureComponent::set_sortingMode(SortingMode value) {
  _sortingMode = value;
  ApplySortingToAll();
}

void ArmatureComponent::set_sortingLayerName(const std::optional<std::string>& value) {
  _sortingLayerName = value;
  ApplySortingToAll();
}

void ArmatureComponent::set_sortingOrder(int32_t value) {
  _sortingOrder = value;
  ApplySortingToAll();
}

void ArmatureComponent::set_zSpace(float value) {
  _zSpace = value;
  ApplySortingToAll();
}

// Copies the values into the component's own ColorTransform, so later changes to the caller's
// object have no effect. Passing the object that color() returns skips the copy but still
// refreshes the armature, which is how values edited in place become visible.
void ArmatureComponent::set_color(ColorTransform* value) {
  if (value == nullptr) throw System::ArgumentNullException("Value cannot be null.", "value");
  if (value != _color.get()) _color->CopyFrom(value);
  if (_armature) _armature->InvalidUpdate(std::nullopt, true);
}

// Puts one display at its place in the draw order. A canvas display gets a sibling index; another
// display gets a renderer order or a depth, depending on the mode. `drawIndex` is the slot's
// position in Armature::DrawOrder, starting at 0.
void ArmatureComponent::ApplySorting(SceneObject* display, int32_t drawIndex) const {
  if (display == nullptr) return;
  if (display->GetComponent<CanvasSlotDisplay>()) {
    // A canvas draws in hierarchy order: the draw order becomes the sibling order, nothing moves in depth.
    if (display->transform()->parent() != nullptr && display->transform()->GetSiblingIndex() != drawIndex)
      display->transform()->SetSiblingIndex(drawIndex);
    return;
  }
  auto renderer = display->GetComponent<HalvaneEngine::MeshRenderer>();
  if (renderer) {
    renderer->set_sortingLayerName(_sortingLayerName.value_or("Default"));
    // Under SortByOrder slots lie ORDER_SPACE apart: with a sorting order of 2, the slot at index
    // 3 gets 2 + 3 * ORDER_SPACE. In the other case all slots share the component's order and
    // depth has to separate them.
    renderer->set_sortingOrder(_sortingMode == SortingMode::SortByOrder ? _sortingOrder + drawIndex * ORDER_SPACE
                                                                        : _sortingOrder);
  }
  HalvaneEngine::Vector3 p = display->transform()->localPosition();
  // With a `_zSpace` of 0.5 the slot at index 3 lies at z = -1.5. Outside SortByZ the depth goes
  // back to 0, so switching modes leaves no old offsets behind. RenderSlot::UpdateDisplay keeps
  // whatever z is set here.
  p.z = _sortingMode == SortingMode::SortByZ ? -_zSpace * static_cast<float>(drawIndex) : 0.0f;
  display->transform()->set_localPosition(p);
}

void ArmatureComponent::ApplySortingToAll() {
  if (!_armature) return;
  int32_t index = 0;
  for (Slot* slot : _armature->DrawOrder()) {
    if (auto* rs = dynamic_cast<RenderSlot*>(slot)) ApplySorting(rs->displayObject(), index);
    // Counts slots of other kinds too, so that the index stays the position in the full draw
    // order.
    ++index;
  }
}

void ArmatureComponent::TarskClear() {
  if (_armature) {
    // Taken out of the field before Dispose, so anything that calls back into the component
    // meanwhile finds no armature instead of one half torn down.
    Ref<Armature> old = std::move(_armature);
    old->Dispose();
  }
  armatureName = std::nullopt;
  animationName = std::nullopt;
}

// Takes over an armature and disposes of the one before. Passing the current one again does
// nothing, which also keeps it from being disposed of here; passing null just lets the old one go.
// Sorting is applied at the end because setters called earlier had no slots to work on.
void ArmatureComponent::TarskInit(Armature* armature) {
  if (_armature.get() == armature) return;
  if (_armature) _armature->Dispose();
  _armature = Ref<Armature>(armature);
  if (armature == nullptr) return;
  if (armature->armatureData() != nullptr) armatureName = armature->armatureData()->name;
  ApplySortingToAll();
}

void ArmatureComponent::TarskUpdate() {
  // The displays keep the order applied to them (the sorting setters apply it again): only a new order is applied.
  if (!_armature || !_armature->TakeDrawOrderChange()) return;
  int32_t index = 0;
  for (Slot* slot : _armature->DrawOrder()) {
    if (auto* rs = dynamic_cast<RenderSlot*>(slot)) ApplySorting(rs->displayObject(), index);
    ++index;
  }
}

// With `disposeProxy` false only the armature goes, and the component can take another through
// TarskInit. Event listeners stay registered either way; OnDestroy is what removes them.
void ArmatureComponent::Dispose(bool disposeProxy) {
  if (_armature) {
    Ref<Armature> old = std::move(_armature);
    old->Dispose();
  }
  if (disposeProxy && sceneObject() != nullptr) HalvaneEngine::EngineObject::Destroy(sceneObject());
}

void ArmatureComponent::OnDestroy() {
  // Comes before the armature is let go, so destroyed-listeners can still reach it through the
  // component. The destructor keeps the same order.
  NotifyDestroyed();
  if (_armature) {
    Ref<Armature> old = std::move(_armature);
    old->Dispose();
  }
  RemoveAllTarskEventListeners();
}

// ---- RenderSlot

RenderSlot::RenderSlot(Ref<SceneObject> display, ArmatureComponent* component, bool isKanvo)
    : _object(std::move(display)), _mesh(MakeRef<HalvaneEngine::Mesh>()), _component(component), _isKanvo(isKanvo) {
  _rawDisplay = Ref<System::Object>(_object.get());
  _meshDisplay = _rawDisplay;
  if (_object && _isKanvo) {
    // A canvas display needs a RectTransform, and it has to be in place before the display is
    // used: CanvasSlotDisplay::SetRegion sizes the quad through it.
    if (dynamic_cast<HalvaneEngine::RectTransform*>(_object->transform()) == nullptr)
      _object->AddComponent(System::TypeOf<HalvaneEngine::RectTransform>());
    _canvasDisplay = _object->AddComponent<CanvasSlotDisplay>();
  } else if (_object) {
    auto filter = _object->AddComponent<HalvaneEngine::MeshFilter>();
    // The filter shares the slot's own mesh object, so changes to `_mesh` show without assigning
    // it again.
    filter->set_sharedMesh(_mesh);
    _object->AddComponent<HalvaneEngine::MeshRenderer>();
  }
}

RenderSlot::~RenderSlot() = default;

// After this the slot no longer reaches its component, and ApplyCanvasColor works from the slot's
// own colour alone.
void RenderSlot::OnDetach() { _component = nullptr; }

// Finds the atlas by the display's path: the first in the list that has a region of that name
// wins, so the list's order decides when two atlases share a name. Displays that are neither image
// nor mesh have no atlas, and callers take null to mean there is nothing to put a material on.
SkeletonAtlasData* RenderSlot::currentTextureAtlasData() const {
  DisplayData* d = currentDisplayData();
  if (d == nullptr || (d->type != DisplayType::Image && d->type != DisplayType::Mesh)) return nullptr;
  for (const auto& atlas : _atlases) {
    if (atlas && atlas->GetTexture(d->path)) return dynamic_cast<SkeletonAtlasData*>(atlas.get());
  }
  return nullptr;
}

Material* RenderSlot::sharedMaterial() const {
  if (!_object) return nullptr;
  if (_canvasDisplay) return _canvasDisplay->material().get();
  auto renderer = _object->GetComponent<HalvaneEngine::MeshRenderer>();
  return renderer ? renderer->sharedMaterial().get() : nullptr;
}

void RenderSlot::ApplyMaterial() {
  SkeletonAtlasData* atlas = currentTextureAtlasData();
  if (!_object || atlas == nullptr) return;
  // A custom material is used while the reference is set and the material object itself tests true
  // as well. Otherwise the atlas supplies its UI material for canvas slots and its ordinary one
  // for the rest.
  Material* chosen = _customMaterial && *_customMaterial ? _customMaterial.get()
                                                          : (_isKanvo ? atlas->uiMaterial.get() : atlas->material.get());
  if (_canvasDisplay) {
    _canvasDisplay->set_material(Ref<Material>(chosen));
    DisplayData* d = currentDisplayData();
    Ref<TextureData> region = d != nullptr ? atlas->GetTexture(d->path) : nullptr;
    _canvasDisplay->SetRegion(atlas->texture, region ? region->region.get() : nullptr, region && region->rotated);
    // Records which display the region belongs to. UpdateDisplay compares against it to notice
    // that the slot has changed to another display, even when the blend mode stays the same.
    _canvasShown = Ref<DisplayData>(d);
    return;
  }
  auto filter = _object->GetComponent<HalvaneEngine::MeshFilter>();
  if (filter) filter->set_sharedMesh(_mesh);
  auto renderer = _object->GetComponent<HalvaneEngine::MeshRenderer>();
  if (renderer) renderer->set_sharedMaterial(Ref<Material>(chosen));
  if (chosen != nullptr) _mesh->set_name(chosen->name());
}

// Works out the colour of a canvas display, one channel at a time. A slot multiplier of 0.5 with
// offset 51 gives 0.5 + 51 / 255 = 0.7; a component multiplier of 0.5 with offset 0 then makes it
// 0.35. Without a component the second step is left out.
void RenderSlot::ApplyCanvasColor() {
  if (!_canvasDisplay) return;
  const ColorTransform& own = colorTransform();
  const ColorTransform* tint = _component != nullptr ? _component->color() : nullptr;
  // The slot's transform on white, then the component's on top; offsets are in 0 to 255.
  auto channel = [](float m, int32_t offset, const ColorTransform* t, float tm, int32_t toffset) {
    float v = m + static_cast<float>(offset) / 255.0f;
    if (t != nullptr) v = v * tm + static_cast<float>(toffset) / 255.0f;
    // A result that is not finite becomes 0, because clamp would pass a NaN through to the
    // display.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  };
  HalvaneEngine::Color c(
      channel(own.redMultiplier, own.redOffset, tint, tint ? tint->redMultiplier : 1.0f, tint ? tint->redOffset : 0),
      channel(own.greenMultiplier, own.greenOffset, tint, tint ? tint->greenMultiplier : 1.0f, tint ? tint->greenOffset : 0),
      channel(own.blueMultiplier, own.blueOffset, tint, tint ? tint->blueMultiplier : 1.0f, tint ? tint->blueOffset : 0),
      channel(own.alphaMultiplier, own.alphaOffset, tint, tint ? tint->alphaMultiplier : 1.0f, tint ? tint->alphaOffset : 0));
  const HalvaneEngine::Color& now = _canvasDisplay->color();
  // UpdateDisplay comes here on each call, so the colour is set only when a channel has really
  // changed.
  if (now.r != c.r || now.g != c.g || now.b != c.b || now.a != c.a) _canvasDisplay->set_color(c);
}

// The material is kept even when the slot has no display or atlas at the moment; the next
// ApplyMaterial uses it. Passing null goes back to the atlas's own material.
void RenderSlot::SetCustomMaterial(Material* mat) {
  _customMaterial = Ref<Material>(mat);
  if (!_object || currentTextureAtlasData() == nullptr) return;
  ApplyMaterial();
}

void RenderSlot::Clear() {
  _customMaterial = nullptr;
  _canvasShown = nullptr;
  // A value that no real blend mode is expected to have, so the next UpdateDisplay sees a change
  // and picks the material again.
  _appliedBlendMode = static_cast<BlendMode>(-1);
}

// Brings the slot's scene object in line with the slot: visibility first, then the transform, then
// material and colour. ApplyMaterial runs only when the blend mode or, on a canvas, the display
// has changed; the transform is written each time.
void RenderSlot::UpdateDisplay() {
  if (!_object || _object->IsDestroyed()) return;
  DisplayData* d = currentDisplayData();
  const bool boneVisible = _parent == nullptr || _parent->visible();
  // Bounding boxes have no picture, and for an armature display the child armature draws instead,
  // so neither counts as shown here. A slot without a parent bone counts as having a visible one.
  const bool shows = _visible && boneVisible && d != nullptr && d->type != DisplayType::BoundingBox &&
                     d->type != DisplayType::Armature;
  if (_object->activeSelf() != shows) _object->SetActive(shows);
  auto* t = _object->transform();
  // Depth belongs to ArmatureComponent::ApplySorting, which runs only when the order or a sorting
  // setting changes. Writing 0 here would lose it until then.
  const float z = t->localPosition().z;
  t->set_localPosition(HalvaneEngine::Vector3(global->x, global->y, z));
  t->set_localEulerAngles(HalvaneEngine::Vector3(0.0f, 0.0f, global->rotation * ArmatureTransform::RAD_DEG));
  t->set_localScale(HalvaneEngine::Vector3(global->scaleX, global->scaleY, 1.0f));
  if (_childArmature) {
    if (auto* childObject = dynamic_cast<SceneObject*>(_childArmature->display().ObjectPtr())) {
      // Uses visibility alone, since `shows` is false for an armature display. BuildArmatureFrom
      // gives a child the slot's raw display as its own, so this can be the very object switched
      // off above, and the step has to stay after that one.
      childObject->SetActive(_visible && boneVisible);
    }
  }
  // The blend-mode update: a new mode (or first show) picks the material again, the custom one first.
  const BlendMode mode = _slotData ? _slotData->blendMode : BlendMode::Normal;
  if (shows && !_childArmature && mode != _appliedBlendMode && currentTextureAtlasData() != nullptr) {
    ApplyMaterial();
    // Recorded only after the material went on. While the slot is hidden or has no atlas the mode
    // stays pending, and the first update that can show it applies the material.
    _appliedBlendMode = mode;
  }
  if (_canvasDisplay) {
    // A canvas display shows one region: another display of the slot brings another region.
    if (shows && !_childArmature && d != _canvasShown.get() && currentTextureAtlasData() != nullptr) ApplyMaterial();
    ApplyCanvasColor();
  }
}

// ---- CanvasSlotDisplay

void CanvasSlotDisplay::SetRegion(Ref<Texture2D> texture, const Rectangle* region, bool rotated) {
  _texture = std::move(texture);
  _rotated = rotated;
  // Emptied first, so a missing texture, a missing region or a texture without size leaves a zero
  // rectangle, and OnPopulateMesh then draws nothing.
  _uv = HalvaneEngine::Rect(0, 0, 0, 0);
  if (_texture && region != nullptr && _texture->width() > 0 && _texture->height() > 0) {
    const float w = static_cast<float>(_texture->width());
    const float h = static_cast<float>(_texture->height());
    // Stored turned: the region's width runs down the image.
    const float rw = rotated ? region->height : region->width;
    // For example, a turned region of width 40 and height 20 at x 10, y 30 in a 100 by 200 image
    // covers 20 by 40 pixels there. That gives u = 0.1, v = 1 - 70 / 200 = 0.65, and 0.2 for both
    // the width and the height of the rectangle.
    const float rh = rotated ? region->width : region->height;
    // The image's rows are kept bottom-up: a region from the top left lies at 1 - (y + height) / h.
    _uv = HalvaneEngine::Rect(region->x / w, 1.0f - (region->y + rh) / h, rw / w, rh / h);
    // The quad takes the region's upright size, 40 by 20 in that example, and not the size it has
    // in the image. OnPopulateMesh turns the texture coordinates to match.
    if (HalvaneEngine::RectTransform* rect = rectTransform())
      rect->set_sizeDelta(HalvaneEngine::Vector2(region->width, region->height));
  }
  // Both are marked: the new coordinates need the mesh built again, and the texture, which
  // mainTexture hands out, may have changed too.
  SetVerticesDirty();
  SetMaterialDirty();
}

System::Ref<HalvaneEngine::Texture> CanvasSlotDisplay::mainTexture() const {
  if (_texture) return _texture;
  return MaskableGraphic::mainTexture();
}

void CanvasSlotDisplay::OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) {
  vh.Clear();
  if (!_texture || _uv.width <= 0.0f || _uv.height <= 0.0f) return;
  HalvaneEngine::Rect r = GetPixelAdjustedRect();
  const HalvaneEngine::Color& c = color();
  const float u0 = _uv.x, v0 = _uv.y, u1 = _uv.x + _uv.width, v1 = _uv.y + _uv.height;
  // Corners lower left, upper left, upper right, lower right; a turned region maps them a quarter round.
  HalvaneEngine::Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  if (_rotated) {
    // Shifts the coordinates by one corner: the quad's lower left takes the image's lower right,
    // its upper left the image's lower left, its upper right the image's upper left, and its lower
    // right the image's upper right.
    HalvaneEngine::Vector2 turned[4] = {uv[3], uv[0], uv[1], uv[2]};
    for (int i = 0; i < 4; ++i) uv[i] = turned[i];
  }
  vh.AddVert(HalvaneEngine::Vector3(r.x, r.y, 0.0f), c, uv[0]);
  vh.AddVert(HalvaneEngine::Vector3(r.x, r.y + r.height, 0.0f), c, uv[1]);
  vh.AddVert(HalvaneEngine::Vector3(r.x + r.width, r.y + r.height, 0.0f), c, uv[2]);
  vh.AddVert(HalvaneEngine::Vector3(r.x + r.width, r.y, 0.0f), c, uv[3]);
  // The two triangles share the diagonal from lower left to upper right and run the same way
  // round, so both face the same side.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

// The clone refers to the same texture and copies the rectangle and the turn. A new field that
// affects drawing has to be added here, or clones will lack it. The cast requires `clone` to be a
// CanvasSlotDisplay.
void CanvasSlotDisplay::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  MaskableGraphic::CopyFieldsTo(clone, map);
  auto& to = static_cast<CanvasSlotDisplay&>(clone);
  to._texture = _texture;
  to._uv = _uv;
  to._rotated = _rotated;
}

// ---- BaseFactory

BaseFactory::BaseFactory(DataParser* dataParser)
    : _dataParser(dataParser != nullptr ? Ref<DataParser>(dataParser) : MakeRef<DataParser>()) {
  // Creating any factory also brings up the shared runtime and its driver object if they are not
  // there. ArmatureFactory's constructor counts on this having happened.
  _ossivars = Ref<SkeletonRuntime>(SharedRuntime());
}

BaseFactory::~BaseFactory() = default;

// Creates the runtime on first use. The sound dispatcher is made before it because the runtime's
// constructor takes it. The driver is checked on each call, outside the condition, so one that has
// gone is replaced while the runtime stays as it was.
SkeletonRuntime* BaseFactory::SharedRuntime() {
  Shared& s = shared();
  if (!s.runtime) {
    s.soundEvents = MakeRef<ArmatureEventDispatcher>();
    s.runtime = MakeRef<SkeletonRuntime>(s.soundEvents.get());
    SkeletonRuntime::yDown = false;
    ArmatureFactory::RegisterShaders();
  }
  EnsureDriver();
  return s.runtime.get();
}

// Undoes SharedRuntime and ArmatureFactory::factory, including the static flags: `yDown` goes back
// to true, where SharedRuntime had set it to false. Clearing the factory, the buffers and the
// clock comes before the references are dropped, because someone else may still hold these objects
// and would otherwise keep the old contents.
void BaseFactory::ResetShared() {
  Shared& s = shared();
  if (s.factory) s.factory->Clear(true);
  if (s.runtime) {
    s.runtime->ClearBuffers();
    s.runtime->clock()->Clear();
  }
  s.factory = nullptr;
  s.runtime = nullptr;
  s.soundEvents = nullptr;
  s.driver = nullptr;
  SkeletonRuntime::yDown = true;
  SkeletonRuntime::debug = false;
  SkeletonRuntime::debugDraw = false;
}

// Accepts a string or a text asset and refuses anything else. Filing comes after parsing, so text
// the parser rejects leaves the factory as it was, including an older file under the same name.
Ref<SkeletonFileData> BaseFactory::ParseOssivarsData(const System::Any& rawData,
                                                     const std::optional<std::string>& name, float scale) {
  std::string text;
  if (rawData.Is<std::string>()) {
    text = rawData.As<std::string>();
  } else if (auto* asset = dynamic_cast<HalvaneEngine::TextAsset*>(rawData.ObjectPtr())) {
    text = asset->text();
  } else {
    throw System::ArgumentException("Skeleton data must be text or a text asset.", "rawData");
  }
  Ref<SkeletonFileData> data = _dataParser->ParseSkeletonData(text, scale);
  AddOssivarsData(data.get(), name);
  return data;
}

Ref<SkeletonFileData> BaseFactory::GetOssivarsData(const std::optional<std::string>& name) const {
  if (!name) return nullptr;
  auto it = _ossivarsDataMap.find(*name);
  return it == _ossivarsDataMap.end() ? nullptr : it->second;
}

void BaseFactory::AddOssivarsData(SkeletonFileData* data, const std::optional<std::string>& name) {
  if (data == nullptr) throw System::ArgumentNullException("Value cannot be null.", "data");
  // A given name wins over the name inside the file, and an empty one counts as not given. The
  // entry under the resulting key is replaced, so the last file added under a name is the one
  // found from then on.
  const std::optional<std::string> key = name && !name->empty() ? name : data->name;
  if (!key) throw System::ArgumentException("The data has no name.", "name");
  _ossivarsDataMap[*key] = Ref<SkeletonFileData>(data);
}

// `disposeData` makes no difference here. The map drops its reference either way, and the data
// lives on for as long as something else refers to it.
void BaseFactory::RemoveOssivarsData(const std::optional<std::string>& name, bool disposeData) {
  (void)disposeData;
  if (name) _ossivarsDataMap.erase(*name);
}

// Returns a copy of the list, so a caller can go on using it while the factory's map changes. An
// unknown name gives no value rather than an empty list.
std::optional<std::vector<Ref<TextureAtlasData>>> BaseFactory::GetTextureAtlasData(
    const std::optional<std::string>& name) const {
  if (!name) return std::nullopt;
  auto it = _textureAtlasDataMap.find(*name);
  if (it == _textureAtlasDataMap.end()) return std::nullopt;
  return it->second;
}

void BaseFactory::AddTextureAtlasData(TextureAtlasData* data, const std::optional<std::string>& name) {
  if (data == nullptr) throw System::ArgumentNullException("Value cannot be null.", "data");
  const std::string key = name && !name->empty() ? *name : data->name;
  // One name can have several atlases, unlike skeleton data. The same object is added once; a
  // different object with equal content is a further entry here, and LoadAtlasEntry is what looks
  // for those beforehand.
  auto& list = _textureAtlasDataMap[key];
  if (std::find_if(list.begin(), list.end(), [&](const Ref<TextureAtlasData>& a) { return a.get() == data; }) ==
      list.end()) {
    list.push_back(Ref<TextureAtlasData>(data));
  }
}

void BaseFactory::RemoveTextureAtlasData(const std::optional<std::string>& name, bool disposeData) {
  (void)disposeData;
  if (name) _textureAtlasDataMap.erase(*name);
}

// Looks in the named file first and in other files only when searching is allowed. With no file
// name given, all files are candidates.
Ref<ArmatureData> BaseFactory::GetArmatureData(const std::optional<std::string>& name,
                                               const std::optional<std::string>& ossivarsName) {
  if (!name) return nullptr;
  if (ossivarsName && !ossivarsName->empty()) {
    Ref<SkeletonFileData> data = GetOssivarsData(ossivarsName);
    if (data) {
      if (Ref<ArmatureData> a = data->GetArmature(name)) return a;
    }
    // When the named file is unknown or lacks the armature, the search goes on only if the
    // factory's `autoSearch` is on or that file has its own set.
    if (!autoSearch && !(data && data->autoSearch)) return nullptr;
  }
  // No data name (or a search allowed): the first file, by name, that holds the armature.
  for (const auto& [key, data] : _ossivarsDataMap) {
    // With the factory's `autoSearch` off, only files that allow it themselves are searched. Say
    // file A is asked for, lacks the armature and allows searching: B, which does not allow it, is
    // skipped, and C, which does, is looked at.
    if (ossivarsName && !ossivarsName->empty() && !autoSearch && !data->autoSearch) continue;
    if (Ref<ArmatureData> a = data->GetArmature(name)) return a;
  }
  return nullptr;
}

void BaseFactory::Clear(bool disposeData) {
  (void)disposeData;
  _ossivarsDataMap.clear();
  _textureAtlasDataMap.clear();
}

// Finds the atlases for a build: under the given name, else under the data's own name, and failing
// that under any name the data is filed by. An empty result is no error; the slots are then built
// without atlases.
std::vector<Ref<TextureAtlasData>> BaseFactory::AtlasesFor(const std::optional<std::string>& name,
                                                           SkeletonFileData* data) const {
  std::optional<std::string> key = name && !name->empty() ? name : (data != nullptr ? data->name : std::nullopt);
  if (!key) return {};
  auto it = _textureAtlasDataMap.find(*key);
  if (it != _textureAtlasDataMap.end()) return it->second;
  // Filed under another name: the atlases of the data name the factory knows the file by.
  for (const auto& [k, d] : _ossivarsDataMap) {
    if (d.get() == data) {
      auto at = _textureAtlasDataMap.find(k);
      if (at != _textureAtlasDataMap.end()) return at->second;
    }
  }
  return {};
}

// Builds bones, then slots with their displays, then any child armatures by calling itself. Slots
// come from the virtual BuildSlot, so the derived factory decides what shows them. A child shares
// the parent's atlases, gets no proxy, and takes the slot's raw display as its own.
Ref<Armature> BaseFactory::BuildArmatureFrom(ArmatureData* data, SkinData* skin,
                                             const std::vector<Ref<TextureAtlasData>>& atlases, IArmatureProxy* proxy,
                                             System::Any display) {
  auto armature = MakeRef<Armature>();
  armature->Init(data, proxy, std::move(display), _ossivars.get());
  for (const auto& boneData : data->sortedBones) armature->AddBone(MakeRef<Bone>(), boneData.get());
  for (const auto& slotData : data->sortedSlots) {
    Ref<Slot> slot = BuildSlot(armature.get(), slotData.get(), atlases);
    std::vector<Ref<DisplayData>> displays;
    // A given skin is used alone: a slot it does not list gets no displays, and the default skin
    // is not asked. The default skin serves only when no skin was passed.
    if (skin != nullptr && slotData->name) {
      if (const auto* list = skin->GetDisplays(*slotData->name)) displays = *list;
    } else if (data->defaultSkin && slotData->name) {
      if (const auto* list = data->defaultSkin->GetDisplays(*slotData->name)) displays = *list;
    }
    armature->AddSlot(slot, slotData.get(), displays);
    // Child armatures of the same file.
    for (const auto& d : displays) {
      if (d->type != DisplayType::Armature || data->parent == nullptr) continue;
      Ref<ArmatureData> childData = data->parent->GetArmature(d->path);
      // An armature that names itself as a display is skipped, since building it would lead
      // straight back here without end.
      if (!childData || childData.get() == data) continue;
      Ref<Armature> child = BuildArmatureFrom(childData.get(), childData->defaultSkin.get(), atlases, nullptr,
                                              slot->rawDisplay());
      slot->set_childArmature(child.get());
      if (child->inheritAnimation && childData->defaultAnimation) child->animation()->Play(std::nullopt, 0);
      // A slot has one child armature, so the first display that yields one ends the loop.
      break;
    }
  }
  // Forces a full update at once, so the armature has its pose and displays before the caller sees
  // it and does not wait for the first frame.
  armature->InvalidUpdate(std::nullopt, true);
  armature->Update();
  return armature;
}

// Builds an armature with no component behind it. It is not added to the clock here, in contrast
// to BuildArmatureComponent, so the caller has to see to advancing it. An unknown skin name falls
// back to the default skin, and a missing atlas name to the data's name.
Ref<Armature> BaseFactory::BuildArmature(const std::optional<std::string>& armatureName,
                                         const std::optional<std::string>& ossivarsName,
                                         const std::optional<std::string>& skinName,
                                         const std::optional<std::string>& textureAtlasName) {
  Ref<ArmatureData> data = GetArmatureData(armatureName, ossivarsName);
  if (!data) {
    HalvaneEngine::Debug::LogWarning("No armature data: " + armatureName.value_or("null") + ", " +
                                     ossivarsName.value_or("null"));
    return nullptr;
  }
  Ref<SkinData> skin = skinName ? data->GetSkin(skinName) : data->defaultSkin;
  if (!skin) skin = data->defaultSkin;
  std::optional<std::string> atlasName = textureAtlasName;
  if (!atlasName || atlasName->empty()) atlasName = ossivarsName;
  return BuildArmatureFrom(data.get(), skin.get(), AtlasesFor(atlasName, data->parent), nullptr, System::Any());
}

void BaseFactory::ReplaceDisplay(Slot* slot, DisplayData* displayData, int32_t displayIndex) {
  if (slot == nullptr) throw System::ArgumentNullException("Value cannot be null.", "slot");
  // A negative index means the display showing now, or the first one when none is showing.
  if (displayIndex < 0) displayIndex = slot->displayIndex() < 0 ? 0 : slot->displayIndex();
  auto& list = slot->_displayDatas;
  // Grows the list when the index lies past its end and fills the gap with empty entries: a list
  // of 2 given index 4 becomes 5 long, with entries 2 and 3 null.
  if (list.size() <= static_cast<size_t>(displayIndex)) list.resize(static_cast<size_t>(displayIndex) + 1);
  list[static_cast<size_t>(displayIndex)] = Ref<DisplayData>(displayData);
  slot->_displayDirty = true;
  slot->InvalidUpdate();
  if (slot->armature() != nullptr) slot->armature()->Update();
}

// Takes the display from the armature's default skin only. All lookups come before the change, so
// a false result means the slot was not touched.
bool BaseFactory::ReplaceSlotDisplay(const std::optional<std::string>& ossivarsName,
                                     const std::optional<std::string>& armatureName,
                                     const std::optional<std::string>& slotName,
                                     const std::optional<std::string>& displayName, Slot* slot,
                                     int32_t displayIndex) {
  Ref<ArmatureData> data = GetArmatureData(armatureName, ossivarsName);
  if (!data || !data->defaultSkin || slot == nullptr || !slotName || !displayName) return false;
  DisplayData* d = data->defaultSkin->GetDisplay(*slotName, *displayName);
  if (d == nullptr) return false;
  ReplaceDisplay(slot, d, displayIndex);
  return true;
}

bool BaseFactory::ReplaceSlotDisplayList(const std::optional<std::string>& ossivarsName,
                                         const std::optional<std::string>& armatureName,
                                         const std::optional<std::string>& slotName, Slot* slot) {
  Ref<ArmatureData> data = GetArmatureData(armatureName, ossivarsName);
  if (!data || !data->defaultSkin || slot == nullptr || !slotName) return false;
  const auto* list = data->defaultSkin->GetDisplays(*slotName);
  if (list == nullptr) return false;
  // Replaces entry by entry from index 0, so entries the slot has beyond the length of the new
  // list stay in place.
  for (size_t i = 0; i < list->size(); ++i) ReplaceDisplay(slot, (*list)[i].get(), static_cast<int32_t>(i));
  return true;
}

// With `isOverride` the armature ends up with exactly the given animations; without it only names
// it lacks are added and its own versions stay. Data without animations is refused up front, so
// overriding cannot leave the armature with none.
bool BaseFactory::ReplaceAnimation(Armature* armature, ArmatureData* armatureData, bool isOverride) {
  if (armature == nullptr || armatureData == nullptr || armatureData->animations.empty()) return false;
  auto& animations = armature->animation()->animations;
  if (isOverride) animations.clear();
  for (const auto& [n, a] : armatureData->animations) {
    if (isOverride || !animations.count(n)) animations[n] = a;
  }
  return true;
}

// ---- ArmatureFactory

ArmatureFactory::ArmatureFactory(DataParser* dataParser) : BaseFactory(dataParser) {
  // Relies on the base constructor having run SharedRuntime, which fills `soundEvents`.
  _soundEventManager = Ref<ArmatureEventDispatcher>(shared().soundEvents.get());
}

ArmatureFactory::~ArmatureFactory() = default;

// Creates the shared factory, and through its constructor the runtime, on first use. The pointer
// is borrowed: ResetShared lets the factory go, so fetch it again instead of keeping it.
ArmatureFactory* ArmatureFactory::factory() {
  Shared& s = shared();
  if (!s.factory) s.factory = MakeRef<ArmatureFactory>();
  return s.factory.get();
}

void ArmatureFactory::RegisterShaders() {
  // SharedRuntime calls this for each runtime it makes, including one made after ResetShared, when
  // the shader may be registered already.
  if (HalvaneEngine::Shader::Find(ColorMatrixShaderName)) return;
  HalvaneEngine::ShaderDescription d;
  d.name = ColorMatrixShaderName;
  d.properties.push_back({"_MainTex", HalvaneEngine::ShaderPropertyType::Texture, {}, "white"});
  d.properties.push_back({"_Color", HalvaneEngine::ShaderPropertyType::Color, HalvaneEngine::Vector4(1, 1, 1, 1), ""});
  d.properties.push_back({"_ColorMatrixEnabled", HalvaneEngine::ShaderPropertyType::Int, {}, ""});
  d.properties.push_back({"_ColorMatrix", HalvaneEngine::ShaderPropertyType::Float, {}, ""});
  d.tags["Queue"] = "Transparent";
  d.renderQueue = 3000;
  HalvaneEngine::Shader::Register(std::move(d));
}

Ref<TextureAtlasData> ArmatureFactory::MakeTextureAtlasData() { return MakeRef<SkeletonAtlasData>(); }

Ref<Slot> ArmatureFactory::BuildSlot(Armature* armature, SlotData* slotData,
                                     const std::vector<Ref<TextureAtlasData>>& atlases) {
  (void)armature;
  Ref<SceneObject> object = MakeRef<SceneObject>(slotData->name.value_or(""));
  // `_building` is set only while BuildArmatureComponent runs. Then the slot's object goes under
  // the component's object, keeping its local transform; for a plain BuildArmature it stays
  // without a parent and the slot has no component.
  if (_building != nullptr && _building->sceneObject() != nullptr) {
    object->transform()->SetParent(_building->sceneObject()->transform(), false);
  }
  auto slot = MakeRef<RenderSlot>(object, _building, _buildingKanvo);
  slot->SetTextureAtlases(atlases);
  return slot;
}

// Builds an armature into a scene object: finds the data, prepares the object and its component,
// builds through BuildArmatureFrom, then joins the two and puts the armature on the clock. Missing
// data is reported before the object is touched, so a failed lookup leaves an existing component
// and its armature alone.
Ref<ArmatureComponent> ArmatureFactory::BuildArmatureComponent(const std::optional<std::string>& armatureName,
                                                               const std::optional<std::string>& ossivarsName,
                                                               const std::optional<std::string>& skinName,
                                                               const std::optional<std::string>& textureAtlasName,
                                                               SceneObject* sceneObject, bool isKanvo) {
  Ref<ArmatureData> data = GetArmatureData(armatureName, ossivarsName);
  if (!data) {
    HalvaneEngine::Debug::LogWarning("No armature data: " + armatureName.value_or("null") + ", " +
                                     ossivarsName.value_or("null"));
    return nullptr;
  }
  Ref<SceneObject> object(sceneObject);
  if (!object || object->IsDestroyed()) object = MakeRef<SceneObject>(armatureName.value_or("Armature"));
  // A component already on the object is used again. TarskClear disposes of its old armature
  // before the new one is built, so the two do not exist side by side under the same object.
  Ref<ArmatureComponent> component = object->GetComponent<ArmatureComponent>();
  if (!component) component = object->AddComponent<ArmatureComponent>();
  component->TarskClear();
  component->isKanvo = isKanvo;
  Ref<SkinData> skin = skinName ? data->GetSkin(skinName) : data->defaultSkin;
  if (!skin) skin = data->defaultSkin;
  std::optional<std::string> atlasName = textureAtlasName;
  if (!atlasName || atlasName->empty()) atlasName = ossivarsName;
  // Passes the component to BuildSlot, whose parameters have no place for it. It must be null
  // again afterwards, also when the build throws, or the slots of a later BuildArmature would be
  // attached to this component.
  _building = component.get();
  _buildingKanvo = isKanvo;
  Ref<Armature> armature;
  try {
    armature = BuildArmatureFrom(data.get(), skin.get(), AtlasesFor(atlasName, data->parent), component.get(),
                                 System::Any(object));
  } catch (...) {
    _building = nullptr;
    throw;
  }
  _building = nullptr;
  component->TarskInit(armature.get());
  component->armatureName = data->name;
  if (ossivarsName) {
    // Ties the component to the asset its data was loaded from, which is where
    // RefreshAllTextureAtlas later finds the textures and materials. Data loaded without an asset
    // leaves this as it was.
    if (Ref<SkeletonAsset> asset = GetCacheHalvaneOssivarsData(ossivarsName)) component->halvaneData = asset;
  }
  clock()->Add(armature.get());
  armature->Update();
  return component;
}

// An empty atlas name means any atlas, and the first one that has the texture is used. The caller
// receives a new object without a parent; nothing in the factory refers to it.
Ref<SceneObject> ArmatureFactory::GetTextureDisplay(const std::optional<std::string>& textureName,
                                                    const std::optional<std::string>& textureAtlasName) {
  if (!textureName) return nullptr;
  for (const auto& [key, list] : _textureAtlasDataMap) {
    if (textureAtlasName && !textureAtlasName->empty() && key != *textureAtlasName) continue;
    for (const auto& atlas : list) {
      if (!atlas->GetTexture(*textureName)) continue;
      auto object = MakeRef<SceneObject>(*textureName);
      object->AddComponent<HalvaneEngine::MeshFilter>()->set_sharedMesh(MakeRef<HalvaneEngine::Mesh>());
      auto renderer = object->AddComponent<HalvaneEngine::MeshRenderer>();
      if (auto* s = dynamic_cast<SkeletonAtlasData*>(atlas.get())) renderer->set_sharedMaterial(s->material);
      return object;
    }
  }
  return nullptr;
}

void ArmatureFactory::Clear(bool disposeData) {
  BaseFactory::Clear(disposeData);
  // The records and holder counts go together with the maps, since they are looked up by the
  // address of the data. A count left behind could be taken for that of a later object at the same
  // address. Assets that still hold something can be unloaded afterwards; UnloadData finds no
  // record and skips it.
  _assetCache.clear();
  _atlasRecords.clear();
  _dataHolders.clear();
}

// Loads an asset's skeleton file and atlases and notes the asset as a holder of them, so
// UnloadData can tell when the last user is gone. Data already filed under the name is returned as
// it is, without parsing, so `armatureScale` has no effect on it.
Ref<SkeletonFileData> ArmatureFactory::LoadData(SkeletonAsset* data, bool isKanvo, float armatureScale,
                                                float texScale) {
  if (data == nullptr) throw System::ArgumentNullException("Value cannot be null.", "data");
  if (!data->ossivarsJSON) throw System::ArgumentException("The skeleton asset has no skeleton file.", "data");
  (void)isKanvo;
  // The data filed under the name already, else parsed now: then it is the loaded assets' to hold.
  Ref<SkeletonFileData> file = GetOssivarsData(data->dataName);
  if (!file) {
    file = ParseOssivarsData(System::Any(data->ossivarsJSON->text()), data->dataName, armatureScale);
    // Starts at 0; the step below counts this asset. Data that was filed in another way gets no
    // entry, so unloading assets does not remove it.
    _dataHolders.emplace(file.get(), 0);
  }
  // An asset counts once however often it is loaded. Say A and B share a name: loading A makes the
  // count 1, B makes it 2, A again changes nothing. Unloading A leaves 1 and the data stays;
  // unloading B brings it to 0 and the data goes.
  if (auto held = _dataHolders.find(file.get()); held != _dataHolders.end() && !data->_heldData) {
    ++held->second;
    data->_heldData = file;
  }
  if (data->textureAtlas) {
    for (const auto& entry : *data->textureAtlas) {
      if (entry) LoadAtlasEntry(entry.get(), data->dataName, texScale, std::string(), data);
    }
  }
  AddCacheHalvaneOssivarsData(data);
  return file;
}

void ArmatureFactory::Hold(SkeletonAsset* asset, TextureAtlasData* atlas) {
  auto record = _atlasRecords.find(atlas);
  // Only atlases that assets alone brought in are counted. One that was also loaded directly stays
  // until it is removed by name, so holding it would mean nothing.
  if (record == _atlasRecords.end() || !record->second.heldOnly) return;
  for (const auto& a : asset->_heldAtlases)
    if (a.get() == atlas) return;
  ++record->second.holders;
  asset->_heldAtlases.push_back(Ref<TextureAtlasData>(atlas));
}

// Gives back what the asset holds and removes whatever has no holder left. The held fields are
// emptied as they are read, so a second call finds nothing and cannot lower a count twice.
void ArmatureFactory::UnloadData(SkeletonAsset* asset) {
  if (asset == nullptr) return;
  for (const auto& atlas : std::exchange(asset->_heldAtlases, {})) {
    auto record = _atlasRecords.find(atlas.get());
    // The order of the tests matters: the count goes down only for an atlas that has a record and
    // is held by assets alone. With two holders the first unload leaves 1 and moves on, and the
    // second reaches 0 and falls through to the removal.
    if (record == _atlasRecords.end() || !record->second.heldOnly || --record->second.holders > 0) continue;
    _atlasRecords.erase(record);
    for (auto it = _textureAtlasDataMap.begin(); it != _textureAtlasDataMap.end();) {
      std::erase_if(it->second, [&](const Ref<TextureAtlasData>& a) { return a.get() == atlas.get(); });
      // A name whose last atlas has gone is removed as well, so GetTextureAtlasData reports it as
      // unknown and not as an empty list.
      it = it->second.empty() ? _textureAtlasDataMap.erase(it) : std::next(it);
    }
  }
  if (Ref<SkeletonFileData> data = std::exchange(asset->_heldData, nullptr)) {
    auto held = _dataHolders.find(data.get());
    if (held != _dataHolders.end() && --held->second <= 0) {
      _dataHolders.erase(held);
      // The data may be filed under more than one name, so entries are matched by object and not
      // by key.
      std::erase_if(_ossivarsDataMap, [&](const auto& entry) { return entry.second.get() == data.get(); });
    }
  }
  std::erase_if(_assetCache, [&](const auto& entry) { return entry.second.get() == asset; });
}

void ArmatureFactory::ForgetAtlases(const std::vector<Ref<TextureAtlasData>>& atlases) {
  for (const auto& atlas : atlases) _atlasRecords.erase(atlas.get());
}

void ArmatureFactory::RemoveOssivarsData(const std::optional<std::string>& name, bool disposeData) {
  // Has to come before the base call, which removes the entry needed to find the data. Once the
  // count is gone, an asset that still holds the data no longer affects the factory when it is
  // unloaded.
  if (Ref<SkeletonFileData> data = GetOssivarsData(name)) _dataHolders.erase(data.get());
  BaseFactory::RemoveOssivarsData(name, disposeData);
}

void ArmatureFactory::RemoveTextureAtlasData(const std::optional<std::string>& name, bool disposeData) {
  // The list is read before the base call erases it. Without their records these atlases are
  // skipped when the assets holding them are unloaded.
  if (auto list = GetTextureAtlasData(name)) ForgetAtlases(*list);
  BaseFactory::RemoveTextureAtlasData(name, disposeData);
}

Ref<SkeletonFileData> ArmatureFactory::LoadOssivarsData(const std::optional<std::string>& path,
                                                        const std::optional<std::string>& name, float scale) {
  if (!path) throw System::ArgumentNullException("Value cannot be null.", "ossivarsJSONPath");
  if (name) {
    if (Ref<SkeletonFileData> known = GetOssivarsData(name)) return known;
  }
  Ref<HalvaneEngine::TextAsset> text = HalvaneEngine::Resources::LoadTextAsset(*path);
  if (!text) throw System::FileNotFoundException("No skeleton resource \"" + *path + "\".");
  return LoadOssivarsData(text.get(), name, scale);
}

Ref<SkeletonFileData> ArmatureFactory::LoadOssivarsData(HalvaneEngine::TextAsset* json,
                                                        const std::optional<std::string>& name, float scale) {
  if (json == nullptr) throw System::ArgumentNullException("Value cannot be null.", "ossivarsJSON");
  if (name) {
    if (Ref<SkeletonFileData> known = GetOssivarsData(name)) {
      // Asked for by name, the data stays when the assets that loaded it let go.
      _dataHolders.erase(known.get());
      return known;
    }
  }
  return ParseOssivarsData(System::Any(json->text()), name, scale);
}

Ref<SkeletonAtlasData> ArmatureFactory::LoadTextureAtlasData(const std::optional<std::string>& path,
                                                             const std::optional<std::string>& name, float scale,
                                                             bool isKanvo) {
  if (!path) throw System::ArgumentNullException("Value cannot be null.", "textureAtlasJSONPath");
  Ref<HalvaneEngine::TextAsset> text = HalvaneEngine::Resources::LoadTextAsset(*path);
  if (!text) throw System::FileNotFoundException("No atlas resource \"" + *path + "\".");
  auto entry = MakeRef<SkeletonAsset::TextureAtlas>();
  entry->textureAtlasJSON = text;
  // Keeps the folder with its slash, so "ui/hero_tex.json" gives "ui/" and the atlas's image is
  // looked for there first. A path without a slash gives an empty folder and only the root is
  // searched.
  size_t slash = path->rfind('/');
  (void)isKanvo;
  return LoadAtlasEntry(entry.get(), name, scale, slash == std::string::npos ? std::string() : path->substr(0, slash + 1));
}

Ref<SkeletonAtlasData> ArmatureFactory::LoadTextureAtlasData(SkeletonAsset::TextureAtlas* entry,
                                                             const std::optional<std::string>& name, float scale,
                                                             bool isKanvo) {
  (void)isKanvo;
  return LoadAtlasEntry(entry, name, scale, std::string());
}

namespace {

// The pixels are compared last, after the cheap checks on size and format. Unless both pointers
// are the same, neither may be null; SameAtlas checks that before it calls.
bool SameImage(const Texture2D* a, const Texture2D* b) {
  if (a == b) return true;
  return a->width() == b->width() && a->height() == b->height() && a->format() == b->format() &&
         a->GetRawTextureData() == b->GetRawTextureData();
}

}  // namespace

// Matches on the atlas file's text and the image's content, not on object identity. It needs the
// text kept in `_atlasRecords`, so an atlas added directly through AddTextureAtlasData is not
// found here.
Ref<SkeletonAtlasData> ArmatureFactory::SameAtlas(const std::optional<std::string>& name, const std::string& source,
                                                  const Texture2D* texture) const {
  if (!name || texture == nullptr) return nullptr;
  if (auto list = GetTextureAtlasData(name)) {
    for (const auto& a : *list) {
      auto record = _atlasRecords.find(a.get());
      auto* s = dynamic_cast<SkeletonAtlasData*>(a.get());
      if (record != _atlasRecords.end() && record->second.source == source && s != nullptr && s->texture &&
          SameImage(s->texture.get(), texture))
        return Ref<SkeletonAtlasData>(s);
    }
  }
  return nullptr;
}

// Files one atlas, or returns an equal one already filed under the name. It looks three times, at
// growing cost: by the entry's texture before parsing, by the packaged image once that is
// resolved, and by file text and pixels last. Only then are materials made and the atlas filed, so
// a failed parse leaves nothing behind. `holder` is the asset being loaded, or null for a direct
// load.
Ref<SkeletonAtlasData> ArmatureFactory::LoadAtlasEntry(SkeletonAsset::TextureAtlas* entry,
                                                       const std::optional<std::string>& name, float scale,
                                                       const std::string& folder, SkeletonAsset* holder) {
  if (entry == nullptr) throw System::ArgumentNullException("Value cannot be null.", "textureAtlas");
  if (!entry->textureAtlasJSON) throw System::ArgumentException("The atlas entry has no atlas file.", "textureAtlas");
  // An atlas found filed: the holder holds it; a load for anything else makes it stay for good.
  auto reuse = [&](Ref<SkeletonAtlasData> atlas) {
    if (holder != nullptr) {
      Hold(holder, atlas.get());
    } else if (auto record = _atlasRecords.find(atlas.get()); record != _atlasRecords.end()) {
      record->second.heldOnly = false;
    }
    return atlas;
  };
  // The same atlas (by its texture) is loaded once per name.
  auto known = [&](const Ref<Texture2D>& texture) -> Ref<SkeletonAtlasData> {
    // Without a name there is no list to search, so such a load skips the reuse checks.
    if (!name || !texture) return nullptr;
    if (auto list = GetTextureAtlasData(name)) {
      for (const auto& a : *list) {
        auto* s = dynamic_cast<SkeletonAtlasData*>(a.get());
        if (s != nullptr && s->texture == texture) return Ref<SkeletonAtlasData>(s);
      }
    }
    return nullptr;
  };
  if (Ref<SkeletonAtlasData> loaded = known(entry->texture)) return reuse(loaded);
  // Kept with the record after filing, so that SameAtlas can compare later loads against it.
  const std::string source = entry->textureAtlasJSON->text();
  auto atlas = MakeRef<SkeletonAtlasData>();
  _dataParser->ParseTextureAtlasData(source, *atlas, scale);
  atlas->texture = entry->texture;
  if (!atlas->texture && !atlas->imagePath.empty()) {
    // No texture given: the image the atlas names, a packaged resource beside the atlas file, else from the root.
    // Resource names are keys of the package's index, so no image path reaches outside it.
    const std::string image = HalvaneEngine::Resources::NameOf(atlas->imagePath);
    if (!folder.empty()) atlas->texture = HalvaneEngine::Resources::Load<Texture2D>(folder + image);
    if (!atlas->texture) atlas->texture = HalvaneEngine::Resources::Load<Texture2D>(image);
    // Loading the same atlas file by its path again finds the same packaged image.
    if (Ref<SkeletonAtlasData> loaded = known(atlas->texture)) return reuse(loaded);
  }
  // An atlas without a size still gets a 1 by 1 texture, because each side is raised to at least
  // 1.
  if (!atlas->texture) {
    // Still none: a blank of the atlas's size.
    atlas->texture = MakeRef<Texture2D>(std::max<int32_t>(1, static_cast<int32_t>(atlas->width)),
                                        std::max<int32_t>(1, static_cast<int32_t>(atlas->height)));
    atlas->texture->set_name(atlas->imagePath);
  }
  // The same atlas file over an image of the same pixels (read again from a package added anew) is the atlas
  // filed already, not one more of the same name.
  if (Ref<SkeletonAtlasData> loaded = SameAtlas(name, source, atlas->texture.get())) return reuse(loaded);
  atlas->material = entry->material ? entry->material
                                    : ArmatureFactoryHelper::GenerateMaterial("Sprites/Default", atlas->name + "_Mat",
                                                                              atlas->texture.get());
  atlas->uiMaterial = entry->uiMaterial ? entry->uiMaterial
                                        : ArmatureFactoryHelper::GenerateMaterial("UI/Default", atlas->name + "_UI_Mat",
                                                                                  atlas->texture.get());
  // Written back so the entry carries what was made for it. A later load of the same entry then
  // has a texture and is recognised before parsing, and RefreshAllTextureAtlas finds the materials
  // that are in use.
  if (!entry->material) entry->material = atlas->material;
  if (!entry->uiMaterial) entry->uiMaterial = atlas->uiMaterial;
  if (!entry->texture) entry->texture = atlas->texture;
  AddTextureAtlasData(atlas.get(), name);
  // The record must exist before Hold is called, which looks it up and raises the count from 0 to
  // 1. A load without a holder leaves `heldOnly` false, so unloading assets will not remove the
  // atlas.
  _atlasRecords[atlas.get()] = AtlasRecord{atlas, source, holder != nullptr, 0};
  if (holder != nullptr) Hold(holder, atlas.get());
  return atlas;
}

// Pushes changed textures and materials from the component's asset into the filed atlases, then
// has each slot take its material again. Entries and atlases are paired by position, so this
// relies on the atlases being filed in the order of the asset's list; surplus ones on either side
// are left alone. An unset field in an entry keeps the atlas's value.
void ArmatureFactory::RefreshAllTextureAtlas(ArmatureComponent* component) {
  if (component == nullptr || !component->halvaneData || !component->halvaneData->textureAtlas) return;
  const auto& entries = *component->halvaneData->textureAtlas;
  if (auto list = GetTextureAtlasData(component->halvaneData->dataName)) {
    for (size_t i = 0; i < list->size() && i < entries.size(); ++i) {
      auto* atlas = dynamic_cast<SkeletonAtlasData*>((*list)[i].get());
      if (atlas == nullptr || !entries[i]) continue;
      if (entries[i]->texture) atlas->texture = entries[i]->texture;
      if (entries[i]->material) atlas->material = entries[i]->material;
      if (entries[i]->uiMaterial) atlas->uiMaterial = entries[i]->uiMaterial;
    }
  }
  if (Armature* a = component->armature()) {
    for (const auto& s : a->GetSlots()) {
      if (auto* rs = dynamic_cast<RenderSlot*>(s.get())) rs->ApplyMaterial();
    }
  }
}

void ArmatureFactory::ReplaceDisplay(Slot* slot, DisplayData* displayData, int32_t displayIndex) {
  BaseFactory::ReplaceDisplay(slot, displayData, displayIndex);
  if (auto* rs = dynamic_cast<RenderSlot*>(slot)) {
    // The new display may lie in another atlas while the blend mode stays the same, and
    // UpdateDisplay would then keep the old material. Resetting the recorded mode makes it choose
    // again.
    rs->_appliedBlendMode = static_cast<BlendMode>(-1);
    rs->UpdateDisplay();
  }
}

void ArmatureFactory::ReplaceSlotDisplay(const std::optional<std::string>& ossivarsName,
                                         const std::optional<std::string>& armatureName,
                                         const std::optional<std::string>& slotName,
                                         const std::optional<std::string>& displayName, Slot* slot,
                                         Texture2D* texture, Material* material, bool isKanvo, int32_t displayIndex) {
  if (!BaseFactory::ReplaceSlotDisplay(ossivarsName, armatureName, slotName, displayName, slot, displayIndex)) return;
  auto* rs = dynamic_cast<RenderSlot*>(slot);
  if (rs == nullptr) return;
  // A given material wins over a given texture, and with neither the slot keeps the material it
  // had. The custom material belongs to the slot and not to the display, so it stays on through
  // later display changes.
  if (material != nullptr) {
    rs->SetCustomMaterial(material);
  } else if (texture != nullptr) {
    // A canvas-drawn slot draws with the UI shader, as the atlases' UI materials do.
    rs->SetCustomMaterial(
        ArmatureFactoryHelper::GenerateMaterial(isKanvo ? "UI/Default" : "Sprites/Default", texture->name(), texture).get());
  }
}

Ref<SkeletonAsset> ArmatureFactory::GetCacheHalvaneOssivarsData(const std::optional<std::string>& name) const {
  if (!name) return nullptr;
  auto it = _assetCache.find(*name);
  return it == _assetCache.end() ? nullptr : it->second;
}

void ArmatureFactory::AddCacheHalvaneOssivarsData(SkeletonAsset* asset) {
  if (asset == nullptr || !asset->dataName) return;
  // The latest asset loaded under a name replaces the one before it. UnloadData compares the asset
  // itself before erasing, so unloading the older one leaves this entry in place.
  _assetCache[*asset->dataName] = Ref<SkeletonAsset>(asset);
}

// ---- SkeletonRuntimeDriver

void SkeletonRuntimeDriver::Update() {
  Shared& s = shared();
  // After ResetShared there is no runtime until a factory asks for one again, and a driver still
  // in the scene then has nothing to advance.
  if (s.runtime) s.runtime->AdvanceTime(HalvaneEngine::Time::deltaTime());
}

}  // namespace Ossivars
