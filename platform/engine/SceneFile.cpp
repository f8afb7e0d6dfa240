// Reading and checking scene files, and the built-in scenes of a package without them.
#include "platform/engine/SceneFile.h"

#include <fstream>
#include <sstream>

#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"

namespace HalvaneEngine {
namespace {

using Json = nlohmann::ordered_json;

// Ends the read with a FormatException reading "<place>: <fault>". The readers below extend the
// place as they descend, so a bad layer in the second root's first child is reported at "<path>:
// objects[1].children[0].layer".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw System::FormatException(where + ": " + what);
}

// A misspelt key fails the whole read instead of quietly leaving a default in place. A new key
// must therefore be added to the caller's list as well as to the code that reads it.
void CheckKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || key == name;
    if (!known) Fail(where, "unknown key \"" + key + "\"");
  }
}

float ReadFloat(const Json& value, const std::string& where) {
  double d = System::JsonValueAs<double>(value, [&](System::JsonFault) { Fail(where, "expected a number"); });
  return static_cast<float>(d);
}

// The count must match exactly: a position of two numbers is refused, not padded with a zero. The
// index goes into the place, so a string as the third number of a position is reported at
// "position[2]".
std::vector<float> ReadFloats(const Json& value, size_t count, const std::string& where) {
  if (!value.is_array() || value.size() != count)
    Fail(where, "expected an array of " + std::to_string(count) + " numbers");
  std::vector<float> out;
  for (size_t i = 0; i < count; ++i) out.push_back(ReadFloat(value[i], where + "[" + std::to_string(i) + "]"));
  return out;
}

Vector2 ReadVector2(const Json& value, const std::string& where) {
  auto f = ReadFloats(value, 2, where);
  return Vector2(f[0], f[1]);
}

Vector3 ReadVector3(const Json& value, const std::string& where) {
  auto f = ReadFloats(value, 3, where);
  return Vector3(f[0], f[1], f[2]);
}

bool ReadBool(const Json& value, const std::string& where) {
  return System::JsonValueAs<bool>(value, [&](System::JsonFault) { Fail(where, "expected true or false"); });
}

std::string ReadString(const Json& value, const std::string& where) {
  return System::JsonValueAs<std::string>(value, [&](System::JsonFault) { Fail(where, "expected a string"); });
}

// Resolves the type while the file is read, so an unregistered component fails here and not when
// the scene is built. Of the properties only the names are checked against the registry entry;
// their values are passed on unconverted, and a value of the wrong kind is not noticed here.
SceneComponentDescription ReadComponent(const Json& json, const std::string& where) {
  if (!json.is_object()) Fail(where, "expected an object");
  CheckKeys(json, where, {"type", "enabled", "properties"});
  if (!json.contains("type")) Fail(where, "missing \"type\"");
  SceneComponentDescription component;
  component.where = where;
  component.typeName = ReadString(json["type"], where + ".type");
  component.entry = ComponentRegistry::Find(component.typeName);
  // The null test must come first, as the other two read the entry. A type that is registered but
  // has no factory, or is abstract, is refused too, with the same message.
  if (component.entry == nullptr || !component.entry->factory || component.entry->type->IsAbstract())
    Fail(where + ".type", "\"" + component.typeName + "\" is not a registered component type");
  if (json.contains("enabled")) component.enabled = ReadBool(json["enabled"], where + ".enabled");
  if (json.contains("properties")) {
    const Json& properties = json["properties"];
    if (!properties.is_object()) Fail(where + ".properties", "expected an object");
    for (const auto& [key, value] : properties.items()) {
      if (component.entry->FindProperty(key) == nullptr)
        Fail(where + ".properties", "\"" + component.typeName + "\" has no property \"" + key + "\"");
    }
    component.properties = properties;
  }
  return component;
}

// Reads one object and, by calling itself, everything below it; the depth limit in ParseLimited is
// what bounds this recursion. Only "name" is required: a key that is absent leaves the
// description's own default untouched.
SceneObjectDescription ReadObject(const Json& json, const std::string& where, bool isRoot) {
  if (!json.is_object()) Fail(where, "expected an object");
  CheckKeys(json, where,
            {"name", "active", "tag", "layer", "static", "dontDestroyOnLoad", "transform", "rectTransform",
             "components", "children"});
  SceneObjectDescription object;
  if (!json.contains("name")) Fail(where, "missing \"name\"");
  object.name = ReadString(json["name"], where + ".name");
  if (json.contains("active")) object.active = ReadBool(json["active"], where + ".active");
  if (json.contains("tag")) object.tag = ReadString(json["tag"], where + ".tag");
  if (json.contains("layer")) {
    const Json& layer = json["layer"];
    // The kind is tested before the value is taken, so 3.0 or "3" is refused. The range is tested
    // on 64 bits, before narrowing: 4294967296 would become 0 as an int32_t and pass for a real
    // layer.
    if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31)
      Fail(where + ".layer", "expected an integer from 0 to 31");
    object.layer = layer.get<int32_t>();
  }
  if (json.contains("static")) object.isStatic = ReadBool(json["static"], where + ".static");
  if (json.contains("dontDestroyOnLoad")) {
    object.dontDestroyOnLoad = ReadBool(json["dontDestroyOnLoad"], where + ".dontDestroyOnLoad");
    // Only true is refused below the root; a child may state false.
    if (object.dontDestroyOnLoad && !isRoot) Fail(where + ".dontDestroyOnLoad", "only root objects can survive loads");
  }
  if (json.contains("transform")) {
    const Json& t = json["transform"];
    std::string at = where + ".transform";
    if (!t.is_object()) Fail(at, "expected an object");
    CheckKeys(t, at, {"position", "rotation", "scale"});
    if (t.contains("position")) object.position = ReadVector3(t["position"], at + ".position");
    if (t.contains("rotation")) object.rotation = ReadVector3(t["rotation"], at + ".rotation");
    if (t.contains("scale")) object.scale = ReadVector3(t["scale"], at + ".scale");
  }
  if (json.contains("rectTransform")) {
    const Json& r = json["rectTransform"];
    std::string at = where + ".rectTransform";
    if (!r.is_object()) Fail(at, "expected an object");
    CheckKeys(r, at, {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"});
    // Starts from the defaults, so an empty "rectTransform" object still gives the description a
    // rectangle, unlike leaving the key out, which leaves it unset.
    SceneRectDescription rect;
    if (r.contains("anchorMin")) rect.anchorMin = ReadVector2(r["anchorMin"], at + ".anchorMin");
    if (r.contains("anchorMax")) rect.anchorMax = ReadVector2(r["anchorMax"], at + ".anchorMax");
    if (r.contains("pivot")) rect.pivot = ReadVector2(r["pivot"], at + ".pivot");
    if (r.contains("sizeDelta")) rect.sizeDelta = ReadVector2(r["sizeDelta"], at + ".sizeDelta");
    if (r.contains("anchoredPosition"))
      rect.anchoredPosition = ReadVector2(r["anchoredPosition"], at + ".anchoredPosition");
    object.rect = rect;
  }
  if (json.contains("components")) {
    const Json& list = json["components"];
    if (!list.is_array()) Fail(where + ".components", "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
      object.components.push_back(ReadComponent(list[i], where + ".components[" + std::to_string(i) + "]"));
  }
  if (json.contains("children")) {
    const Json& list = json["children"];
    if (!list.is_array()) Fail(where + ".children", "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
      object.children.push_back(ReadObject(list[i], where + ".children[" + std::to_string(i) + "]", false));
  }
  return object;
}

}  // namespace

// Accepts a name only if it can stand as a single path component: "a..b" passes, while "..", "a/b"
// and the empty name do not.
bool SceneFile::IsValidName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length of 3 is given because the set holds a NUL character; without it the view would end
  // before the NUL, and names containing one would pass.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

namespace {

// The reader recurses once per level of children: a deeper file is refused before it is read.
Json ParseLimited(std::string_view text, const std::string& path) {
  Json json;
  bool tooDeep = false;
  // The parser calls this as each value starts or ends, with depth 0 for the outermost one. In a
  // scene file the "objects" array starts at depth 1 and a root object at 2; each level of
  // children then adds two, one for the array and one for the object, so a root's child starts at
  // 4. MaxDepth thus counts JSON nesting, not generations of objects.
  Json::parser_callback_t limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, Json&) {
    if (depth > SceneFile::MaxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                        event == nlohmann::json::parse_event_t::array_start)) {
      tooDeep = true;
      // Throwing stops the parse at once; returning false would only drop this value and let the
      // parser read on through the rest.
      throw std::length_error("too deep");
    }
    return true;
  };
  try {
    json = Json::parse(text, limitDepth);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers beyond the double range, which the library reports as out of range.
    Fail(path, std::string("not valid JSON: ") + e.what());
  } catch (const std::length_error&) {
    // The flag tells the callback's own exception from a length_error raised elsewhere in the
    // parse, which is passed on unchanged and not reported as a nesting fault.
    if (!tooDeep) throw;
    Fail(path, "nested deeper than " + std::to_string(SceneFile::MaxDepth) + " levels");
  }
  return json;
}

// A file without a version is read as version 1. The number must be an integer, so 1.0 is refused
// as well as 2.
void CheckVersion(const Json& json, const std::string& path) {
  if (json.contains("version")) {
    const Json& version = json["version"];
    if (!version.is_number_integer() || version.get<int64_t>() != 1) Fail(path + ": version", "only version 1 is known");
  }
}

}  // namespace

// A template holds exactly one object and must have it, whereas a scene may leave out its list.
// Both go through ReadObject, so a change to an object's format applies to the two alike.
SceneObjectDescription SceneFile::ParseTemplate(std::string_view text, const std::string& path) {
  Json json = ParseLimited(text, path);
  // Comes before the key check so that a file with an array at the top gets this message and not
  // one about an unknown key.
  if (!json.is_object()) Fail(path, "expected an object at the top");
  CheckKeys(json, path, {"version", "object"});
  CheckVersion(json, path);
  if (!json.contains("object")) Fail(path, "missing \"object\"");
  // Not a root of any scene, so nothing in it can ask to survive scene loads.
  SceneObjectDescription object = ReadObject(json["object"], path + ": object", false);
  return object;
}

// Works on text alone: the path is not opened, but serves as the start of each error's place and
// is stored in the description. Without "objects" the result is a scene with no roots, which is
// not an error.
SceneDescription SceneFile::Parse(std::string_view text, std::string sceneName, std::string path) {
  Json json = ParseLimited(text, path);
  if (!json.is_object()) Fail(path, "expected an object at the top");
  CheckKeys(json, path, {"version", "objects"});
  CheckVersion(json, path);
  SceneDescription scene;
  scene.name = std::move(sceneName);
  // Copied, not moved, since the error places below still need it.
  scene.path = path;
  if (json.contains("objects")) {
    const Json& list = json["objects"];
    if (!list.is_array()) Fail(path + ": objects", "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
      scene.objects.push_back(ReadObject(list[i], path + ": objects[" + std::to_string(i) + "]", true));
  }
  return scene;
}

// Opens filePath, but reports errors under path, the name that the scene also carries; the two may
// differ.
SceneDescription SceneFile::Read(const std::string& filePath, std::string sceneName, std::string path) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) Fail(path, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a stream that broke during the copy. An empty file gets past this and fails in Parse
  // as invalid JSON.
  if (in.bad()) Fail(path, "cannot be read");
  return Parse(text.str(), std::move(sceneName), std::move(path));
}

// Matches the two names exactly, including case, and returns nullopt for others. "Main" is an
// empty scene; "Launch" is a canvas with a logo as its child. These descriptions are made
// directly, without the checks that a file goes through.
std::optional<SceneDescription> SceneFile::BuiltIn(std::string_view sceneName) {
  if (sceneName == "Main") return SceneDescription{"Main", "builtin:Main", {}};
  if (sceneName != "Launch") return std::nullopt;
  constexpr int32_t uiLayer = 5;
  SceneObjectDescription logo;
  logo.name = "Logo";
  logo.layer = uiLayer;
  logo.rect = SceneRectDescription{};
  logo.rect->sizeDelta = Vector2(256.0f, 256.0f);
  SceneObjectDescription canvas;
  canvas.name = "LaunchCanvas";
  canvas.layer = uiLayer;
  canvas.rect = SceneRectDescription{};
  // With both anchors at one point the parent adds nothing to the size, so the size delta is the
  // whole size, 1280 by 720. The zero pivot makes the lower-left corner the point that is
  // positioned.
  canvas.rect->anchorMin = Vector2::zero;
  canvas.rect->anchorMax = Vector2::zero;
  canvas.rect->pivot = Vector2::zero;
  canvas.rect->sizeDelta = Vector2(1280.0f, 720.0f);
  // The logo has to be complete by now, and the canvas before it goes into the scene below: each
  // is moved from and holds nothing to edit afterwards.
  canvas.children.push_back(std::move(logo));
  SceneDescription launch{"Launch", "builtin:Launch", {}};
  launch.objects.push_back(std::move(canvas));
  return launch;
}

}  // namespace HalvaneEngine
