// Drune: the creation step that starts the scripts and the quit step that destroys every runtime.
#include "app/Drune.h"

#include "app/Game.h"
#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"

namespace Quick {

// Brings the scripts up when the component awakes, passing itself to Game::Init before
// Game::StartJs gets the module name, and tears the script engine down at quit; SetScreenSize is a
// separate static pass over the loaded scenes.
void Drune::Awake() {
  Game::Init(this);
  Game::StartJs(MainModuleName);
}

void Drune::OnApplicationQuit() { JsEngine::Destroy(); }

void Drune::SetScreenSize() {
  const int32_t width = HalvaneEngine::Screen::width();
  const int32_t height = HalvaneEngine::Screen::height();
  Log::Debug("Screen resolution: " + std::to_string(width) + " x " + std::to_string(height));
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  // The difference is signed, so narrow screens pass too: 1080 x 1920 gives 0.5625 and 0, 1920 x
  // 1080 also gives 0, and 2400 x 1080 gives 2.22 and 1.
  const float match = ratio - 1.7777778f < 0.01f ? 0.0f : 1.0f;
  const System::Type* scalerType = System::TypeOf<HalvaneEngine::UI::CanvasScaler>();
  for (int32_t i = 0; i < HalvaneEngine::SceneManager::sceneCount(); ++i) {
    for (const auto& root : HalvaneEngine::SceneManager::GetSceneAt(i).GetRootSceneObjects()) {
      for (const auto& scaler : root->GetComponentsInChildren(scalerType))
        System::StaticRefCast<HalvaneEngine::UI::CanvasScaler>(scaler)->set_matchWidthOrHeight(match);
    }
  }
}

}  // namespace Quick
