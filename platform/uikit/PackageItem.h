// Package records: the item kinds and object kinds, one package item, and the buffer that reads a component.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

class CompositeWidget;
class WidgetPackage;

// What an item of a package is.
enum class PackageItemType : int32_t {
  Image = 0, MovieClip = 1, Sound = 2, Component = 3, Atlas = 4, Font = 5, VectorMovie = 6, Misc = 7, Unknown = 8,
  ForeignSkeleton = 9, Skeleton = 10,
};
DRUNE_ENUM("Lumerel", PackageItemType);

// What kind of widget an item or a component's child makes.
enum class ObjectType : int32_t {
  Image = 0, MovieClip = 1, VectorMovie = 2, Graph = 3, Loader = 4, Group = 5, Text = 6, RichText = 7, InputText = 8,
  Component = 9, List = 10, Label = 11, Button = 12, ComboBox = 13, ProgressBar = 14, Slider = 15, ScrollBar = 16,
  Tree = 17, Loader3D = 18,
};
DRUNE_ENUM("Lumerel", ObjectType);
// An object type by the name package files give it ("button", "list", ...; any case), or nullopt.
std::optional<ObjectType> ObjectTypeByName(const std::string& name);

// Reads one component's description (JSON) for the set-up functions, or holds a raw data item's bytes.
// An element index (beginPos) names a child of the description: 0 .. childCount()-1; -1 is the component itself.
class ByteBuffer : public System::Object {
  DRUNE_CLASS("Lumerel", ByteBuffer, System::Object);

public:
  ByteBuffer();
  explicit ByteBuffer(std::vector<uint8_t> bytes);
  explicit ByteBuffer(std::shared_ptr<const nlohmann::json> description);
  ~ByteBuffer() override;

  std::vector<uint8_t> data;
  int32_t position = 0;

  // The description read; null for raw data.
  const nlohmann::json* description() const { return _description.get(); }
  int32_t childCount() const;
  // The child element at the index, or the description itself for -1; throws ArgumentOutOfRangeException else.
  const nlohmann::json& Element(int32_t beginPos) const;

private:
  std::shared_ptr<const nlohmann::json> _description;
};

// A font drawn from an atlas of glyph images; the toolkit keeps its metrics.
class BitmapFont : public System::Object {
  DRUNE_CLASS("Lumerel", BitmapFont, System::Object);

public:
  BitmapFont() = default;
  struct Glyph {
    HalvaneEngine::Rect region;
    int32_t advance = 0;
  };
  std::string name;
  int32_t size = 0;
  int32_t lineHeight = 0;
  System::Ref<WidgetTexture> mainTexture;
  std::map<uint32_t, Glyph> glyphs;
};

// Which pixels of an image are solid, for hit tests: one bit per pixel at `scale`, rows of `pixelWidth`.
class PixelHitTestData : public System::Object {
  DRUNE_CLASS("Lumerel", PixelHitTestData, System::Object);

public:
  PixelHitTestData() = default;
  int32_t pixelWidth = 0;
  float scale = 1;
  std::vector<uint8_t> pixels;
};

// One frame of a movie clip item, an object so that scripts keep its identity.
class ItemFrame : public System::Object {
  DRUNE_CLASS_EX("Lumerel", "Frame", ItemFrame, System::Object, ::System::TypeFlags::None);

public:
  ItemFrame() = default;
  float addDelay = 0;
  System::Ref<WidgetTexture> texture;
};

// Makes the widget of a component item in place of the toolkit's class (an extension).
using CompositeWidgetCreator = std::function<System::Ref<CompositeWidget>()>;

// One resource of a package: what it is and, once loaded, what it holds. Fields are plain state.
class PackageItem : public System::Object {
  DRUNE_CLASS("Lumerel", PackageItem, System::Object);

public:
  PackageItem() = default;
  ~PackageItem() override;

  System::Ref<WidgetPackage> owner;
  PackageItemType type = PackageItemType::Unknown;
  ObjectType objectType = ObjectType::Image;
  std::string id;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  std::string file;
  bool exported = false;
  System::Ref<WidgetTexture> texture;
  System::Ref<ByteBuffer> rawData;
  std::optional<std::vector<std::string>> branches;
  std::optional<std::vector<std::string>> highResolution;
  std::optional<HalvaneEngine::Rect> scale9Grid;
  bool scaleByTile = false;
  int32_t tileGridIndice = 0;
  System::Ref<PixelHitTestData> pixelHitTestData;
  float interval = 0;
  float repeatDelay = 0;
  bool swing = false;
  std::optional<std::vector<System::Ref<ItemFrame>>> frames;
  bool translated = false;
  CompositeWidgetCreator extensionCreator;
  System::Ref<BitmapFont> bitmapFont;
  System::Ref<WidgetAudioClip> audioClip;
  HalvaneEngine::Vector2 skeletonAnchor;
  System::Any skeletonAsset;

  // The item's asset, loading it first when it is not loaded (the owner's GetItemAsset).
  System::Any load();
  // The item of the current branch (WidgetPackage::branch) in place of this one, or this one.
  PackageItem* getBranch();
  // The high-resolution variant for the content scale level, or this one.
  PackageItem* getHighResolution();

  // Loader state: the component's description, and whether the asset has been read.
  std::shared_ptr<const nlohmann::json> description;
  bool loaded = false;
  // The atlas item and region this image is cut from (an image in an atlas).
  std::string atlasId;
  HalvaneEngine::Rect atlasRegion;
  bool atlasRotated = false;
};

}  // namespace Lumerel
