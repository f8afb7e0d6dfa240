// HalvaneUtils over the engine stand-in, its Java bridge and the rendering stand-in.
#include "app/HalvaneUtils.h"

#include <atomic>
#include <filesystem>

#include "app/Game.h"
#include "display/scene/PublicTools.h"
#include "display/ui/RectTransformExtensions.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "display/ui/UIParticle.h"
#include "host/util/FileUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/JniClass.h"
#include "platform/engine/JniObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/system/Exception.h"

namespace Quick {
namespace {

using namespace HalvaneEngine;

// The GC switch is only a flag here: DisableGC clears it, EnableGC sets it, and no collector is
// called in either. Both values are atomic, so they can be read and set from different threads
// without a lock.
std::atomic<bool> gcEnabled{true};
std::atomic<int32_t> fullCollections{0};

// Follows std::filesystem joining: "/data" and "a.txt" give "/data/a.txt", an empty name leaves
// the folder with a trailing separator, and an absolute name replaces the folder entirely. Names
// must therefore be relative to stay under the folder.
std::string Join(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// Borrows the object held by Game's static reference, which Game::Awake fills and
// Game::ResetStatics clears. Before Awake the helpers that need the activity throw here instead of
// calling through null.
JniObject& Activity() {
  const System::Ref<JniObject>& activity = Game::AndroidActivity();
  if (!activity) throw System::NullReferenceException();
  return *activity;
}

}  // namespace

bool HalvaneUtils::IsEditor() { return Application::isEditor(); }

std::string HalvaneUtils::DeviceIdentifier() { return SystemInfo::deviceUniqueIdentifier().value_or(""); }

std::string HalvaneUtils::SystemVersion() { return SystemInfo::operatingSystem().value_or(""); }

std::string HalvaneUtils::ADID() {
  System::Ref<JniObject> resolver = Activity().Call<System::Ref<JniObject>>("getContentResolver");
  JniClass secure("android.provider.Settings$Secure");
  // The answer is taken as Any so that a null from Java can be tested first and turned into an
  // empty string.
  System::Any id = secure.CallStatic<System::Any>("getString", {System::Any(resolver), System::Any(std::string("android_id"))});
  return id.IsNull() ? std::string() : id.As<std::string>();
}

// Cuts the first seven characters and joins the rest to the data path: "Assets/ui/a.png" becomes
// "ui/a.png" under dataPath. Only the length is checked, not that the text really begins with
// "Assets/".
std::string HalvaneUtils::AbsoluteAssetPath(const std::string& assetPath) {
  constexpr size_t prefix = 7;  // "Assets/"
  // Exactly seven characters pass and leave an empty remainder. Shorter text would make substr
  // throw std::out_of_range, so it is reported as a System exception instead.
  if (assetPath.size() < prefix)
    throw System::ArgumentOutOfRangeException("startIndex cannot be larger than length of string.", "startIndex");
  return Join(Application::dataPath(), assetPath.substr(prefix));
}

std::string HalvaneUtils::PersistentFileFullName(const std::string& name) {
  return Join(Application::persistentDataPath(), name);
}

std::string HalvaneUtils::StreamingFileFullName(const std::string& name) {
  return Join(Application::streamingAssetsPath(), name);
}

void HalvaneUtils::CopyTextAssetResourceToPersistentPath(const std::string& resourceName, const std::string& fileName) {
  System::Ref<TextAsset> asset = Resources::LoadTextAsset(resourceName);
  // Thrown before anything is written, so a missing resource leaves an existing target file as it
  // was.
  if (!asset) throw System::FileNotFoundException("Asset not found in Resources: " + resourceName);
  FileUtils::WriteAllBytes(PersistentFileFullName(fileName), asset->bytes());
}

void HalvaneUtils::EnableGC() {
  gcEnabled = true;
  // Counts each call, even when the flag was already set.
  ++fullCollections;
}

void HalvaneUtils::DisableGC() { gcEnabled = false; }
bool HalvaneUtils::GCEnabled() { return gcEnabled; }
int32_t HalvaneUtils::FullCollections() { return fullCollections; }

void HalvaneUtils::ShowNativeToast(const std::string& text) {
  System::Ref<JniObject> context = Activity().Call<System::Ref<JniObject>>("getApplicationContext");
  JniClass toast("android.widget.Toast");
  const int32_t shortLength = toast.GetStatic<int32_t>("LENGTH_SHORT");
  System::Ref<JniObject> shown = toast.CallStatic<System::Ref<JniObject>>(
      "makeText", {System::Any(context), System::Any(text), System::Any(shortLength)});
  if (!shown) throw System::NullReferenceException();
  shown->Call("show");
}

// The z of the mouse position is dropped. The conversion's own result is not passed on, and the
// local point starts at (0, 0), which is what callers get if the conversion writes nothing.
Vector2 HalvaneUtils::MouseScreenPointToLocalPoint(RectTransform* rt, const Vector3& mousePosition, Camera* camera) {
  Vector2 local(0, 0);
  UI::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Vector2(mousePosition.x, mousePosition.y), camera,
                                                               local);
  return local;
}

Vector2 HalvaneUtils::WorldToScreenPoint(Camera* cam, const Vector3& worldPoint) {
  return UI::RectTransformUtility::WorldToScreenPoint(cam, worldPoint);
}

// Depth-first search that tests the parent itself before its children and returns the first match,
// or null. A match deep under the first child wins over a direct second child of the same name.
Transform* HalvaneUtils::FindChild(Transform* parent, const std::string& childName) {
  if (!parent) throw System::NullReferenceException();
  if (parent->name() == childName) return parent;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    if (Transform* found = FindChild(parent->GetChild(i), childName)) return found;
  }
  return nullptr;
}

RectTransform* HalvaneUtils::rectTransform(Component* component) {
  if (!component) throw System::NullReferenceException();
  Transform* t = component->transform();
  // The type must be RectTransform exactly, which is what makes the static_cast valid; a plain
  // Transform gives null.
  if (t && t->GetType() == System::TypeOf<RectTransform>()) return static_cast<RectTransform*>(t);
  return nullptr;
}

Vector3 HalvaneUtils::Direction(Transform* a, Transform* b) {
  if (!a || !b) throw System::NullReferenceException();
  Vector3 d = b->position() - a->position();
  // Unit vector from a towards b: from (0, 0, 0) to (3, 0, 4) the length is 5 and the result (0.6,
  // 0, 0.8). The positions must differ, since their distance is the divisor.
  return d / d.magnitude();
}

std::string HalvaneUtils::ReadAllFile(const std::string& path) {
  std::vector<uint8_t> bytes = FileUtils::ReadAllBytes(path);
  return FileUtils::DecodeText(bytes);
}

void HalvaneUtils::FixUIParticle(SceneObject* go) {
  constexpr float designHeight = 1125.0f;
  System::Ref<SceneObject> main = SceneObject::Find("MainUICanvas");
  if (!main) throw System::NullReferenceException();
  System::Ref<Canvas> canvas = main->GetComponent<Canvas>();
  if (!canvas) return;
  System::Ref<UI::CanvasScaler> scaler = canvas->GetComponent<UI::CanvasScaler>();
  // Any match value other than exactly 0 leaves the particles untouched, as does a canvas without
  // a scaler.
  if (!scaler || scaler->matchWidthOrHeight() != 0.0f) return;
  Transform* t = canvas->transform();
  RectTransform* rect = t && t->GetType() == System::TypeOf<RectTransform>() ? static_cast<RectTransform*>(t) : nullptr;
  // A canvas 1500 high gives 1125 / 1500 = 0.75, so a scale of (2, 2, 1) becomes (1.5, 1.5, 1).
  const float f = designHeight / RectTransformExtensions::GetHeight(rect);
  if (f == 1.0f) return;
  // Checked only once there is something to scale: a null object passes unnoticed when an earlier
  // return is taken.
  if (!go) throw System::NullReferenceException();
  for (const System::Ref<UIParticle>& particle : go->GetComponentsInChildren<UIParticle>(true)) {
    Transform* pt = particle->transform();
    Vector3 scale = pt->localScale();
    pt->set_localScale(Vector3(scale.x * f, scale.y * f, scale.z));
  }
}

// The first clip of that name counts, and null slots are skipped. An unknown name gives 0, the
// same answer as a clip of zero length.
float HalvaneUtils::GetAnimationClipLength(RuntimeAnimatorController* ac, const std::string& clipName) {
  if (!ac) throw System::NullReferenceException();
  for (const System::Ref<AnimationClip>& clip : ac->animationClips()) {
    if (clip && clip->name() == clipName) return clip->length();
  }
  return 0;
}

float HalvaneUtils::GetFirstAnimationClipLength(RuntimeAnimatorController* ac) {
  if (!ac) throw System::NullReferenceException();
  std::vector<System::Ref<AnimationClip>> clips = ac->animationClips();
  // Only the first slot is looked at: if it is null the answer is 0, even when later slots hold
  // clips.
  return clips.empty() || !clips.front() ? 0.0f : clips.front()->length();
}

void HalvaneUtils::SetGraphicRaycastFilter(bool val) { superGraphicRaycast::SuperGraphicRaycast::SetFilter(val); }

void HalvaneUtils::AddGraphicRaycastFilterTag(const std::string& tag) {
  superGraphicRaycast::SuperGraphicRaycast::AddFilterTag(tag);
}

void HalvaneUtils::RemoveGraphicRaycastFilterTag(const std::string& tag) {
  superGraphicRaycast::SuperGraphicRaycast::RemoveFilterTag(tag);
}

void HalvaneUtils::SetGameObjectTag(SceneObject* go, const std::string& tag) { publicTools::PublicTools::SetTag(go, tag); }

void HalvaneUtils::ClearGameObjectTag(SceneObject* go) { publicTools::PublicTools::ClearTag(go); }

void HalvaneUtils::SetGameObjectLayer(SceneObject* go, int32_t layer) { publicTools::PublicTools::SetLayer(go, layer); }

System::Ref<Material> HalvaneUtils::GenerateMaterial(const std::string& shaderName, const std::string& materialName,
                                                     Texture* texture) {
  System::Ref<Shader> shader = Shader::Find(shaderName);
  if (!shader) throw System::ArgumentNullException("Value cannot be null.", "shader");
  auto material = System::MakeRef<Material>(shader.get());
  material->set_name(materialName);
  // A non-null pointer may still name a destroyed texture, hence the second test; in either case
  // the material is returned without a main texture being set.
  if (texture && IsAlive(texture)) material->set_mainTexture(System::Ref<Texture>(texture));
  return material;
}

System::Ref<Texture2D> HalvaneUtils::SnapshotTexture2D(Camera* camera, int32_t cullingMask, TextureFormat textureFormat) {
  auto target = System::MakeRef<RenderTexture>(Screen::width(), Screen::height(), 0);
  // The temporary target lives until the return, after the pixels have been read out of it and the
  // camera has been given back its own target.
  auto texture = SnapshotTexture2D(target.get(), textureFormat, {{camera, cullingMask}});
  return texture;
}

// Renders the cameras in list order into one target, then reads it once. An empty list just copies
// what the target already holds. A null camera throws when its turn comes, after those before it
// have rendered and been restored.
System::Ref<Texture2D> HalvaneUtils::SnapshotTexture2D(RenderTexture* renderTexture, TextureFormat format,
                                                       const std::vector<std::pair<Camera*, int32_t>>& cameras) {
  if (!renderTexture) throw System::NullReferenceException();
  for (const auto& [camera, mask] : cameras) {
    if (!camera) throw System::NullReferenceException();
    // Holds its own reference, so the old target outlives the swap even if the camera's was the
    // last one.
    System::Ref<RenderTexture> keptTarget(camera->targetTexture());
    const int32_t keptMask = camera->cullingMask();
    camera->set_targetTexture(renderTexture);
    camera->set_cullingMask(mask);
    camera->Render();
    // Restored before the next entry, so a camera listed twice with different masks ends with its
    // original settings.
    camera->set_targetTexture(keptTarget.get());
    camera->set_cullingMask(keptMask);
  }
  return ReadIntoNewTexture(renderTexture, format);
}

// A null source means the screen: the size comes from Screen, and the active render texture is set
// to null for the read. Game::CaptureScreen relies on this while a script has a render texture
// active.
System::Ref<Texture2D> HalvaneUtils::ReadIntoNewTexture(RenderTexture* source, TextureFormat format) {
  const int32_t w = source != nullptr ? source->width() : Screen::width();
  const int32_t h = source != nullptr ? source->height() : Screen::height();
  auto texture = System::MakeRef<Texture2D>(w, h, format, false);
  RenderTexture* keptActive = RenderTexture::active();
  RenderTexture::set_active(source);
  try {
    texture->ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  } catch (...) {
    // The active target is shared state, so it is put back on failure too before the exception
    // goes on.
    RenderTexture::set_active(keptActive);
    throw;
  }
  RenderTexture::set_active(keptActive);
  texture->Apply();
  return texture;
}

void HalvaneUtils::ResetStatics() {
  gcEnabled = true;
  fullCollections = 0;
}

}  // namespace Quick
