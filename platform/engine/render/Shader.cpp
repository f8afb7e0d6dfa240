// Shader descriptions, the property-id table, the global values and keywords.
#include "platform/engine/render/Shader.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/JsonFields.h"

namespace HalvaneEngine {
namespace {

using Property = ShaderDescription::Property;
using PT = ShaderPropertyType;

// Backs the static members of Shader for the whole process. `descriptions` holds what can be made
// and `shaders` the objects Find has already made from it, so a name may be in the first and not
// yet in the second.
struct ShaderState {
  // `ids` and `names` are one mapping in two directions: the id of a name is its index in `names`.
  // Entries are only appended, because removing one would shift the ids that callers already hold.
  std::unordered_map<std::string, int32_t> ids;
  std::vector<std::string> names;
  // The transparent std::less<> lets Find search with a string_view without building a std::string
  // first.
  std::map<std::string, ShaderDescription, std::less<>> descriptions;
  std::map<std::string, System::Ref<Shader>, std::less<>> shaders;
  ShaderValues globals;
  std::set<std::string> keywords;
  // The largest int32_t, so by default no level of detail lies above it. ResetGlobals repeats this
  // value and the next one by hand; change them together.
  int32_t globalMaximumLOD = 2147483647;
  std::optional<std::string> pipeline = std::string();
};

// Scalar defaults travel in x, so a cutoff of one half is Vector4(0.5f, 0, 0, 0).
Property Prop(std::string name, PT type, Vector4 value = {}, std::string texture = {}) {
  return Property{std::move(name), type, value, std::move(texture)};
}

// Queue and level of detail are neighbouring int32_t parameters, so swapping them still compiles:
// "Standard" passes 2000, 300 in that order. Passes get a name but no tags, and the fallback stays
// empty.
ShaderDescription Builtin(std::string name, std::vector<Property> props, int32_t queue, int32_t lod,
                          std::vector<std::string> passes, std::map<std::string, std::string> tags) {
  ShaderDescription d;
  d.name = std::move(name);
  d.properties = std::move(props);
  d.renderQueue = queue;
  d.lod = lod;
  for (auto& p : passes) d.passes.push_back({std::move(p), {}});
  d.tags = std::move(tags);
  return d;
}

// Fills descriptions only; Find makes the Shader objects on demand. It works on the state handed
// in because it runs inside the initialiser of State()'s static, and calling State() from here
// would re-enter that initialisation. Names added here must also go into BuiltinNames.
void AddBuiltins(ShaderState& s) {
  const Vector4 white(1, 1, 1, 1);
  std::vector<ShaderDescription> list;
  list.push_back(Builtin("Standard",
                         {Prop("_Color", PT::Color, white), Prop("_MainTex", PT::Texture, {}, "white"),
                          Prop("_Cutoff", PT::Range, Vector4(0.5f, 0, 0, 0)),
                          Prop("_Glossiness", PT::Range, Vector4(0.5f, 0, 0, 0)), Prop("_Metallic", PT::Range),
                          Prop("_BumpMap", PT::Texture, {}, "bump"), Prop("_EmissionColor", PT::Color, Vector4(0, 0, 0, 1))},
                         2000, 300, {"FORWARD", "SHADOWCASTER"}, {{"RenderType", "Opaque"}}));
  list.push_back(Builtin("Sprites/Default", {Prop("_MainTex", PT::Texture, {}, "white"), Prop("_Color", PT::Color, white)},
                         3000, 100, {"Default"}, {{"Queue", "Transparent"}, {"RenderType", "Transparent"}}));
  list.push_back(Builtin("UI/Default",
                         {Prop("_MainTex", PT::Texture, {}, "white"), Prop("_Color", PT::Color, white),
                          Prop("_StencilComp", PT::Float, Vector4(8, 0, 0, 0)), Prop("_Stencil", PT::Float),
                          Prop("_StencilOp", PT::Float), Prop("_StencilWriteMask", PT::Float, Vector4(255, 0, 0, 0)),
                          Prop("_StencilReadMask", PT::Float, Vector4(255, 0, 0, 0)),
                          Prop("_ColorMask", PT::Float, Vector4(15, 0, 0, 0))},
                         3000, 100, {"Default"}, {{"Queue", "Transparent"}, {"RenderType", "Transparent"}}));
  list.push_back(Builtin("Unlit/Texture", {Prop("_MainTex", PT::Texture, {}, "white")}, 2000, 100, {"Unlit"},
                         {{"RenderType", "Opaque"}}));
  list.push_back(Builtin("Unlit/Color", {Prop("_Color", PT::Color, white)}, 2000, 100, {"Unlit"},
                         {{"RenderType", "Opaque"}}));
  list.push_back(Builtin("Unlit/Transparent", {Prop("_MainTex", PT::Texture, {}, "white")}, 3000, 100, {"Unlit"},
                         {{"Queue", "Transparent"}, {"RenderType", "Transparent"}}));
  list.push_back(Builtin("Hidden/InternalErrorShader", {}, 2000, 100, {"Error"}, {}));
  // std::move is only a cast: the contents move inside the assignment, after d.name has served as
  // the key.
  for (auto& d : list) s.descriptions[d.name] = std::move(d);
}

// Built once, on the first call. The object is never deleted, so the tables and the references in
// them stay usable while other statics are destroyed at exit.
ShaderState& State() {
  static ShaderState* state = [] {
    auto* s = new ShaderState();
    AddBuiltins(*s);
    return s;
  }();
  return *state;
}

// Null gives an empty map. FromJson passes null for an absent key, so leaving "tags" out and
// writing "tags": null mean the same. `where` only names the field in the error.
std::map<std::string, std::string> ReadTags(const nlohmann::json& j, const char* where) {
  std::map<std::string, std::string> tags;
  if (j.is_null()) return tags;
  if (!j.is_object()) throw System::FormatException(std::string(where) + " must be an object of strings");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_string()) throw System::FormatException("the tag '" + it.key() + "' is not a string");
    tags[it.key()] = it.value().get<std::string>();
  }
  return tags;
}

// The match is exact and case-sensitive: "Color" is accepted, "color" throws.
PT ReadType(const std::string& text) {
  static const std::pair<const char*, PT> types[] = {{"Color", PT::Color}, {"Vector", PT::Vector},
                                                     {"Float", PT::Float}, {"Range", PT::Range},
                                                     {"Texture", PT::Texture}, {"Int", PT::Int}};
  for (const auto& [name, type] : types)
    if (text == name) return type;
  throw System::FormatException("unknown property type '" + text + "'");
}

// Only an absent key yields the fallback. A fault in a value that is present becomes a
// FormatException naming the key.
int32_t ReadInt(const nlohmann::json& j, const char* key, int32_t fallback) {
  if (!j.contains(key)) return fallback;
  return System::JsonValueAs<int32_t>(j.at(key), [key](System::JsonFault) {
    throw System::FormatException(std::string("'") + key + "' must be a 32-bit integer");
  });
}

}  // namespace

// Looks at entries, not their values: a stored 0 or null texture still makes this false. A map
// added to ShaderValues must be added here and in Merge, while Clear covers it by itself.
bool ShaderValues::empty() const {
  return floats.empty() && vectors.empty() && matrices.empty() && textures.empty() && buffers.empty() &&
         floatArrays.empty() && vectorArrays.empty() && matrixArrays.empty();
}

// The other side wins on a shared id and ids found only here stay. Arrays are replaced whole: {9}
// merged over {1, 2, 3} leaves {9}. A null texture in the other also overwrites.
void ShaderValues::Merge(const ShaderValues& o) {
  for (const auto& [k, v] : o.floats) floats[k] = v;
  for (const auto& [k, v] : o.vectors) vectors[k] = v;
  for (const auto& [k, v] : o.matrices) matrices[k] = v;
  for (const auto& [k, v] : o.textures) textures[k] = v;
  for (const auto& [k, v] : o.buffers) buffers[k] = v;
  for (const auto& [k, v] : o.floatArrays) floatArrays[k] = v;
  for (const auto& [k, v] : o.vectorArrays) vectorArrays[k] = v;
  for (const auto& [k, v] : o.matrixArrays) matrixArrays[k] = v;
}

// Builds into a local and registers nothing, so a throw leaves the shader tables as they were.
// Keys it does not know are ignored. For example, {"name": "A"} gives queue 2000, level of detail
// 100, no properties and one unnamed pass.
ShaderDescription ShaderDescription::FromJson(std::string_view text) {
  nlohmann::json j;
  // Runs on the raw text before the parser builds any nested value from it.
  System::CheckJsonDepth(text, "The shader description");
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw System::FormatException(std::string("not JSON: ") + e.what());
  }
  if (!j.is_object()) throw System::FormatException("a shader description is a JSON object");
  ShaderDescription d;
  // `contains` must come first: on this non-const object, operator[] would insert a null for a
  // missing key. The name becomes the key in the description table, so an empty one is refused.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    throw System::FormatException("'name' must be a non-empty string");
  d.name = j["name"].get<std::string>();
  d.renderQueue = ReadInt(j, "queue", 2000);
  d.lod = ReadInt(j, "lod", 100);
  d.tags = ReadTags(j.value("tags", nlohmann::json()), "'tags'");
  if (j.contains("fallback")) {
    if (!j["fallback"].is_string()) throw System::FormatException("'fallback' must be a string");
    d.fallback = j["fallback"].get<std::string>();
  }
  // The empty array stands in only for an absent key. An explicit null comes through as null and
  // fails the check below, unlike "tags".
  const nlohmann::json props = j.value("properties", nlohmann::json::array());
  if (!props.is_array()) throw System::FormatException("'properties' must be an array");
  for (const auto& p : props) {
    // `p` is const, and operator[] on a const object requires the key to exist, so each `contains`
    // has to precede its access.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
        !p["type"].is_string())
      throw System::FormatException("each property needs a string 'name' and 'type'");
    Property prop;
    prop.name = p["name"].get<std::string>();
    prop.type = ReadType(p["type"].get<std::string>());
    // Without a default the property keeps the initial values of the struct. Which JSON form is
    // accepted depends on the type read just above.
    if (p.contains("default")) {
      const nlohmann::json& v = p["default"];
      if (prop.type == PT::Texture) {
        if (!v.is_string()) throw System::FormatException("the default of '" + prop.name + "' must be a string");
        prop.defaultTexture = v.get<std::string>();
      } else if (prop.type == PT::Color || prop.type == PT::Vector) {
        // Exactly four entries, so a colour must spell out its alpha: [1, 0, 0] is refused, [1, 0,
        // 0, 1] is accepted.
        if (!v.is_array() || v.size() != 4)
          throw System::FormatException("the default of '" + prop.name + "' must be four numbers");
        float f[4];
        for (size_t i = 0; i < 4; ++i) {
          if (!v[i].is_number()) throw System::FormatException("the default of '" + prop.name + "' must be four numbers");
          f[i] = v[i].get<float>();
        }
        prop.defaultValue = Vector4(f[0], f[1], f[2], f[3]);
      } else {
        // Float, Range and Int arrive here and use x alone: 0.5 becomes (0.5, 0, 0, 0).
        if (!v.is_number()) throw System::FormatException("the default of '" + prop.name + "' must be a number");
        prop.defaultValue = Vector4(v.get<float>(), 0, 0, 0);
      }
    }
    d.properties.push_back(std::move(prop));
  }
  const nlohmann::json passes = j.value("passes", nlohmann::json::array());
  if (!passes.is_array()) throw System::FormatException("'passes' must be an array");
  for (const auto& p : passes) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
      throw System::FormatException("each pass needs a string 'name'");
    d.passes.push_back({p["name"].get<std::string>(), ReadTags(p.value("tags", nlohmann::json()), "a pass's 'tags'")});
  }
  // Every description read from JSON has at least one pass, even when "passes" is absent or [].
  if (d.passes.empty()) d.passes.push_back({"", {}});
  return d;
}

// Goes from id to name, then scans the properties in order, so the first of two with the same name
// wins. An id PropertyToID never gave out yields null. The pointer refers into `properties` and is
// invalid once that vector changes or is destroyed.
const ShaderDescription::Property* ShaderDescription::FindProperty(int32_t id) const {
  std::optional<std::string> name = Shader::IDToProperty(id);
  if (!name) return nullptr;
  for (const Property& p : properties)
    if (p.name == *name) return &p;
  return nullptr;
}

// The order matters: the base reads the name before the parameter is moved from, and _maximumLOD
// reads the member _description, not the emptied parameter. That relies on _description being
// declared before _maximumLOD.
Shader::Shader(ShaderDescription description)
    : EngineObject(description.name), _description(std::move(description)), _maximumLOD(_description.lod) {}

System::Ref<Shader> Shader::Register(ShaderDescription description) {
  ShaderState& s = State();
  // Copied first, since the description is moved away on the next line and the name is still
  // needed after it.
  std::string name = description.name;
  s.descriptions[name] = std::move(description);
  // Without this, Find would return the object made from the replaced description. Holders of that
  // object keep it, with its own copy of the old description.
  s.shaders.erase(name);
  return Find(name);
}

System::Ref<Shader> Shader::Find(std::string_view name) {
  ShaderState& s = State();
  auto found = s.shaders.find(name);
  // A cached shader that is no longer alive is passed over, and a fresh one made from the
  // description takes its place below.
  if (found != s.shaders.end() && IsAlive(found->second)) return found->second;
  auto it = s.descriptions.find(name);
  if (it == s.descriptions.end()) return nullptr;
  // The shader gets a copy, so the table entry remains for making it again later.
  System::Ref<Shader> shader(new Shader(it->second));
  s.shaders[std::string(name)] = shader;
  return shader;
}

// Written out by hand rather than read from the table, which also holds shaders registered later.
// Keep it in step with AddBuiltins.
std::vector<std::string> Shader::BuiltinNames() {
  return {"Standard", "Sprites/Default", "UI/Default", "Unlit/Texture", "Unlit/Color", "Unlit/Transparent",
          "Hidden/InternalErrorShader"};
}

int32_t Shader::globalMaximumLOD() { return State().globalMaximumLOD; }
void Shader::set_globalMaximumLOD(int32_t value) { State().globalMaximumLOD = value; }
std::optional<std::string> Shader::globalRenderPipeline() { return State().pipeline; }
void Shader::set_globalRenderPipeline(std::optional<std::string> value) { State().pipeline = std::move(value); }
// Keywords form a set, not a count: after enabling one twice, a single disable turns it off.
void Shader::EnableKeyword(const std::string& keyword) { State().keywords.insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { State().keywords.erase(keyword); }
bool Shader::IsKeywordEnabled(const std::string& keyword) { return State().keywords.count(keyword) != 0; }

// Ids follow the order of first request. On a fresh table "_Color" gets 0, "_MainTex" gets 1, and
// "_Color" again gives 0. They can differ between runs, so store names rather than ids.
int32_t Shader::PropertyToID(const std::optional<std::string>& name) {
  if (!name) throw System::ArgumentNullException("Value cannot be null.", "name");
  ShaderState& s = State();
  auto it = s.ids.find(*name);
  if (it != s.ids.end()) return it->second;
  // Taken before the push, so it equals the index the name is about to occupy.
  auto id = static_cast<int32_t>(s.names.size());
  s.ids.emplace(*name, id);
  s.names.push_back(*name);
  return id;
}

std::optional<std::string> Shader::IDToProperty(int32_t id) {
  ShaderState& s = State();
  if (id < 0 || static_cast<size_t>(id) >= s.names.size()) return std::nullopt;
  return s.names[static_cast<size_t>(id)];
}

// The global setters do not check the id against the name table; any integer works as a key, and a
// later value replaces the earlier one.
void Shader::SetGlobalFloat(int32_t id, float value) { State().globals.floats[id] = value; }
void Shader::SetGlobalVector(int32_t id, const Vector4& value) { State().globals.vectors[id] = value; }
// Shares the slot of SetGlobalVector, so a colour reads back as a vector with red in x and alpha
// in w, and either setter overwrites the other.
void Shader::SetGlobalColor(int32_t id, const Color& c) { State().globals.vectors[id] = Vector4(c.r, c.g, c.b, c.a); }
void Shader::SetGlobalMatrix(int32_t id, const Matrix4x4& value) { State().globals.matrices[id] = value; }
void Shader::SetGlobalTexture(int32_t id, const System::Ref<Texture>& value) { State().globals.textures[id] = value; }
void Shader::SetGlobalBuffer(int32_t id, const System::Ref<ComputeBuffer>& value) { State().globals.buffers[id] = value; }
void Shader::SetGlobalFloatArray(int32_t id, const std::vector<float>& v) { State().globals.floatArrays[id] = v; }
void Shader::SetGlobalVectorArray(int32_t id, const std::vector<Vector4>& v) { State().globals.vectorArrays[id] = v; }
void Shader::SetGlobalMatrixArray(int32_t id, const std::vector<Matrix4x4>& v) { State().globals.matrixArrays[id] = v; }

namespace {
// Returns a copy, or a value-initialised result when the id is absent: 0 for a float, null for a
// texture, an empty list for an array. Using find rather than operator[] keeps a read from adding
// an entry.
template <class M>
auto Lookup(const M& map, int32_t id) -> typename M::mapped_type {
  auto it = map.find(id);
  return it == map.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

float Shader::GetGlobalFloat(int32_t id) { return Lookup(State().globals.floats, id); }
// Ints are stored as floats by SetGlobalInt, so they are exact up to 16777216 in magnitude. The
// cast drops the fraction: a float of 2.9 reads as 2, and -2.9 as -2.
int32_t Shader::GetGlobalInt(int32_t id) { return static_cast<int32_t>(GetGlobalFloat(id)); }
Vector4 Shader::GetGlobalVector(int32_t id) { return Lookup(State().globals.vectors, id); }
Color Shader::GetGlobalColor(int32_t id) {
  Vector4 v = GetGlobalVector(id);
  return Color(v.x, v.y, v.z, v.w);
}
Matrix4x4 Shader::GetGlobalMatrix(int32_t id) { return Lookup(State().globals.matrices, id); }
System::Ref<Texture> Shader::GetGlobalTexture(int32_t id) { return Lookup(State().globals.textures, id); }
std::vector<float> Shader::GetGlobalFloatArray(int32_t id) { return Lookup(State().globals.floatArrays, id); }
std::vector<Vector4> Shader::GetGlobalVectorArray(int32_t id) { return Lookup(State().globals.vectorArrays, id); }
std::vector<Matrix4x4> Shader::GetGlobalMatrixArray(int32_t id) { return Lookup(State().globals.matrixArrays, id); }

// Restores the starting values of ShaderState for what scripts set globally, so a new global
// setting needs a line here too. Ids must survive because callers may have kept them; handing them
// out afresh could make an old id mean another name.
void Shader::ResetGlobals() {
  ShaderState& s = State();
  s.globals.Clear();
  s.keywords.clear();
  s.globalMaximumLOD = 2147483647;
  s.pipeline = std::string();
}

}  // namespace HalvaneEngine
