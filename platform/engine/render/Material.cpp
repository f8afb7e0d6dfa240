// Materials: values by id with the shader's defaults behind them, keywords, passes, tags and interpolation.
#include "platform/engine/render/Material.h"

#include <algorithm>

#include "platform/engine/Mathf.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Looks an id up in a value map. The pointer refers to the map's own element, so use it before
// that map is changed; null means the id was never set, which getters must tell apart from a
// stored zero.
template <class M>
const typename M::mapped_type* Find(const M& map, int32_t id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// The id is asked for on the first call and kept in a function-local static, so the name lookup
// happens once and not during static initialization.
int32_t Material::ColorId() {
  static const int32_t id = Shader::PropertyToID(std::string("_Color"));
  return id;
}

int32_t Material::MainTexId() {
  static const int32_t id = Shader::PropertyToID(std::string("_MainTex"));
  return id;
}

// The check comes first because renderQueue(), passCount() and the property lookups dereference
// _shader without testing it.
Material::Material(Shader* shader) {
  if (shader == nullptr) throw System::ArgumentNullException("Value cannot be null.", "shader");
  _shader = shader;
}

// Copies the whole state, name included. The shader itself is shared, while values, keywords,
// disabled passes and tags become the copy's own, so later setters on one material don't reach the
// other. A field added to the class must be added here too, or clones lose it.
Material::Material(const Material* source) {
  if (source == nullptr) throw System::ArgumentNullException("Value cannot be null.", "source");
  set_name(source->name());
  _shader = source->_shader;
  _values = source->_values;
  _renderQueue = source->_renderQueue;
  _giFlags = source->_giFlags;
  _doubleSidedGI = source->_doubleSidedGI;
  _enableInstancing = source->_enableInstancing;
  _keywords = source->_keywords;
  _disabledPasses = source->_disabledPasses;
  _overrideTags = source->_overrideTags;
}

// Cloning goes through the copying constructor, so a clone holds exactly what that constructor
// copies.
System::Ref<EngineObject> Material::CloneAsset() const { return System::Ref<EngineObject>(new Material(this)); }

void Material::set_shader(Shader* value) {
  // A material always has a shader: none gives the error shader, as a missing one would.
  _shader = value != nullptr ? System::Ref<Shader>(value) : Shader::Find("Hidden/InternalErrorShader");
}

// Zero counts as a set queue; any negative value, not just -1, defers to the shader. The shader is
// asked on each call, so a material without its own queue follows a change of shader.
int32_t Material::renderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shader->renderQueue(); }

int32_t Material::passCount() const { return static_cast<int32_t>(_shader->description().passes.size()); }

// Asks only the shader's declarations: an undeclared value that was set can be read back, yet
// gives false here.
bool Material::HasProperty(int32_t nameID) const { return _shader->description().FindProperty(nameID) != nullptr; }

void Material::SetShaderPassEnabled(const std::string& passName, bool enabled) {
  // Only disabled names are stored, so a pass is enabled until told otherwise. Names are not
  // checked against the shader and are compared exactly, unlike in FindPass, which ignores ASCII
  // case.
  if (enabled)
    _disabledPasses.erase(passName);
  else
    _disabledPasses.insert(passName);
}

std::string Material::GetPassName(int32_t pass) const {
  const auto& passes = _shader->description().passes;
  if (pass < 0 || static_cast<size_t>(pass) >= passes.size()) return "";
  return passes[static_cast<size_t>(pass)].name;
}

int32_t Material::FindPass(const std::string& passName) const {
  const auto& passes = _shader->description().passes;
  for (size_t i = 0; i < passes.size(); ++i) {
    if (System::AsciiEqualsIgnoreCase(passes[i].name, passName)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string Material::GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const {
  auto o = _overrideTags.find(tag);
  // An override wins even when its value is the empty string, because presence in the map decides
  // and not content.
  if (o != _overrideTags.end()) return o->second;
  const ShaderDescription* d = &_shader->description();
  // Fallback chains are followed a bounded number of steps, so a cycle of fallbacks ends.
  for (int step = 0; d != nullptr && step < 8; ++step) {
    auto t = d->tags.find(tag);
    if (t != d->tags.end()) return t->second;
    if (!searchFallbacks || d->fallback.empty()) break;
    System::Ref<Shader> next = Shader::Find(d->fallback);
    d = next ? &next->description() : nullptr;
  }
  return defaultValue;
}

void Material::Lerp(const Material* start, const Material* end, float t) {
  if (start == nullptr) throw System::ArgumentNullException("Value cannot be null.", "start");
  if (end == nullptr) throw System::ArgumentNullException("Value cannot be null.", "end");
  t = Mathf::Clamp01(t);
  // Starting from a copy of end leaves every value that start lacks as end has it. Working on the
  // copy also lets this material be start or end itself, since nothing here is written until the
  // merge.
  ShaderValues result = end->_values;
  for (const auto& [id, b] : end->_values.floats) {
    // With 2 in start, 6 in end and t 0.25 this stores 2 + 4 * 0.25 = 3. Ids held only by start
    // are never visited, and shader defaults are not used to fill a missing side.
    if (const float* a = Find(start->_values.floats, id)) result.floats[id] = *a + (b - *a) * t;
  }
  for (const auto& [id, b] : end->_values.vectors) {
    if (const Vector4* a = Find(start->_values.vectors, id))
      result.vectors[id] = Vector4(a->x + (b.x - a->x) * t, a->y + (b.y - a->y) * t, a->z + (b.z - a->z) * t,
                                   a->w + (b.w - a->w) * t);
  }
  _values.Merge(result);
}

// Takes over values and keywords only; the shader, render queue, disabled passes and override tags
// stay this material's own.
void Material::CopyPropertiesFromMaterial(const Material* mat) {
  if (mat == nullptr) throw System::ArgumentNullException("Value cannot be null.", "mat");
  _values = mat->_values;
  _keywords = mat->_keywords;
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
  std::vector<std::string> names;
  for (int32_t id : GetTexturePropertyNameIDs()) names.push_back(Shader::IDToProperty(id).value_or(""));
  return names;
}

// Declared texture properties come first, in the shader's order, then ids that were only set on
// the material. With 7 and 3 declared and 3, 9 and 5 set, the result is 7, 3, 5, 9.
std::vector<int32_t> Material::GetTexturePropertyNameIDs() const {
  std::vector<int32_t> ids;
  for (const auto& p : _shader->description().properties)
    if (p.type == ShaderPropertyType::Texture) ids.push_back(Shader::PropertyToID(p.name));
  std::vector<int32_t> extra;
  for (const auto& [id, texture] : _values.textures)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) extra.push_back(id);
  // Sorting makes the order of the undeclared ids independent of how the value map iterates.
  std::sort(extra.begin(), extra.end());
  ids.insert(ids.end(), extra.begin(), extra.end());
  return ids;
}

// Colours are stored as vectors, so this array and one set through SetVectorArray share a slot per
// id, and the later call replaces the earlier.
void Material::SetColorArray(int32_t nameID, const std::vector<Color>& values) {
  std::vector<Vector4> v;
  v.reserve(values.size());
  for (const Color& c : values) v.emplace_back(c.r, c.g, c.b, c.a);
  _values.vectorArrays[nameID] = std::move(v);
}

float Material::GetFloat(int32_t nameID) const {
  if (const float* f = Find(_values.floats, nameID)) return *f;
  const auto* p = _shader->description().FindProperty(nameID);
  // A declared property keeps its default as a vector, and a float uses the x part. An id neither
  // set nor declared reads as 0.
  return p != nullptr ? p->defaultValue.x : 0.0f;
}

Vector4 Material::GetVector(int32_t nameID) const {
  if (const Vector4* v = Find(_values.vectors, nameID)) return *v;
  const auto* p = _shader->description().FindProperty(nameID);
  return p != nullptr ? p->defaultValue : Vector4();
}

Color Material::GetColor(int32_t nameID) const {
  Vector4 v = GetVector(nameID);
  return Color(v.x, v.y, v.z, v.w);
}

Matrix4x4 Material::GetMatrix(int32_t nameID) const {
  const Matrix4x4* m = Find(_values.matrices, nameID);
  return m != nullptr ? *m : Matrix4x4::identity;
}

System::Ref<Texture> Material::GetTexture(int32_t nameID) const {
  const System::Ref<Texture>* t = Find(_values.textures, nameID);
  // Null both for an id never set and for one set to null; the shader's declaration is not
  // consulted.
  return t != nullptr ? *t : nullptr;
}

std::vector<float> Material::GetFloatArray(int32_t nameID) const {
  const auto* a = Find(_values.floatArrays, nameID);
  return a != nullptr ? *a : std::vector<float>();
}

std::vector<Color> Material::GetColorArray(int32_t nameID) const {
  std::vector<Color> out;
  for (const Vector4& v : GetVectorArray(nameID)) out.emplace_back(v.x, v.y, v.z, v.w);
  return out;
}

std::vector<Vector4> Material::GetVectorArray(int32_t nameID) const {
  const auto* a = Find(_values.vectorArrays, nameID);
  return a != nullptr ? *a : std::vector<Vector4>();
}

std::vector<Matrix4x4> Material::GetMatrixArray(int32_t nameID) const {
  const auto* a = Find(_values.matrixArrays, nameID);
  return a != nullptr ? *a : std::vector<Matrix4x4>();
}

// Turns a texture's id into that of its scale and offset vector by way of the name: the id of
// "_MainTex" gives the id of "_MainTex_ST". An id without a name throws, so all four scale and
// offset accessors throw for it.
int32_t Material::ScaleOffsetId(int32_t nameID) const {
  std::optional<std::string> name = Shader::IDToProperty(nameID);
  if (!name) throw System::ArgumentException("No shader property has the id " + std::to_string(nameID) + ".", "nameID");
  return Shader::PropertyToID(*name + "_ST");
}

Vector4 Material::ScaleOffset(int32_t nameID) const {
  const Vector4* v = Find(_values.vectors, ScaleOffsetId(nameID));
  // Unset means scale 1 and offset 0, which leaves texture coordinates unchanged. Shader defaults
  // are not read here, unlike in GetVector.
  return v != nullptr ? *v : Vector4(1, 1, 0, 0);
}

// Scale and offset share one vector, so the old one is read first to keep the scale. Setting
// offset (0.5, 0.25) on an untouched texture stores (1, 1, 0.5, 0.25).
void Material::SetTextureOffset(int32_t nameID, const Vector2& value) {
  Vector4 st = ScaleOffset(nameID);
  _values.vectors[ScaleOffsetId(nameID)] = Vector4(st.x, st.y, value.x, value.y);
}

void Material::SetTextureScale(int32_t nameID, const Vector2& value) {
  Vector4 st = ScaleOffset(nameID);
  _values.vectors[ScaleOffsetId(nameID)] = Vector4(value.x, value.y, st.z, st.w);
}

Vector2 Material::GetTextureOffset(int32_t nameID) const {
  Vector4 st = ScaleOffset(nameID);
  return Vector2(st.z, st.w);
}

Vector2 Material::GetTextureScale(int32_t nameID) const {
  Vector4 st = ScaleOffset(nameID);
  return Vector2(st.x, st.y);
}

}  // namespace HalvaneEngine
