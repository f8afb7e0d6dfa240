// The engine's scene handle: a small value naming one loaded (or once loaded) scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;

// Two handles are equal when they name the same scene. The zero handle names none (IsValid false). The queries
// ask SceneManager, so a handle of an unloaded scene reads as not loaded, with no roots.
struct Scene {
  DRUNE_STRUCT("HalvaneEngine", Scene);

  int32_t handle = 0;

  bool IsValid() const;
  // "" for an invalid handle.
  std::string name() const;
  // Where it was read from: "Scenes/<name>.scene.json" under the package, "builtin:<name>" for a built-in one.
  std::string path() const;
  // Its place in SceneManager's list of loadable scenes; -1 for scenes made at run time and the persistent one.
  int32_t buildIndex() const;
  bool isLoaded() const;
  int32_t rootCount() const;
  std::vector<System::Ref<SceneObject>> GetRootSceneObjects() const;

  bool operator==(const Scene& other) const { return handle == other.handle; }
  int32_t GetHashCode() const { return handle; }
};

}  // namespace HalvaneEngine
