// HalvaneUtils: platform, path, device, camera and scene helpers of the scripts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class Camera;
class Component;
class Material;
class RectTransform;
class RenderTexture;
class RuntimeAnimatorController;
class SceneObject;
class Texture;
class Texture2D;
class Transform;
}

namespace Quick {

class HalvaneUtils : public System::Object {
  DRUNE_CLASS("Quick", HalvaneUtils, System::Object);

public:
  HalvaneUtils() = default;

  static bool IsEditor();
  static std::string GetPlatformName() { return "android"; }
  static bool IsPlayInstant() { return false; }
  static std::string DeviceIdentifier();
  static std::string SystemVersion();
  // The Android id, through the host activity's content resolver and the secure settings.
  static std::string ADID();

  // Drops the first 7 characters (the length of "Assets/", not checked) and joins the rest to the data folder;
  // ArgumentOutOfRangeException for a shorter text.
  static std::string AbsoluteAssetPath(const std::string& assetPath);
  static std::string PersistentFileFullName(const std::string& name);
  static std::string StreamingFileFullName(const std::string& name);
  // FileNotFoundException "Asset not found in Resources: <name>" when the packaged text resource is missing.
  static void CopyTextAssetResourceToPersistentPath(const std::string& resourceName, const std::string& fileName);

  // The collector's mode, which scripts switch. The host has no collected heap: a full collection is counted.
  static void EnableGC();
  static void DisableGC();
  static bool GCEnabled();
  static int32_t FullCollections();

  // A Java toast of the text, shown for the short duration.
  static void ShowNativeToast(const std::string& text);

  static HalvaneEngine::Vector2 MouseScreenPointToLocalPoint(HalvaneEngine::RectTransform* rt,
                                                             const HalvaneEngine::Vector3& mousePosition,
                                                             HalvaneEngine::Camera* camera);
  static HalvaneEngine::Vector2 WorldToScreenPoint(HalvaneEngine::Camera* cam, const HalvaneEngine::Vector3& worldPoint);
  static HalvaneEngine::Transform* FindChild(HalvaneEngine::Transform* parent, const std::string& childName);
  // The component's transform when it is exactly a UI rectangle transform, else null.
  static HalvaneEngine::RectTransform* rectTransform(HalvaneEngine::Component* component);
  // Equal positions give non-numbers.
  static HalvaneEngine::Vector3 Direction(HalvaneEngine::Transform* a, HalvaneEngine::Transform* b);
  static std::string ReadAllFile(const std::string& path);

  // Rescales the x and y of every UI particle under the object (inactive ones too) by the design height over
  // the main UI canvas's height, when that canvas matches width. No "MainUICanvas" object is the engine's
  // null-reference error; no canvas or no scaler on it changes nothing.
  static void FixUIParticle(HalvaneEngine::SceneObject* go);
  // Seconds; 0 when the controller has no such clip, or none at all.
  static float GetAnimationClipLength(HalvaneEngine::RuntimeAnimatorController* ac, const std::string& clipName);
  static float GetFirstAnimationClipLength(HalvaneEngine::RuntimeAnimatorController* ac);
  static void SetGraphicRaycastFilter(bool val);
  static void AddGraphicRaycastFilterTag(const std::string& tag);
  static void RemoveGraphicRaycastFilterTag(const std::string& tag);
  // On the object and all its descendants.
  static void SetGameObjectTag(HalvaneEngine::SceneObject* go, const std::string& tag);
  static void ClearGameObjectTag(HalvaneEngine::SceneObject* go);
  static void SetGameObjectLayer(HalvaneEngine::SceneObject* go, int32_t layer);

  // A null shader name or one no shader has: ArgumentNullException, as a material needs a shader.
  static System::Ref<HalvaneEngine::Material> GenerateMaterial(const std::string& shaderName,
                                                               const std::string& materialName,
                                                               HalvaneEngine::Texture* texture);
  static System::Ref<HalvaneEngine::Texture2D> SnapshotTexture2D(HalvaneEngine::Camera* camera, int32_t cullingMask,
                                                                 HalvaneEngine::TextureFormat textureFormat);
  // The cameras in the given order, each with its culling mask.
  static System::Ref<HalvaneEngine::Texture2D> SnapshotTexture2D(
      HalvaneEngine::RenderTexture* renderTexture, HalvaneEngine::TextureFormat format,
      const std::vector<std::pair<HalvaneEngine::Camera*, int32_t>>& cameras);

  // A new texture of that format without mip levels, as large as the source, with the whole source read into it:
  // the render texture, or the screen for null. The active render texture is the same afterwards.
  static System::Ref<HalvaneEngine::Texture2D> ReadIntoNewTexture(HalvaneEngine::RenderTexture* source,
                                                                  HalvaneEngine::TextureFormat format);

  // The process-wide statics back to their start (tests).
  static void ResetStatics();
};

}  // namespace Quick
