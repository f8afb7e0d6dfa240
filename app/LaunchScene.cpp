// LaunchScene: the launch scene's steps, frame by frame, and the creation of "APIGame".
#include "app/LaunchScene.h"

#include <memory>
#include <optional>

#include "app/Config.h"
#include "app/Drune.h"
#include "app/Main.h"
#include "host/util/Log.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"

namespace Quick {
namespace {

// Takes the player from the launch screen to the running game. Start sets up the health tips and
// logo and, one coroutine step later, has Main build the script runtime, which calls back into
// OnJsInitialized. That subscribes OnSceneLoaded and starts loading the main scene; when a load is
// reported, the handler unsubscribes and creates the lasting "APIGame" object. The subscription id
// kept here is what those last two steps share. Main's on-load hook must have set the channel
// before Start runs.
int32_t g_sceneLoadedSubscription = 0;

// Inactive objects too: the health tips are hidden in the scene until a channel shows them.
HalvaneEngine::SceneObject* FindInScene(HalvaneEngine::Transform* node, const std::string& name) {
  if (node->sceneObject()->name() == name) return node->sceneObject();
  for (int32_t i = 0; i < node->childCount(); ++i) {
    if (HalvaneEngine::SceneObject* found = FindInScene(node->GetChild(i), name)) return found;
  }
  return nullptr;
}

System::Ref<HalvaneEngine::SceneObject> FindIncludingInactive(const std::string& name) {
  for (int32_t i = 0; i < HalvaneEngine::SceneManager::sceneCount(); ++i) {
    for (const auto& root : HalvaneEngine::SceneManager::GetSceneAt(i).GetRootSceneObjects()) {
      if (HalvaneEngine::SceneObject* found = FindInScene(root->transform(), name))
        return System::Ref<HalvaneEngine::SceneObject>(found);
    }
  }
  return nullptr;
}

}  // namespace

void LaunchScene::Register() {
  HalvaneEngine::ComponentRegistry::Register<LaunchScene>().Property(
      "logo", [](LaunchScene& launch, const nlohmann::ordered_json& value, const HalvaneEngine::SceneReadContext& scene) {
        // Tested before the lookup, since reading another JSON type as a string would raise the
        // JSON library's own exception instead of a FormatException.
        if (!value.is_string()) throw System::FormatException("logo: a path in the scene is expected");
        launch.logo = System::Ref<HalvaneEngine::SceneObject>(scene.FindObject(value.get<std::string>()));
      });
}

void LaunchScene::AttachToBuiltInScene() {
  HalvaneEngine::Scene active = HalvaneEngine::SceneManager::GetActiveScene();
  // A scene with any other path is left as it is; a scene file can name the component itself
  // through Register.
  if (active.path() != "builtin:" + Config::SCENE_LAUNCH) return;
  System::Ref<HalvaneEngine::SceneObject> canvas = HalvaneEngine::SceneObject::Find("LaunchCanvas");
  if (!canvas || canvas->GetComponent<LaunchScene>()) return;
  // The canvas spans the screen, scaled from the launch layout's 1280 x 720; the logo is an image.
  canvas->AddComponent<HalvaneEngine::Canvas>();
  auto scaler = canvas->AddComponent<HalvaneEngine::UI::CanvasScaler>();
  scaler->set_uiScaleMode(HalvaneEngine::UI::ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution(HalvaneEngine::Vector2(1280.0f, 720.0f));
  System::Ref<LaunchScene> launch = canvas->AddComponent<LaunchScene>();
  launch->logo = HalvaneEngine::SceneObject::Find("LaunchCanvas/Logo");
  if (launch->logo && !launch->logo->GetComponent<HalvaneEngine::UI::Image>())
    launch->logo->AddComponent<HalvaneEngine::UI::Image>();
}

void LaunchScene::Start() {
  Log::Debug("LaunchScene.Start...");
  InitHealthTips();
  int step = 0;
  // The lambda keeps its own step between calls: the first call sees 0 and yields an empty value,
  // the second sees 1, runs the initialisation and ends the coroutine with nullopt.
  StartCoroutine([this, step]() mutable -> std::optional<System::Any> {
    if (step++ == 0) return System::Any();
    Main::InitializeJs(this, [this] { OnJsInitialized(); });
    return std::nullopt;
  });
}

void LaunchScene::InitHealthTips() {
  const System::Ref<GameChannel>& channel = Main::channel();
  if (!channel) throw System::NullReferenceException("The package channel is not set.");
  const bool isCN = channel->isCN();
  if (System::Ref<HalvaneEngine::SceneObject> tips = FindIncludingInactive("HealthTips")) tips->SetActive(isCN);
  // With the tips hidden the logo moves to its parent's origin; a CN channel keeps it where the
  // scene put it.
  if (!isCN && logo) logo->transform()->set_localPosition(HalvaneEngine::Vector3(0, 0, 0));
}

void LaunchScene::ScaleLogo() {
  const float screenWidth = static_cast<float>(HalvaneEngine::Screen::width());
  const float screenHeight = static_cast<float>(HalvaneEngine::Screen::height());
  System::Ref<HalvaneEngine::UI::CanvasScaler> scaler = sceneObject()->GetComponent<HalvaneEngine::UI::CanvasScaler>();
  scaler->set_referenceResolution(HalvaneEngine::Vector2(screenWidth, screenHeight));
  System::Ref<HalvaneEngine::UI::Image> image = logo->GetComponent<HalvaneEngine::UI::Image>();
  // Must come before the width is read, or the comparison would use the size from the layout.
  image->SetNativeSize();
  const float logoWidth = image->rectTransform()->rect().width;
  if (logoWidth > screenWidth) {
    // A 1600-wide logo on a 1280-wide screen gets 1280 / 1600 = 0.8 on both axes.
    const float scale = screenWidth / logoWidth;
    logo->transform()->set_localScale(HalvaneEngine::Vector3(scale, scale, 1));
  }
}

void LaunchScene::OnJsInitialized() {
  Log::Debug("OnJsInitialized");
  // The handler outlives this component, which goes with the launch scene before "Main" reports its load.
  g_sceneLoadedSubscription = HalvaneEngine::SceneManager::sceneLoaded().Add(&LaunchScene::OnSceneLoaded);
  // Comes after the subscription, so the load cannot be reported before the handler is in place.
  HalvaneEngine::SceneManager::LoadSceneAsync(Config::SCENE_MAIN, HalvaneEngine::LoadSceneMode::Single);
}

void LaunchScene::OnSceneLoaded(HalvaneEngine::Scene scene, HalvaneEngine::LoadSceneMode mode) {
  (void)mode;
  Log::Debug("Scene loaded!~", scene.name());
  // Left subscribed, the handler would run again on each later scene load.
  HalvaneEngine::SceneManager::sceneLoaded().Remove(g_sceneLoadedSubscription);
  g_sceneLoadedSubscription = 0;
  InitializeAPIGame();
}

void LaunchScene::InitializeAPIGame() {
  // A repeated call finds the object by name and adds no second one.
  if (HalvaneEngine::SceneObject::Find("APIGame")) return;
  auto apiGame = System::MakeRef<HalvaneEngine::SceneObject>("APIGame");
  apiGame->AddComponent<Drune>();
  HalvaneEngine::EngineObject::DontDestroyOnLoad(apiGame.get());
}

}  // namespace Quick
