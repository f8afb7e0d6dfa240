// Quick.HalvaneUtils: the platform, path, device, camera and scene helpers.
#include "bindings/JsBindingClass.h"

#include "app/HalvaneUtils.h"
#include "binding/ClassBuilder.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture2D.h"

namespace Quick {

// Collects static helpers for scripts: read-only facts about the device and platform, file paths,
// coordinate conversion, child lookup, tags, layers and materials. Each entry goes straight to
// HalvaneUtils without a lambda, so the C++ signature is the script signature. SnapshotTexture2D
// is the exception in style, bound through an explicit cast to the form taking a camera, a number
// and a texture format.
DRUNE_JS_BINDING(Quick_HalvaneUtilsJsBinding, HalvaneUtils);

void Quick_HalvaneUtilsJsBinding::Export() {
  using H = HalvaneUtils;
  using HalvaneEngine::Camera;
  using HalvaneEngine::TextureFormat;
  ClassBuilder<H> c(*this, "Quick");
  // Construction takes no arguments and is not needed to reach the members below, as they are all
  // static.
  c.constructors<Ctor<>>();
  // The five properties have no setter, so scripts can read these values but not override them.
  c.static_property("IsEditor", &H::IsEditor);
  c.static_property("IsPlayInstant", &H::IsPlayInstant);
  c.static_property("DeviceIdentifier", &H::DeviceIdentifier);
  c.static_property("SystemVersion", &H::SystemVersion);
  c.static_property("ADID", &H::ADID);
  // Unlike the properties above, this is a method. A script must write GetPlatformName(); without
  // the parentheses it gets the function, not the name.
  c.static_method("GetPlatformName", &H::GetPlatformName);
  c.static_method("AbsoluteAssetPath", &H::AbsoluteAssetPath);
  c.static_method("PersistentFileFullName", &H::PersistentFileFullName);
  c.static_method("StreamingFileFullName", &H::StreamingFileFullName);
  c.static_method("CopyTextAssetResourceToPersistentPath", &H::CopyTextAssetResourceToPersistentPath);
  // The binding neither counts nor pairs these two calls. After a script calls DisableGC, nothing
  // in this class calls EnableGC on its behalf.
  c.static_method("EnableGC", &H::EnableGC);
  c.static_method("DisableGC", &H::DisableGC);
  c.static_method("ShowNativeToast", &H::ShowNativeToast);
  c.static_method("MouseScreenPointToLocalPoint", &H::MouseScreenPointToLocalPoint);
  c.static_method("WorldToScreenPoint", &H::WorldToScreenPoint);
  c.static_method("FindChild", &H::FindChild);
  // Despite the lower-case name this is a static method, so a script calls it with arguments and
  // does not read it as a property.
  c.static_method("rectTransform", &H::rectTransform);
  c.static_method("Direction", &H::Direction);
  c.static_method("ReadAllFile", &H::ReadAllFile);
  c.static_method("FixUIParticle", &H::FixUIParticle);
  c.static_method("GetAnimationClipLength", &H::GetAnimationClipLength);
  c.static_method("GetFirstAnimationClipLength", &H::GetFirstAnimationClipLength);
  c.static_method("SetGraphicRaycastFilter", &H::SetGraphicRaycastFilter);
  c.static_method("AddGraphicRaycastFilterTag", &H::AddGraphicRaycastFilterTag);
  c.static_method("RemoveGraphicRaycastFilterTag", &H::RemoveGraphicRaycastFilterTag);
  c.static_method("SetGameObjectTag", &H::SetGameObjectTag);
  c.static_method("ClearGameObjectTag", &H::ClearGameObjectTag);
  c.static_method("SetGameObjectLayer", &H::SetGameObjectLayer);
  c.static_method("GenerateMaterial", &H::GenerateMaterial);
  // Only the camera form: the other takes a table of cameras, which scripts cannot pass.
  c.static_method("SnapshotTexture2D",
                  overload<System::Ref<HalvaneEngine::Texture2D> (*)(Camera*, int32_t, TextureFormat)>(
                      &H::SnapshotTexture2D));
}

}  // namespace Quick
