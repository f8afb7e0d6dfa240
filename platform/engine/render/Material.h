// The engine's material: a shader and values by property id of every kind, keywords, passes and tags. Values the
// shader does not declare are kept and read back like declared ones; HasProperty asks the shader.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// The values combine as bits: AnyEmissive, 3, is RealtimeEmissive, 1, together with BakedEmissive,
// 2.
enum class MaterialGlobalIlluminationFlags : int32_t {
  None = 0, RealtimeEmissive = 1, BakedEmissive = 2, AnyEmissive = 3, EmissiveIsBlack = 4
};
DRUNE_ENUM("HalvaneEngine", MaterialGlobalIlluminationFlags);

// Holds a shader and the values that override its defaults. Setters write to _values without
// asking the shader, and getters look there first; for floats, vectors and colours the shader's
// default comes next, for the other kinds a fixed value such as null, identity or an empty array.
// Changing the shader leaves the stored values in place.
class Material final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Material, EngineObject);

public:
  // A null shader or source is an argument error.
  explicit Material(Shader* shader);
  explicit Material(const Material* source);

  // The pointer is borrowed: the material holds the reference, so keep a Ref of your own if the
  // shader must outlive a set_shader call or the material.
  Shader* shader() const { return _shader.get(); }
  void set_shader(Shader* value);
  // Shorthand for the property "_Color"; the mainTexture accessors below do the same for
  // "_MainTex". Both read and write the ordinary value store, so a change made by id shows here as
  // well.
  Color color() const { return GetColor(ColorId()); }
  void set_color(const Color& value) { SetColor(ColorId(), value); }
  System::Ref<Texture> mainTexture() const { return GetTexture(MainTexId()); }
  void set_mainTexture(const System::Ref<Texture>& value) { SetTexture(MainTexId(), value); }
  // Kept in "_MainTex_ST" and not with the texture, so replacing the main texture leaves its
  // offset and scale as they were.
  Vector2 mainTextureOffset() const { return GetTextureOffset(MainTexId()); }
  void set_mainTextureOffset(const Vector2& value) { SetTextureOffset(MainTexId(), value); }
  Vector2 mainTextureScale() const { return GetTextureScale(MainTexId()); }
  void set_mainTextureScale(const Vector2& value) { SetTextureScale(MainTexId(), value); }
  // -1 (the default) reads as the shader's queue.
  int32_t renderQueue() const;
  void set_renderQueue(int32_t value) { _renderQueue = value; }
  MaterialGlobalIlluminationFlags globalIlluminationFlags() const { return _giFlags; }
  void set_globalIlluminationFlags(MaterialGlobalIlluminationFlags value) { _giFlags = value; }
  bool doubleSidedGI() const { return _doubleSidedGI; }
  void set_doubleSidedGI(bool value) { _doubleSidedGI = value; }
  bool enableInstancing() const { return _enableInstancing; }
  void set_enableInstancing(bool value) { _enableInstancing = value; }
  int32_t passCount() const;
  // Comes out sorted and without duplicates, because the keywords live in a set; the order in
  // which they were enabled is lost.
  std::vector<std::string> shaderKeywords() const { return {_keywords.begin(), _keywords.end()}; }
  // Replaces the whole set: a keyword not in the list is disabled. Passing B, A, B reads back as
  // A, B.
  void set_shaderKeywords(const std::vector<std::string>& value) { _keywords = {value.begin(), value.end()}; }

  bool HasProperty(int32_t nameID) const;
  void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.count(keyword) != 0; }
  void SetShaderPassEnabled(const std::string& passName, bool enabled);
  // True for any name that was not disabled, including one the shader has no pass for.
  bool GetShaderPassEnabled(const std::string& passName) const { return _disabledPasses.count(passName) == 0; }
  // "" for a pass the shader does not have.
  std::string GetPassName(int32_t pass) const;
  // -1 for none.
  int32_t FindPass(const std::string& passName) const;
  // Kept on the material and looked up before any shader tag, so it also holds after the shader is
  // changed.
  void SetOverrideTag(const std::string& tag, const std::string& val) { _overrideTags[tag] = val; }
  // The override, else the shader's tag, else (searching fallbacks) a fallback shader's, else the default.
  std::string GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const;
  std::string GetTag(const std::string& tag, bool searchFallbacks) const { return GetTag(tag, searchFallbacks, ""); }
  // Floats, colours and vectors that both hold, interpolated by t clamped to [0, 1]; the rest from end.
  void Lerp(const Material* start, const Material* end, float t);
  // Only tells whether the index is one of the shader's passes; it changes nothing on the
  // material.
  bool SetPass(int32_t pass) const { return pass >= 0 && pass < passCount(); }
  void CopyPropertiesFromMaterial(const Material* mat);
  std::vector<std::string> GetTexturePropertyNames() const;
  std::vector<int32_t> GetTexturePropertyNameIDs() const;

  void SetFloat(int32_t nameID, float value) { _values.floats[nameID] = value; }
  // Integers share the float store, so SetInt and SetFloat on one id overwrite each other. A float
  // holds whole numbers exactly only up to 16777216; 16777217 reads back as 16777216.
  void SetInt(int32_t nameID, int32_t value) { SetFloat(nameID, static_cast<float>(value)); }
  // Stored as (r, g, b, a) in the vector map without conversion, so GetVector reads a colour back
  // and SetVector on the same id replaces it.
  void SetColor(int32_t nameID, const Color& c) { _values.vectors[nameID] = Vector4(c.r, c.g, c.b, c.a); }
  void SetVector(int32_t nameID, const Vector4& value) { _values.vectors[nameID] = value; }
  void SetMatrix(int32_t nameID, const Matrix4x4& value) { _values.matrices[nameID] = value; }
  // A null value is stored as an entry and not removed, so the id still appears in
  // GetTexturePropertyNameIDs().
  void SetTexture(int32_t nameID, const System::Ref<Texture>& value) { _values.textures[nameID] = value; }
  void SetBuffer(int32_t nameID, const System::Ref<ComputeBuffer>& value) { _values.buffers[nameID] = value; }
  void SetFloatArray(int32_t nameID, const std::vector<float>& values) { _values.floatArrays[nameID] = values; }
  void SetColorArray(int32_t nameID, const std::vector<Color>& values);
  void SetVectorArray(int32_t nameID, const std::vector<Vector4>& values) { _values.vectorArrays[nameID] = values; }
  void SetMatrixArray(int32_t nameID, const std::vector<Matrix4x4>& values) { _values.matrixArrays[nameID] = values; }
  float GetFloat(int32_t nameID) const;
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. A shader's float
  // default is cut the same way.
  int32_t GetInt(int32_t nameID) const { return static_cast<int32_t>(GetFloat(nameID)); }
  Color GetColor(int32_t nameID) const;
  Vector4 GetVector(int32_t nameID) const;
  Matrix4x4 GetMatrix(int32_t nameID) const;
  System::Ref<Texture> GetTexture(int32_t nameID) const;
  std::vector<float> GetFloatArray(int32_t nameID) const;
  std::vector<Color> GetColorArray(int32_t nameID) const;
  std::vector<Vector4> GetVectorArray(int32_t nameID) const;
  std::vector<Matrix4x4> GetMatrixArray(int32_t nameID) const;
  // Offset and scale live in the vector "<name>_ST" as (scale x, scale y, offset x, offset y).
  void SetTextureOffset(int32_t nameID, const Vector2& value);
  void SetTextureScale(int32_t nameID, const Vector2& value);
  Vector2 GetTextureOffset(int32_t nameID) const;
  Vector2 GetTextureScale(int32_t nameID) const;

  // Gives the live store and not a copy, so later setters show through the reference. It holds
  // only what was set on the material; shader defaults are not in it.
  const ShaderValues& values() const { return _values; }

  static int32_t ColorId();
  static int32_t MainTexId();

protected:
  System::Ref<EngineObject> CloneAsset() const override;

private:
  Vector4 ScaleOffset(int32_t nameID) const;
  // Throws for an id that has no property name, so the scale and offset accessors need an id that
  // came from Shader::PropertyToID.
  int32_t ScaleOffsetId(int32_t nameID) const;

  // Must not be null while the material is in use, since most queries go straight through it.
  System::Ref<Shader> _shader;
  // Values by property id, in a separate map for each kind; one id can therefore hold a float and
  // a vector at the same time, and each getter sees only its own kind.
  ShaderValues _values;
  // Negative means no queue of its own.
  int32_t _renderQueue = -1;
  MaterialGlobalIlluminationFlags _giFlags = MaterialGlobalIlluminationFlags::EmissiveIsBlack;
  bool _doubleSidedGI = false;
  bool _enableInstancing = false;
  // An ordered set, which makes enabling a keyword twice harmless and disabling an absent one a
  // no-op.
  std::set<std::string> _keywords;
  // Holds the exceptions only, so a new material has every pass enabled.
  std::set<std::string> _disabledPasses;
  std::map<std::string, std::string> _overrideTags;
};

}  // namespace HalvaneEngine
