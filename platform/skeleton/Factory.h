// The engine side of the skeletal runtime: skeleton assets, factories, the armature component and its event
// dispatcher, the slots that show armatures through scene objects, and the material helper.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/DataParser.h"

namespace Ossivars {

class ArmatureComponent;

// One skeleton's data as an engine asset: its data name, skeleton file and texture atlas entries.
class SkeletonAsset : public HalvaneEngine::EngineObject {
  DRUNE_CLASS("Ossivars", SkeletonAsset, HalvaneEngine::EngineObject);

public:
  class TextureAtlas : public System::Object {
    DRUNE_CLASS("Ossivars", TextureAtlas, System::Object);

  public:
    TextureAtlas() = default;
    System::Ref<HalvaneEngine::TextAsset> textureAtlasJSON;
    System::Ref<HalvaneEngine::Texture2D> texture;
    System::Ref<HalvaneEngine::Material> material;
    System::Ref<HalvaneEngine::Material> uiMaterial;
  };

  SkeletonAsset() = default;
  // Makes asset packs and packaged resources read ".skeletonasset" entries (descriptions) as skeleton assets, the
  // texts and textures they name being other entries. Done once when the library loads; calling again is harmless.
  static void RegisterAssetKind();
  // An asset from its description (docs/formats.md): names of text resources and textures, found by the
  // loaders (null when missing: FormatException names it). Faults raise FormatException.
  static System::Ref<SkeletonAsset> FromDescription(
      std::string_view text, const std::function<System::Ref<HalvaneEngine::TextAsset>(std::string_view)>& loadText,
      const std::function<System::Ref<HalvaneEngine::Texture2D>(std::string_view)>& loadTexture);

  std::optional<std::string> dataName;
  System::Ref<HalvaneEngine::TextAsset> ossivarsJSON;
  std::optional<std::vector<System::Ref<TextureAtlas>>> textureAtlas;

  // Removes the data filed under `dataName` from the shared factory.
  void RemoveFromFactory(bool disposeData = true);
  // Gives back what loading this asset into the shared factory (LoadData) filed there: its skeleton data and
  // atlases leave the factory once no other loaded asset holds them. Nothing without a shared factory.
  void UnloadFromFactory();

private:
  friend class ArmatureFactory;
  // What LoadData filed for this asset and holds a count of in the factory.
  System::Ref<SkeletonFileData> _heldData;
  std::vector<System::Ref<TextureAtlasData>> _heldAtlases;
};

// Builds the materials the slots draw with.
class ArmatureFactoryHelper {
public:
  // A material of the named shader (found by name; a missing shader leaves the material without one) over the
  // texture, named as given.
  static System::Ref<HalvaneEngine::Material> GenerateMaterial(const std::optional<std::string>& shaderName,
                                                               const std::optional<std::string>& materialName,
                                                               HalvaneEngine::Texture2D* texture);
};

// The listener table of armature events, as an engine component (also usable without a scene object).
class ArmatureEventDispatcher : public HalvaneEngine::FrameBehaviour, public IEventDispatcher {
  DRUNE_CLASS("Ossivars", ArmatureEventDispatcher, HalvaneEngine::FrameBehaviour, IEventDispatcher);

public:
  ArmatureEventDispatcher() = default;
  // A null type raises ArgumentNullException.
  bool HasTarskEventListener(const std::optional<std::string>& type) const override;
  // Calls the type's listeners in the order added; one that throws is logged and the rest still run.
  void DispatchTarskEvent(const std::optional<std::string>& type, EventObject* eventObject) override;
  void AddTarskEventListener(const std::string& type, const TarskEventListener& listener) override;
  void RemoveTarskEventListener(const std::string& type, const TarskEventListener& listener) override;
  void RemoveAllTarskEventListeners() { _listeners.clear(); }

private:
  std::map<std::string, std::vector<TarskEventListener>> _listeners;
};

enum class SortingMode : int32_t { SortByZ = 0, SortByOrder = 1 };
DRUNE_ENUM("Ossivars", SortingMode);

// Shows and plays one armature on its scene object: one child object per slot.
class ArmatureComponent : public ArmatureEventDispatcher, public IArmatureProxy {
  DRUNE_CLASS("Ossivars", ArmatureComponent, ArmatureEventDispatcher, IArmatureProxy);

public:
  static constexpr int32_t ORDER_SPACE = 10;
  ArmatureComponent();
  ~ArmatureComponent() override;

  Armature* armature() const override { return _armature.get(); }
  ArmatureAnimation* animation() const override { return _armature ? _armature->animation() : nullptr; }
  SortingMode sortingMode() const { return _sortingMode; }
  void set_sortingMode(SortingMode value);
  const std::optional<std::string>& sortingLayerName() const { return _sortingLayerName; }
  void set_sortingLayerName(const std::optional<std::string>& value);
  int32_t sortingOrder() const { return _sortingOrder; }
  void set_sortingOrder(int32_t value);
  float zSpace() const { return _zSpace; }
  void set_zSpace(float value);
  ColorTransform* color() const { return _color.get(); }
  // Copies the record's values; the slots' displays take it as their tint.
  void set_color(ColorTransform* value);
  // No sorting group component in this engine: always null.
  HalvaneEngine::Behaviour* sortingGroup() const { return nullptr; }

  System::Ref<SkeletonAsset> halvaneData;
  std::optional<std::string> armatureName;
  bool isKanvo = false;
  bool debugDraw = false;
  std::optional<std::string> animationName;

  void TarskClear() override;
  void TarskInit(Armature* armature) override;
  void TarskUpdate() override;
  // Disposes the armature (held bones and slots stay valid, detached); with disposeProxy also destroys the
  // scene object.
  void Dispose(bool disposeProxy = true) override;
  void CloseCombineMeshs() { _combineMeshes = false; }

  // Called once for each component at its destruction (or its object's); gives an id for removal.
  static int32_t AddDestroyedListener(std::function<void(ArmatureComponent*)> listener);
  static void RemoveDestroyedListener(int32_t id);

  // Sorting applied to a slot display's position and renderer.
  void ApplySorting(HalvaneEngine::SceneObject* display, int32_t drawIndex) const;

protected:
  void OnDestroy() override;

private:
  void ApplySortingToAll();
  void NotifyDestroyed();
  System::Ref<Armature> _armature;
  bool _destroyedSent = false;
  System::Ref<ColorTransform> _color;
  std::optional<std::string> _sortingLayerName;
  SortingMode _sortingMode = SortingMode::SortByZ;
  int32_t _sortingOrder = 0;
  float _zSpace = 0.0f;
  bool _combineMeshes = true;
};

// What a canvas-drawn slot shows: one atlas region of a texture as a quad over its rectangle, through the engine
// UI layer (so it draws only below a canvas, in hierarchy order). A rotated region is stored turned by 90 degrees
// in the image and is turned back here.
class CanvasSlotDisplay : public HalvaneEngine::UI::MaskableGraphic {
  DRUNE_CLASS("Ossivars", CanvasSlotDisplay, HalvaneEngine::UI::MaskableGraphic);

public:
  CanvasSlotDisplay() = default;
  // The region is in the texture's pixels from its top left; the rectangle takes the region's size (turned back
  // when rotated). A null texture or region shows nothing.
  void SetRegion(System::Ref<HalvaneEngine::Texture2D> texture, const Rectangle* region, bool rotated);
  HalvaneEngine::Texture2D* texture() const { return _texture.get(); }
  // The region's corners in texture coordinates (origin lower left), as drawn: x, y, width, height.
  const HalvaneEngine::Rect& uvRect() const { return _uv; }
  bool rotated() const { return _rotated; }
  System::Ref<HalvaneEngine::Texture> mainTexture() const override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

protected:
  void OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) override;

private:
  System::Ref<HalvaneEngine::Texture2D> _texture;
  HalvaneEngine::Rect _uv{0, 0, 0, 0};
  bool _rotated = false;
};

// The slot kind the engine factory builds: a scene object as raw and mesh display, with a mesh filter and renderer,
// or, for canvas-drawn armatures, a rectangle transform and a CanvasSlotDisplay.
class RenderSlot : public Slot {
  DRUNE_CLASS("Ossivars", RenderSlot, Slot);

public:
  RenderSlot(System::Ref<HalvaneEngine::SceneObject> display, ArmatureComponent* component, bool isKanvo);
  ~RenderSlot() override;

  HalvaneEngine::SceneObject* displayObject() const { return _object.get(); }
  // The canvas graphic of a canvas-drawn slot; null otherwise.
  CanvasSlotDisplay* canvasDisplay() const { return _canvasDisplay.get(); }
  bool isKanvo() const { return _isKanvo; }
  HalvaneEngine::Material* customMaterial() const { return _customMaterial.get(); }
  // Stores the material; when the slot shows atlas content, puts it (or, for null, the atlas material of the
  // slot's rendering kind) on the display.
  void SetCustomMaterial(HalvaneEngine::Material* mat);
  // The atlas that holds the current image, set by the factory.
  SkeletonAtlasData* currentTextureAtlasData() const;
  void SetTextureAtlases(std::vector<System::Ref<TextureAtlasData>> atlases) { _atlases = std::move(atlases); }
  // Puts back everything the runtime's reuse of a slot clears.
  void Clear();
  // The display's current shared material (null without atlas content).
  HalvaneEngine::Material* sharedMaterial() const;
  BlendMode appliedBlendMode() const { return _appliedBlendMode; }

protected:
  void UpdateDisplay() override;
  void OnDetach() override;

private:
  friend class ArmatureComponent;
  friend class ArmatureFactory;
  void ApplyMaterial();
  void ApplyCanvasColor();
  System::Ref<HalvaneEngine::SceneObject> _object;
  System::Ref<HalvaneEngine::Mesh> _mesh;
  System::Ref<CanvasSlotDisplay> _canvasDisplay;
  System::Ref<DisplayData> _canvasShown;  // the display whose region the canvas display shows
  ArmatureComponent* _component;
  std::vector<System::Ref<TextureAtlasData>> _atlases;
  System::Ref<HalvaneEngine::Material> _customMaterial;
  BlendMode _appliedBlendMode = static_cast<BlendMode>(-1);
  bool _isKanvo;
};

class BaseFactory : public System::Object {
  DRUNE_ABSTRACT_CLASS("Ossivars", BaseFactory, System::Object);

public:
  ~BaseFactory() override;
  WorldClock* clock() const { return _ossivars ? _ossivars->clock() : nullptr; }
  bool autoSearch = false;
  System::Ref<SkeletonRuntime> _ossivars;

  // Parses a skeleton file's text (or a text asset) and files it under `name` (or its own name).
  System::Ref<SkeletonFileData> ParseOssivarsData(const System::Any& rawData,
                                                  const std::optional<std::string>& name = std::nullopt,
                                                  float scale = 1.0f);
  System::Ref<SkeletonFileData> GetOssivarsData(const std::optional<std::string>& name) const;
  void AddOssivarsData(SkeletonFileData* data, const std::optional<std::string>& name = std::nullopt);
  virtual void RemoveOssivarsData(const std::optional<std::string>& name, bool disposeData = true);
  std::optional<std::vector<System::Ref<TextureAtlasData>>> GetTextureAtlasData(
      const std::optional<std::string>& name) const;
  void AddTextureAtlasData(TextureAtlasData* data, const std::optional<std::string>& name = std::nullopt);
  virtual void RemoveTextureAtlasData(const std::optional<std::string>& name, bool disposeData = true);
  // With autoSearch (the factory's or the data's), an empty data name searches every file for the armature.
  virtual System::Ref<ArmatureData> GetArmatureData(const std::optional<std::string>& name,
                                                    const std::optional<std::string>& ossivarsName = std::nullopt);
  virtual void Clear(bool disposeData = true);
  virtual System::Ref<Armature> BuildArmature(const std::optional<std::string>& armatureName,
                                              const std::optional<std::string>& ossivarsName = std::nullopt,
                                              const std::optional<std::string>& skinName = std::nullopt,
                                              const std::optional<std::string>& textureAtlasName = std::nullopt);
  virtual void ReplaceDisplay(Slot* slot, DisplayData* displayData, int32_t displayIndex = -1);
  bool ReplaceSlotDisplay(const std::optional<std::string>& ossivarsName,
                          const std::optional<std::string>& armatureName,
                          const std::optional<std::string>& slotName,
                          const std::optional<std::string>& displayName, Slot* slot, int32_t displayIndex = -1);
  bool ReplaceSlotDisplayList(const std::optional<std::string>& ossivarsName,
                              const std::optional<std::string>& armatureName,
                              const std::optional<std::string>& slotName, Slot* slot);
  bool ReplaceAnimation(Armature* armature, ArmatureData* armatureData, bool isOverride = true);
  std::map<std::string, System::Ref<SkeletonFileData>> GetAllOssivarsData() const { return _ossivarsDataMap; }
  std::map<std::string, std::vector<System::Ref<TextureAtlasData>>> GetAllTextureAtlasData() const {
    return _textureAtlasDataMap;
  }

  // The runtime every factory shares (made with the first factory); released at teardown.
  static SkeletonRuntime* SharedRuntime();
  static void ResetShared();

protected:
  explicit BaseFactory(DataParser* dataParser);
  // Builds the armature's bones and slots; the engine factory gives slots their scene objects.
  virtual System::Ref<Slot> BuildSlot(Armature* armature, SlotData* slotData,
                                      const std::vector<System::Ref<TextureAtlasData>>& atlases) = 0;
  virtual System::Ref<TextureAtlasData> MakeTextureAtlasData() = 0;
  System::Ref<Armature> BuildArmatureFrom(ArmatureData* data, SkinData* skin,
                                          const std::vector<System::Ref<TextureAtlasData>>& atlases,
                                          IArmatureProxy* proxy, System::Any display);
  std::vector<System::Ref<TextureAtlasData>> AtlasesFor(const std::optional<std::string>& name,
                                                        SkeletonFileData* data) const;

  System::Ref<DataParser> _dataParser;
  std::map<std::string, System::Ref<SkeletonFileData>> _ossivarsDataMap;
  std::map<std::string, std::vector<System::Ref<TextureAtlasData>>> _textureAtlasDataMap;
};

class ArmatureFactory : public BaseFactory {
  DRUNE_CLASS("Ossivars", ArmatureFactory, BaseFactory);

public:
  explicit ArmatureFactory(DataParser* dataParser = nullptr);
  ~ArmatureFactory() override;
  // The shared factory.
  static ArmatureFactory* factory();
  ArmatureEventDispatcher* soundEventManager() const { return _soundEventManager.get(); }

  // Builds the armature and a component on the scene object (a new one named after the armature when null).
  System::Ref<ArmatureComponent> BuildArmatureComponent(const std::optional<std::string>& armatureName,
                                                        const std::optional<std::string>& ossivarsName = std::nullopt,
                                                        const std::optional<std::string>& skinName = std::nullopt,
                                                        const std::optional<std::string>& textureAtlasName = std::nullopt,
                                                        HalvaneEngine::SceneObject* sceneObject = nullptr,
                                                        bool isKanvo = false);
  System::Ref<HalvaneEngine::SceneObject> GetTextureDisplay(const std::optional<std::string>& textureName,
                                                             const std::optional<std::string>& textureAtlasName = std::nullopt);
  void Clear(bool disposeData = true) override;
  System::Ref<SkeletonFileData> LoadData(SkeletonAsset* data, bool isKanvo = false, float armatureScale = 0.01f,
                                         float texScale = 1.0f);
  // The path names a packaged text resource.
  System::Ref<SkeletonFileData> LoadOssivarsData(const std::optional<std::string>& ossivarsJSONPath,
                                                 const std::optional<std::string>& name = std::nullopt,
                                                 float scale = 0.01f);
  System::Ref<SkeletonFileData> LoadOssivarsData(HalvaneEngine::TextAsset* ossivarsJSON,
                                                 const std::optional<std::string>& name = std::nullopt,
                                                 float scale = 0.01f);
  System::Ref<SkeletonAtlasData> LoadTextureAtlasData(const std::optional<std::string>& textureAtlasJSONPath,
                                                      const std::optional<std::string>& name = std::nullopt,
                                                      float scale = 1.0f, bool isKanvo = false);
  System::Ref<SkeletonAtlasData> LoadTextureAtlasData(SkeletonAsset::TextureAtlas* textureAtlas,
                                                      const std::optional<std::string>& name = std::nullopt,
                                                      float scale = 1.0f, bool isKanvo = false);
  void RefreshAllTextureAtlas(ArmatureComponent* halvaneArmature);
  void ReplaceDisplay(Slot* slot, DisplayData* displayData, int32_t displayIndex = -1) override;
  void ReplaceSlotDisplay(const std::optional<std::string>& ossivarsName,
                          const std::optional<std::string>& armatureName,
                          const std::optional<std::string>& slotName,
                          const std::optional<std::string>& displayName, Slot* slot,
                          HalvaneEngine::Texture2D* texture, HalvaneEngine::Material* material, bool isKanvo = false,
                          int32_t displayIndex = -1);
  System::Ref<SkeletonAsset> GetCacheHalvaneOssivarsData(const std::optional<std::string>& ossivarsName) const;
  void AddCacheHalvaneOssivarsData(SkeletonAsset* halvaneData);
  // What LoadData filed for the asset is given back: the skeleton data and each atlas leave the factory when no
  // other loaded asset holds them, and the asset leaves the asset cache. Data and atlases filed otherwise than
  // by LoadData (parsed, added or loaded by path) are held by no asset and stay.
  void UnloadData(SkeletonAsset* data);
  void RemoveOssivarsData(const std::optional<std::string>& name, bool disposeData = true) override;
  void RemoveTextureAtlasData(const std::optional<std::string>& name, bool disposeData = true) override;

  // The shader name the colour-matrix materials use; registered with the first factory.
  static constexpr const char* ColorMatrixShaderName = "Sprites/ColorMatrix";
  static void RegisterShaders();

protected:
  System::Ref<Slot> BuildSlot(Armature* armature, SlotData* slotData,
                              const std::vector<System::Ref<TextureAtlasData>>& atlases) override;
  System::Ref<TextureAtlasData> MakeTextureAtlasData() override;

private:
  // `folder` is where the atlas file lies among the packaged resources ("skeleton/"), empty when unknown.
  // With a holder (LoadData's asset), the atlas is held by it.
  System::Ref<SkeletonAtlasData> LoadAtlasEntry(SkeletonAsset::TextureAtlas* entry,
                                                const std::optional<std::string>& name, float scale,
                                                const std::string& folder, SkeletonAsset* holder = nullptr);
  // An atlas made by LoadAtlasEntry: the atlas file text it was read from, so that the same atlas loaded again
  // (a package added anew, an asset read again) is the one already filed, and the loaded assets that hold it.
  struct AtlasRecord {
    System::Ref<TextureAtlasData> atlas;
    std::string source;
    // Made for LoadData, and asked for by nothing else since: it leaves the factory with its last holder.
    bool heldOnly = false;
    int32_t holders = 0;
  };
  // An atlas filed under the name with the same atlas file and an image of the same pixels; null if none.
  System::Ref<SkeletonAtlasData> SameAtlas(const std::optional<std::string>& name, const std::string& source,
                                           const HalvaneEngine::Texture2D* texture) const;
  void Hold(SkeletonAsset* asset, TextureAtlasData* atlas);
  // Drops the records of what leaves the factory.
  void ForgetAtlases(const std::vector<System::Ref<TextureAtlasData>>& atlases);

  System::Ref<ArmatureEventDispatcher> _soundEventManager;
  std::map<std::string, System::Ref<SkeletonAsset>> _assetCache;
  std::map<const TextureAtlasData*, AtlasRecord> _atlasRecords;
  // Skeleton data that LoadData parsed, with the count of loaded assets that hold it.
  std::map<const SkeletonFileData*, int32_t> _dataHolders;
  // The component being built: the slots' scene objects go below its object.
  ArmatureComponent* _building = nullptr;
  bool _buildingKanvo = false;
};

// Advances the shared runtime every frame from a persistent scene object.
class SkeletonRuntimeDriver : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Ossivars", SkeletonRuntimeDriver, HalvaneEngine::FrameBehaviour);

public:
  SkeletonRuntimeDriver() = default;
  void Update() override;
};

}  // namespace Ossivars
