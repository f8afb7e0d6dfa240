// Loading and unloading scenes by name, the loaded-scene list, and the scene events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };
DRUNE_ENUM("HalvaneEngine", LoadSceneMode);

// Scenes come from the package: "<dataPath>/Scenes/<name>.scene.json" (docs/formats.md). A package without a
// "Launch" or "Main" scene file gets a built-in one of that name: "Launch" holds a "LaunchCanvas" with a child
// "Logo" (the launch logo's object, on the UI layer), "Main" is empty. The list of loadable scenes (their build
// indices) is "Launch", then "Main", then the other scene files by name.
//
// A single-mode load builds the new scene, then unloads every loaded scene except the persistent one (objects
// marked with DontDestroyOnLoad survive), activates the new scene's objects (Awake, OnEnable), makes it the
// active scene and raises sceneLoaded. An additive load keeps the loaded scenes and the active one. A scene that
// cannot be found or read logs an error and nothing else changes. New scene objects go to the active scene.
//
// Asynchronous loads read the file at once and build the scene at the start of a later frame: the first frame
// after the call brings progress to 0.9 and, when allowSceneActivation is true, completes the load in the same
// step; loads complete in the order they were started (one held at 0.9 holds the later ones).
class SceneManager {
public:
  static Scene LoadScene(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
  static Scene LoadScene(int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (with the error logged) when the scene cannot be found or read.
  static System::Ref<AsyncOperation> LoadSceneAsync(std::string_view sceneName,
                                                    LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects at the start of the next frame and raises sceneUnloaded. Null when the scene
  // is not loaded, is the persistent one or is the last loaded scene.
  static System::Ref<AsyncOperation> UnloadSceneAsync(std::string_view sceneName);
  static System::Ref<AsyncOperation> UnloadSceneAsync(Scene scene);

  static Scene GetActiveScene();
  // False (nothing changes) for a scene that is not loaded or the persistent one.
  static bool SetActiveScene(Scene scene);
  // The loaded scene of that name (the first one), or an invalid handle.
  static Scene GetSceneByName(std::string_view name);
  // The loaded scenes in load order (the persistent one not counted).
  static int32_t sceneCount();
  static Scene GetSceneAt(int32_t index);

  // The scenes that can be loaded by name, in build-index order.
  static std::vector<std::string> LoadableScenes();
  static bool CanLoad(std::string_view sceneName);
  static int32_t BuildIndexOf(std::string_view sceneName);

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  // (previous active scene, new active scene)
  static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace HalvaneEngine
