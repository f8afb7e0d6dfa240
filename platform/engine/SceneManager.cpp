// SceneManager: finding scenes in the package, building them from their descriptions, loads and unloads.
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Turns scene names into live objects. A name is first resolved to a description, from the package
// folder or the built-ins; World then builds the objects in a building state, applies their
// properties and at the end refreshes them. Synchronous loads run that path at once, while
// asynchronous loads and unloads wait in World's sceneOperations queue until
// ProcessSceneOperations takes them in a later frame. The SceneManager methods hold no state of
// their own: they work on the World singleton, whose scene records are told apart by handle and by
// their loaded and persistent flags.
constexpr std::string_view kSceneSuffix = ".scene.json";

// An empty path stands for "no data path". Callers test for it, since "Scenes" alone would be
// looked up relative to the working directory.
std::filesystem::path ScenesFolder() {
  std::string data = Application::dataPath();
  return data.empty() ? std::filesystem::path() : std::filesystem::path(data) / "Scenes";
}

std::filesystem::path SceneFilePath(std::string_view name) {
  std::filesystem::path folder = ScenesFolder();
  return folder.empty() ? folder : folder / (std::string(name) + std::string(kSceneSuffix));
}

// The scene's description, nullopt when there is no such scene; FormatException when its file is faulty.
std::optional<SceneDescription> Describe(std::string_view name) {
  // The name becomes part of a file path, so it is checked first: "a/b" gives nullopt without a
  // look at the disk.
  if (!SceneFile::IsValidName(name)) return std::nullopt;
  std::filesystem::path file = SceneFilePath(name);
  std::error_code ec;
  // A package file wins over a built-in scene of the same name. With the error_code overload a
  // failed check counts as "no file" instead of throwing, and the built-in scenes are tried.
  if (!file.empty() && std::filesystem::is_regular_file(file, ec))
    return SceneFile::Read(file.string(), std::string(name), "Scenes/" + std::string(name) + std::string(kSceneSuffix));
  return SceneFile::BuiltIn(name);
}

std::optional<SceneDescription> DescribeOrLog(std::string_view name) {
  try {
    std::optional<SceneDescription> description = Describe(name);
    if (!description)
      Debug::LogError("Scene '" + std::string(name) + "' not found: the package has no Scenes/" +
                      std::string(name) + std::string(kSceneSuffix) + " and the player has no built-in scene of that name.");
    return description;
  } catch (const System::Exception& e) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: " + e.Message());
    return std::nullopt;
  }
}

// Resolves object paths for property setters among the roots of the current build. It keeps a
// reference to the caller's list, which must outlive it.
class SceneContext final : public SceneReadContext {
public:
  explicit SceneContext(std::vector<System::Ref<SceneObject>>& roots) : _roots(roots) {}
  SceneObject* FindObject(std::string_view path) const override {
    // For "Canvas/Logo" the slash is at 6, so first is "Canvas" and the rest, from 7 on, is
    // "Logo". Without a slash, first is the whole path and a root of that name is the answer.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : _roots) {
      if (root->name() != first) continue;
      if (slash == std::string_view::npos) return root.get();
      // Root names may repeat: if the rest is not found under this root, the loop goes on to the
      // next root of that name.
      Transform* found = root->transform()->Find(path.substr(slash + 1));
      if (found != nullptr && found->sceneObject() != nullptr) return found->sceneObject();
    }
    throw System::FormatException("no object at the path '" + std::string(path) + "'");
  }

private:
  std::vector<System::Ref<SceneObject>>& _roots;
};

}  // namespace

// Works in two passes: the first makes objects, transforms and components and notes each component
// beside its description, the second applies the properties. The entry and the setter are
// dereferenced untested, so descriptions must hold registered types and known property names. On
// success roots has one object per description, in the same order, and the objects are still in
// the building state; ending it is up to the caller.
void World::BuildDescribed(const std::vector<const SceneObjectDescription*>& descriptions, int32_t handle,
                           std::vector<System::Ref<SceneObject>>& made, std::vector<System::Ref<SceneObject>>& roots) {
  std::vector<std::pair<const SceneComponentDescription*, Component*>> components;

  std::function<SceneObject*(const SceneObjectDescription&, SceneObject*)> build =
      [&](const SceneObjectDescription& d, SceneObject* parent) -> SceneObject* {
    System::Ref<SceneObject> object(new SceneObject(d.name, SceneObject::Live{}, handle));
    // Recorded before the later steps that can throw, so that the cleanup also reaches an object
    // whose build stopped halfway and whose root never got into roots.
    made.push_back(object);
    // This replaces the object's transform, so it must come before t is fetched; the cast of t to
    // RectTransform below relies on it.
    if (d.rect) object->AddComponent(System::TypeOf<RectTransform>());
    if (parent != nullptr) object->transform()->SetParent(parent->transform(), false);
    // Written directly, past SetActive and set_layer. The range check of set_layer does not run,
    // so the description's layer must already lie in 0 to 31.
    object->_activeSelf = d.active;
    object->_tag = d.tag;
    object->_layer = d.layer;
    object->_isStatic = d.isStatic;
    Transform* t = object->transform();
    t->set_localPosition(d.position);
    t->set_localRotation(Quaternion::Euler(d.rotation));
    t->set_localScale(d.scale);
    if (d.rect) {
      auto* rect = static_cast<RectTransform*>(t);
      if (d.rect->anchorMin) rect->set_anchorMin(*d.rect->anchorMin);
      if (d.rect->anchorMax) rect->set_anchorMax(*d.rect->anchorMax);
      if (d.rect->pivot) rect->set_pivot(*d.rect->pivot);
      if (d.rect->sizeDelta) rect->set_sizeDelta(*d.rect->sizeDelta);
      if (d.rect->anchoredPosition) rect->set_anchoredPosition(*d.rect->anchoredPosition);
    }
    for (const SceneComponentDescription& c : d.components) {
      System::Ref<Component> component = c.entry->factory();
      if (!component) throw System::FormatException(c.where + ": the type \"" + c.typeName + "\" made no component");
      // The optional keeps "not given" apart from false: without a value the component stays as
      // its factory made it.
      if (c.enabled) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviour->set_enabled(*c.enabled);
      }
      // While _building is true, Attach records the component without refreshing it, which matters
      // because its properties are not set yet.
      object->Attach(component.get());
      components.emplace_back(&c, component.get());
    }
    for (const SceneObjectDescription& child : d.children) build(child, object.get());
    return object.get();
  };

  try {
    for (const SceneObjectDescription* d : descriptions) roots.emplace_back(build(*d, nullptr));
    // Properties come after every object exists, so that they can refer to objects further on.
    SceneContext context(roots);
    for (auto& [d, component] : components) {
      for (const auto& [key, value] : d->properties.items()) {
        const ComponentRegistry::PropertySetter* setter = d->entry->FindProperty(key);
        // Faults gain their place, as in "objects[0].components[1].properties.speed: ...", and
        // other standard exceptions become FormatException as well.
        try {
          (*setter)(*component, value, context);
        } catch (const System::Exception& e) {
          throw System::FormatException(d->where + ".properties." + key + ": " + e.Message());
        } catch (const std::exception& e) {
          throw System::FormatException(d->where + ".properties." + key + ": " + e.what());
        }
      }
    }
  } catch (...) {
    // The flag is cleared on the whole set before the first object is destroyed, so no destruction
    // runs while another object of the build is still marked as building.
    for (auto& object : made) object->_building = false;
    for (auto& object : made) DestroySceneObject(*object);
    roots.clear();
    made.clear();
    throw;
  }
}

SceneRecord& World::TemplateScene() {
  if (SceneRecord* scene = FindScene(templateScene)) return *scene;
  // Never loaded: searches, scene loads and unloads pass it by.
  SceneRecord& scene = NewScene("", "", -1, false);
  templateScene = scene.handle;
  return scene;
}

System::Ref<SceneObject> World::BuildTemplate(const SceneObjectDescription& description) {
  // One description gives one root, so front() is valid once BuildDescribed returns. A fault
  // reaches the caller as an exception, unlike in LoadDescription, which logs it.
  std::vector<System::Ref<SceneObject>> made;
  std::vector<System::Ref<SceneObject>> roots;
  BuildDescribed({&description}, TemplateScene().handle, made, roots);
  // The template stays in its building state for good: its components get no callbacks; its clones do.
  return roots.front();
}

Scene World::LoadDescription(const SceneDescription& description, LoadSceneMode mode) {
  int32_t handle = NewScene(description.name, description.path, SceneManager::BuildIndexOf(description.name), false).handle;
  std::vector<System::Ref<SceneObject>> made;
  std::vector<System::Ref<SceneObject>> roots;
  std::vector<const SceneObjectDescription*> descriptions;
  for (const SceneObjectDescription& d : description.objects) descriptions.push_back(&d);
  try {
    BuildDescribed(descriptions, handle, made, roots);
  } catch (const std::exception& e) {
    Debug::LogError("Scene '" + description.name + "' couldn't be loaded: " + e.what());
    return Scene{};
  }

  // The new scene counts as loaded (and, for a single load, active) before the old ones go, so that objects
  // their destruction callbacks make land in it rather than in a scene of their own.
  FindScene(handle)->loaded = true;
  // Kept for the event further down, which is raised after the switch and after the old scenes
  // have been unloaded.
  int32_t previous = activeScene;
  if (mode == LoadSceneMode::Single || FindScene(activeScene) == nullptr || !FindScene(activeScene)->loaded)
    activeScene = handle;
  if (mode == LoadSceneMode::Single) {
    // Handles are collected first, because unloading may change the list of scenes while a loop
    // runs over it.
    std::vector<int32_t> others;
    for (auto& scene : scenes) {
      if (scene->loaded && !scene->persistent && scene->handle != handle) others.push_back(scene->handle);
    }
    for (int32_t other : others) UnloadScene(other);
  }
  // roots[i] was built from description.objects[i], so the index links the two. The move comes
  // before the refresh, so that callbacks already find the object in the persistent scene.
  for (size_t i = 0; i < roots.size(); ++i) {
    if (description.objects[i].dontDestroyOnLoad) MoveRoot(roots[i]->transform(), PersistentScene().handle);
  }
  // Every flag is cleared before the first refresh: a callback may call SetActive or AddComponent
  // on another object of the scene, and both skip the refresh for an object that is still
  // building.
  for (auto& object : made) object->_building = false;
  for (auto& root : roots) RefreshSubtree(*root);
  if (mode == LoadSceneMode::Single) clock.levelLoadTime = Time::TimeAsDouble();
  if (activeScene != previous) activeSceneChanged.Invoke(Scene{previous}, Scene{activeScene});
  sceneLoaded.Invoke(Scene{handle}, mode);
  return Scene{handle};
}

void World::ProcessSceneOperations() {
  while (!sceneOperations.empty()) {
    System::Ref<SceneOperation> operation = sceneOperations.front();
    // An operation queued in frame 10 runs once frameCount is 11. This also bounds the loop, since
    // operations queued by callbacks during this call carry the current frame and wait.
    if (operation->frameQueued >= clock.frameCount) break;
    if (operation->kind == SceneOperation::Kind::Load) {
      operation->SetProgress(0.9f);
      if (!operation->allowSceneActivation()) break;
      // Popped before the load, whose callbacks may queue more operations; the local Ref keeps
      // this one alive until Complete.
      sceneOperations.pop_front();
      LoadDescription(operation->description, operation->mode);
    } else {
      sceneOperations.pop_front();
      UnloadScene(operation->sceneHandle);
    }
    operation->Complete();
  }
}

Scene SceneManager::LoadScene(std::string_view sceneName, LoadSceneMode mode) {
  std::optional<SceneDescription> description = DescribeOrLog(sceneName);
  if (!description) return Scene{};
  return World::Get().LoadDescription(*description, mode);
}

Scene SceneManager::LoadScene(int32_t buildIndex, LoadSceneMode mode) {
  std::vector<std::string> names = LoadableScenes();
  if (buildIndex < 0 || buildIndex >= static_cast<int32_t>(names.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded.");
    return Scene{};
  }
  return LoadScene(names[static_cast<size_t>(buildIndex)], mode);
}

System::Ref<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode) {
  std::optional<SceneDescription> description = DescribeOrLog(sceneName);
  if (!description) return nullptr;
  World& world = World::Get();
  System::Ref<SceneOperation> operation(new SceneOperation(SceneOperation::Kind::Load, world.clock.frameCount));
  operation->description = std::move(*description);
  operation->mode = mode;
  world.sceneOperations.push_back(operation);
  return operation;
}

System::Ref<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view sceneName) {
  // Of several loaded scenes with this name the first is taken. An unknown name yields Scene{},
  // which goes through the same check as a caller's handle.
  return UnloadSceneAsync(GetSceneByName(sceneName));
}

System::Ref<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  World& world = World::Get();
  SceneRecord* record = world.FindScene(scene.handle);
  if (record == nullptr || !record->loaded || record->persistent || sceneCount() <= 1) {
    Debug::LogError("Scene to unload is invalid, not loaded, or the only loaded scene.");
    return nullptr;
  }
  System::Ref<SceneOperation> operation(new SceneOperation(SceneOperation::Kind::Unload, world.clock.frameCount));
  operation->sceneHandle = scene.handle;
  world.sceneOperations.push_back(operation);
  return operation;
}

Scene SceneManager::GetActiveScene() { return Scene{World::Get().ActiveSceneHandle()}; }

bool SceneManager::SetActiveScene(Scene scene) {
  World& world = World::Get();
  SceneRecord* record = world.FindScene(scene.handle);
  if (record == nullptr || !record->loaded || record->persistent) return false;
  int32_t previous = world.activeScene;
  // Stored before the event, so handlers run with the new value in place. Choosing the scene that
  // is already active returns true without an event.
  world.activeScene = scene.handle;
  if (previous != scene.handle) world.activeSceneChanged.Invoke(Scene{previous}, scene);
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  for (auto& scene : World::Get().scenes) {
    if (scene->loaded && !scene->persistent && scene->name == name) return Scene{scene->handle};
  }
  return Scene{};
}

int32_t SceneManager::sceneCount() {
  int32_t count = 0;
  for (auto& scene : World::Get().scenes) count += scene->loaded && !scene->persistent ? 1 : 0;
  return count;
}

Scene SceneManager::GetSceneAt(int32_t index) {
  int32_t i = 0;
  for (auto& scene : World::Get().scenes) {
    // Skipped records do not advance i: with a persistent record, then A, then B, index 1 is B. A
    // negative or too large index matches nothing and ends in the exception.
    if (!scene->loaded || scene->persistent) continue;
    if (i++ == index) return Scene{scene->handle};
  }
  throw System::ArgumentOutOfRangeException("The scene index is out of range.", "index");
}

std::vector<std::string> SceneManager::LoadableScenes() {
  std::vector<std::string> files;
  std::filesystem::path folder = ScenesFolder();
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      std::string file = entry.path().filename().string();
      // The suffix has 11 characters: "Arena.scene.json" has 16 and gives "Arena", while a file
      // called just ".scene.json" would give an empty name and is skipped.
      if (file.size() <= kSceneSuffix.size() || !file.ends_with(kSceneSuffix)) continue;
      std::string name = file.substr(0, file.size() - kSceneSuffix.size());
      if (SceneFile::IsValidName(name) && entry.is_regular_file(ec)) files.push_back(name);
    }
  }
  // Directory order is unspecified, so the sort is what makes build indices repeatable. Files
  // Arena and Zoo get 2 and 3 after Launch and Main; adding Beach moves Zoo to 4.
  std::sort(files.begin(), files.end());
  std::vector<std::string> names = {"Launch", "Main"};
  for (auto& name : files) {
    if (name != "Launch" && name != "Main") names.push_back(std::move(name));
  }
  return names;
}

bool SceneManager::CanLoad(std::string_view sceneName) {
  std::vector<std::string> names = LoadableScenes();
  return std::find(names.begin(), names.end(), sceneName) != names.end();
}

// The folder is read again on each call, so the index reflects the files present now; -1 means the
// name is not listed.
int32_t SceneManager::BuildIndexOf(std::string_view sceneName) {
  std::vector<std::string> names = LoadableScenes();
  auto it = std::find(names.begin(), names.end(), sceneName);
  return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return World::Get().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return World::Get().sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return World::Get().activeSceneChanged; }

}  // namespace HalvaneEngine
