// LaunchScene: the launch component: waits a frame, builds the default runtime, then loads scene "Main".
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class SceneObject;
}

namespace Quick {

class LaunchScene : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", LaunchScene, HalvaneEngine::FrameBehaviour);

public:
  LaunchScene() = default;

  // The launch logo's object (the stand-in's UI has no image component yet); set by the scene.
  System::Ref<HalvaneEngine::SceneObject> logo;

  // "Quick.LaunchScene" for scene files, with its "logo" property (a path in the scene).
  static void Register();
  // The built-in launch scene has no components of its own: the launch component goes on its "LaunchCanvas",
  // with the canvas's "Logo" as logo, unless that canvas carries one already.
  static void AttachToBuiltInScene();

  void InitHealthTips();
  // Nothing calls it: the canvas scaler on this object takes the screen's size as its reference resolution, the
  // logo's image its native size, and a logo wider than the screen is scaled down uniformly to the screen's width.
  // A missing scaler or logo image raises NullReferenceException.
  void ScaleLogo();
  void OnJsInitialized();
  static void OnSceneLoaded(HalvaneEngine::Scene scene, HalvaneEngine::LoadSceneMode mode);
  static void InitializeAPIGame();

protected:
  void Start() override;
};

}  // namespace Quick
