// The skeletal runtime's descriptions as loaded from skeleton and atlas files: armatures, bones, slots, skins,
// displays, animations with their timelines and actions, and texture atlases.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/skeleton/Geometry.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Ossivars {

class ArmatureData;
class TextureAtlasData;
class SkeletonFileData;

enum class ArmatureType : int32_t { Armature = 0, MovieClip = 1, Stage = 2 };
DRUNE_ENUM("Ossivars", ArmatureType);

enum class BlendMode : int32_t {
  Normal = 0, Add = 1, Alpha = 2, Darken = 3, Difference = 4, Erase = 5, HardLight = 6, Invert = 7, Layer = 8,
  Lighten = 9, Multiply = 10, Overlay = 11, Screen = 12, Subtract = 13
};
DRUNE_ENUM("Ossivars", BlendMode);

enum class DisplayType : int32_t { Image = 0, Armature = 1, Mesh = 2, BoundingBox = 3 };
DRUNE_ENUM("Ossivars", DisplayType);

enum class BoundingBoxType : int32_t { Rectangle = 0, Ellipse = 1, Polygon = 2 };
DRUNE_ENUM("Ossivars", BoundingBoxType);

enum class ActionType : int32_t { Play = 0, Frame = 10, Sound = 11 };
DRUNE_ENUM("Ossivars", ActionType);

class UserData : public BaseObject {
  DRUNE_CLASS("Ossivars", UserData, BaseObject);

public:
  std::vector<int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
};

class BoneData : public BaseObject {
  DRUNE_CLASS("Ossivars", BoneData, BaseObject);

public:
  BoneData();
  bool inheritTranslation = false;
  bool inheritRotation = false;
  bool inheritScale = false;
  bool inheritReflection = false;
  float length = 0.0f;
  std::optional<std::string> name;
  System::Ref<ArmatureTransform> transform;
  System::Ref<UserData> userData;
  System::Ref<BoneData> parent;
};

class SlotData : public BaseObject {
  DRUNE_CLASS("Ossivars", SlotData, BaseObject);

public:
  // The runtime's one shared default colour.
  static System::Ref<ColorTransform> DEFAULT_COLOR();
  static System::Ref<ColorTransform> CreateColor();

  BlendMode blendMode = BlendMode::Normal;
  int32_t displayIndex = 0;
  int32_t zOrder = 0;
  std::optional<std::string> name;
  System::Ref<ColorTransform> color;
  System::Ref<UserData> userData;
  System::Ref<BoneData> parent;
};

class BoundingBoxData : public BaseObject {
  DRUNE_CLASS("Ossivars", BoundingBoxData, BaseObject);

public:
  BoundingBoxType type = BoundingBoxType::Rectangle;
  float width = 0.0f;
  float height = 0.0f;
  // Polygon vertices as x, y pairs in the display's own space.
  std::vector<float> vertices;
  // In the display's own space (centred rectangles and ellipses).
  bool ContainsPoint(float x, float y) const;
  // Intersections of segment A-B with the outline, in the display's own space: 0, 1 or 2. Writes the first and
  // last hit and the outline's normal angles there (x for A's, y for B's) into the points given.
  int32_t IntersectsSegment(float xA, float yA, float xB, float yB, Point* a, Point* b, Point* normals) const;
};

class DisplayData : public BaseObject {
  DRUNE_CLASS("Ossivars", DisplayData, BaseObject);

public:
  DisplayData();
  DisplayType type = DisplayType::Image;
  std::string name;
  // The atlas region (images) or armature name (child armatures).
  std::string path;
  System::Ref<ArmatureTransform> transform;
  // Bounding boxes only.
  System::Ref<BoundingBoxData> boundingBox;
};

class MeshDisplayData : public DisplayData {
  DRUNE_CLASS("Ossivars", MeshDisplayData, DisplayData);
};

class SkinData : public BaseObject {
  DRUNE_CLASS("Ossivars", SkinData, BaseObject);

public:
  std::string name;
  // Displays per slot name, in display-index order.
  std::map<std::string, std::vector<System::Ref<DisplayData>>> displays;
  const std::vector<System::Ref<DisplayData>>* GetDisplays(const std::string& slotName) const;
  DisplayData* GetDisplay(const std::string& slotName, const std::string& displayName) const;
};

class ConstraintData : public BaseObject {
  DRUNE_CLASS("Ossivars", ConstraintData, BaseObject);

public:
  std::string name;
};

class CanvasData : public BaseObject {
  DRUNE_CLASS("Ossivars", CanvasData, BaseObject);

public:
  bool hasBackground = false;
  int32_t color = 0;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class ActionData : public BaseObject {
  DRUNE_CLASS("Ossivars", ActionData, BaseObject);

public:
  ActionType type = ActionType::Frame;
  std::string name;
  System::Ref<BoneData> bone;
  System::Ref<SlotData> slot;
  System::Ref<UserData> data;
};

// One key of a bone timeline, in frames; values are the pose on top of the bone's rest transform.
struct BoneFrame {
  int32_t frame = 0;
  float x = 0.0f, y = 0.0f, rotation = 0.0f, skew = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  // Linear to the next key when true, held when false.
  bool tween = true;
};

struct SlotFrame {
  int32_t frame = 0;
  int32_t displayIndex = 0;
  bool hasColor = false;
  float alphaMultiplier = 1.0f, redMultiplier = 1.0f, greenMultiplier = 1.0f, blueMultiplier = 1.0f;
};

struct ActionFrame {
  int32_t frame = 0;
  std::vector<System::Ref<ActionData>> actions;
};

class AnimationData : public BaseObject {
  DRUNE_CLASS("Ossivars", AnimationData, BaseObject);

public:
  std::string name;
  uint32_t frameCount = 0;
  // 0 plays for ever.
  uint32_t playTimes = 1;
  float duration = 0.0f;
  float fadeInTime = 0.0f;
  std::map<std::string, std::vector<BoneFrame>> boneTimelines;
  std::map<std::string, std::vector<SlotFrame>> slotTimelines;
  std::vector<ActionFrame> actionFrames;
  ArmatureData* parent = nullptr;
};

class AnimationConfig : public BaseObject {
  DRUNE_CLASS("Ossivars", AnimationConfig, BaseObject);

public:
  std::optional<std::string> animation;
  std::optional<std::string> name;
  std::optional<std::string> group;
  float fadeInTime = -1.0f;
  float timeScale = -100.0f;
  int32_t playTimes = -1;
  int32_t layer = 0;
  int32_t fadeOutMode = 3;
  float position = 0.0f;
  bool pauseFadeOut = true;
  bool pauseFadeIn = true;
  std::vector<std::string> boneMask;
};

class ArmatureData : public BaseObject {
  DRUNE_CLASS("Ossivars", ArmatureData, BaseObject);

public:
  ArmatureData();
  ArmatureType type = ArmatureType::Armature;
  uint32_t frameRate = 0;
  uint32_t cacheFrameRate = 0;
  float scale = 1.0f;
  std::optional<std::string> name;
  const System::Ref<Rectangle> aabb;
  std::vector<std::string> animationNames;
  System::Ref<SkinData> defaultSkin;
  System::Ref<AnimationData> defaultAnimation;
  System::Ref<CanvasData> canvas;
  System::Ref<UserData> userData;
  // Not owning: the file data owns its armatures and clears this when it goes.
  SkeletonFileData* parent = nullptr;

  std::vector<System::Ref<BoneData>> sortedBones;
  std::vector<System::Ref<SlotData>> sortedSlots;
  std::map<std::string, System::Ref<BoneData>> bones;
  std::map<std::string, System::Ref<SlotData>> slots;
  std::map<std::string, System::Ref<ConstraintData>> constraints;
  std::map<std::string, System::Ref<SkinData>> skins;
  std::map<std::string, System::Ref<AnimationData>> animations;

  // Parents before children, keeping file order otherwise.
  void SortBones();
  void CacheFrames(uint32_t frameRate);
  // Stores the matrix and transform as a cache frame; gives its offset in the frame cache.
  int32_t SetCacheFrame(Matrix* globalTransformMatrix, ArmatureTransform* transform);
  void GetCacheFrame(Matrix* globalTransformMatrix, ArmatureTransform* transform, int32_t arrayOffset);
  void AddBone(BoneData* value);
  void AddSlot(SlotData* value);
  void AddConstraint(ConstraintData* value);
  void AddSkin(SkinData* value);
  void AddAnimation(AnimationData* value);
  System::Ref<BoneData> GetBone(const std::optional<std::string>& boneName) const;
  System::Ref<SlotData> GetSlot(const std::optional<std::string>& slotName) const;
  System::Ref<ConstraintData> GetConstraint(const std::optional<std::string>& constraintName) const;
  System::Ref<SkinData> GetSkin(const std::optional<std::string>& skinName) const;
  System::Ref<MeshDisplayData> GetMesh(const std::optional<std::string>& skinName,
                                       const std::optional<std::string>& slotName,
                                       const std::optional<std::string>& meshName) const;
  System::Ref<AnimationData> GetAnimation(const std::optional<std::string>& animationName) const;

private:
  std::vector<float> _cachedFrames;
};

class SkeletonFileData : public BaseObject {
  DRUNE_CLASS("Ossivars", SkeletonFileData, BaseObject);

public:
  ~SkeletonFileData() override;
  bool autoSearch = false;
  uint32_t frameRate = 0;
  std::optional<std::string> version;
  std::optional<std::string> name;
  System::Ref<ArmatureData> stage;
  std::vector<std::string> armatureNames;
  std::map<std::string, System::Ref<ArmatureData>> armatures;

  // Files the description under its own name (a null description raises NullReferenceException).
  void AddArmature(ArmatureData* value);
  // ArgumentNullException for a null name.
  System::Ref<ArmatureData> GetArmature(const std::optional<std::string>& armatureName) const;
};

// One region of an atlas image, in pixels.
class TextureData : public BaseObject {
  DRUNE_CLASS("Ossivars", TextureData, BaseObject);

public:
  TextureData();
  std::string name;
  bool rotated = false;
  const System::Ref<Rectangle> region;
  TextureAtlasData* parent = nullptr;
};

class TextureAtlasData : public BaseObject {
  DRUNE_CLASS("Ossivars", TextureAtlasData, BaseObject);

public:
  bool autoSearch = false;
  uint32_t width = 0;
  uint32_t height = 0;
  float scale = 1.0f;
  std::string name;
  std::string imagePath;
  std::map<std::string, System::Ref<TextureData>> textures;
  System::Ref<TextureData> GetTexture(const std::string& textureName) const;
};

// An atlas bound to the engine: its texture and materials (kept so they read back; nothing is drawn).
class SkeletonAtlasData : public TextureAtlasData {
  DRUNE_CLASS("Ossivars", SkeletonAtlasData, TextureAtlasData);

public:
  System::Ref<HalvaneEngine::Texture2D> texture;
  System::Ref<HalvaneEngine::Material> material;
  System::Ref<HalvaneEngine::Material> uiMaterial;
};

}  // namespace Ossivars
