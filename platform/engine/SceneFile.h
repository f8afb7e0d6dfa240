// Scene descriptions: the package's scene files (docs/formats.md) read and checked, and the built-in scenes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace HalvaneEngine {

struct SceneComponentDescription {
  const ComponentRegistry::Entry* entry = nullptr;
  std::string typeName;
  std::optional<bool> enabled;
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  std::string where;  // for messages: "objects[0].components[1]"
};

struct SceneRectDescription {
  std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

struct SceneObjectDescription {
  std::string name;
  std::string tag = "Untagged";
  int32_t layer = 0;
  bool active = true;
  bool isStatic = false;
  bool dontDestroyOnLoad = false;
  Vector3 position;
  Vector3 rotation;  // Euler degrees
  Vector3 scale = Vector3::one;
  std::optional<SceneRectDescription> rect;
  std::vector<SceneComponentDescription> components;
  std::vector<SceneObjectDescription> children;
};

struct SceneDescription {
  std::string name;
  std::string path;
  std::vector<SceneObjectDescription> objects;
};

class SceneFile {
public:
  // Arrays and objects nested deeper than this in a scene file are refused (each level of children takes two).
  static constexpr int MaxDepth = 128;

  // Reads and checks a scene file; every fault (unreadable file, bad JSON, unknown key, wrong value, component
  // type that is not registered) raises FormatException naming the file and the place.
  static SceneDescription Read(const std::string& filePath, std::string sceneName, std::string path);
  static SceneDescription Parse(std::string_view text, std::string sceneName, std::string path);
  // Reads and checks an object template: `{"version": 1, "object": <an object of a scene file>}`. Faults raise
  // FormatException as for scene files; `dontDestroyOnLoad` is refused (a template is in no scene).
  static SceneObjectDescription ParseTemplate(std::string_view text, const std::string& path);
  // "Launch" and "Main"; nullopt for other names.
  static std::optional<SceneDescription> BuiltIn(std::string_view sceneName);
  // A scene name is a single file name: not empty, no '/', '\\' or NUL, not "." or "..".
  static bool IsValidName(std::string_view sceneName);
};

}  // namespace HalvaneEngine
