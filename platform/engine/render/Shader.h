// Shaders: descriptions by name (built-ins, from packs or from host code) with properties, passes, tags, queue
// and level of detail; the one property-id table; the global shader values and keywords. A shader's look has no
// effect on a headless run; what a script sets reads back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Values by property id, as materials, property blocks and the globals hold them. Floats and ints share one
// slot, as colours and vectors do.
struct ShaderValues {
  std::unordered_map<int32_t, float> floats;
  std::unordered_map<int32_t, Vector4> vectors;
  std::unordered_map<int32_t, Matrix4x4> matrices;
  std::unordered_map<int32_t, System::Ref<Texture>> textures;
  std::unordered_map<int32_t, System::Ref<ComputeBuffer>> buffers;
  std::unordered_map<int32_t, std::vector<float>> floatArrays;
  std::unordered_map<int32_t, std::vector<Vector4>> vectorArrays;
  std::unordered_map<int32_t, std::vector<Matrix4x4>> matrixArrays;

  bool empty() const;
  void Clear() { *this = ShaderValues(); }
  // Everything the other holds, over what this holds.
  void Merge(const ShaderValues& other);
};

enum class ShaderPropertyType : int32_t { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4, Int = 5 };
DRUNE_ENUM("HalvaneEngine.Rendering", ShaderPropertyType);

// What a shader is made from. Pack files and host code register these (docs/formats.md has the JSON form).
struct ShaderDescription {
  struct Property {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // Float, Range and Int use x; Color and Vector all four.
    Vector4 defaultValue;
    // Texture: "white", "black", "gray", "bump" or "" (none).
    std::string defaultTexture;
  };
  struct Pass {
    std::string name;
    std::map<std::string, std::string> tags;
  };
  std::string name;
  std::vector<Property> properties;
  std::vector<Pass> passes;
  std::map<std::string, std::string> tags;
  int32_t renderQueue = 2000;
  int32_t lod = 100;
  // Names of shaders whose tags a tag search falls back to.
  std::string fallback;

  // Reads the JSON form; throws FormatException with the reason.
  static ShaderDescription FromJson(std::string_view json);
  const Property* FindProperty(int32_t id) const;
};

class Shader final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Shader, EngineObject);

public:
  // Makes a description findable by its name (replacing one of that name; shaders already found keep theirs).
  static System::Ref<Shader> Register(ShaderDescription description);
  // The shader of that name, one object per name; null for an unknown name.
  static System::Ref<Shader> Find(std::string_view name);
  // The shaders every run has: "Standard", "Sprites/Default", "UI/Default", "Unlit/Texture", "Unlit/Color",
  // "Unlit/Transparent" and "Hidden/InternalErrorShader".
  static std::vector<std::string> BuiltinNames();

  static int32_t globalMaximumLOD();
  static void set_globalMaximumLOD(int32_t value);
  static std::optional<std::string> globalRenderPipeline();
  static void set_globalRenderPipeline(std::optional<std::string> value);
  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);
  static void WarmupAllShaders() {}
  // One id per name, for the process's life; names are case-sensitive. A null name is an argument error.
  static int32_t PropertyToID(const std::optional<std::string>& name);
  // The name of an id PropertyToID gave; none for another.
  static std::optional<std::string> IDToProperty(int32_t id);

  static void SetGlobalFloat(int32_t nameID, float value);
  static void SetGlobalInt(int32_t nameID, int32_t value) { SetGlobalFloat(nameID, static_cast<float>(value)); }
  static void SetGlobalVector(int32_t nameID, const Vector4& value);
  static void SetGlobalColor(int32_t nameID, const Color& value);
  static void SetGlobalMatrix(int32_t nameID, const Matrix4x4& value);
  static void SetGlobalTexture(int32_t nameID, const System::Ref<Texture>& value);
  static void SetGlobalBuffer(int32_t nameID, const System::Ref<ComputeBuffer>& value);
  static void SetGlobalFloatArray(int32_t nameID, const std::vector<float>& values);
  static void SetGlobalVectorArray(int32_t nameID, const std::vector<Vector4>& values);
  static void SetGlobalMatrixArray(int32_t nameID, const std::vector<Matrix4x4>& values);
  static float GetGlobalFloat(int32_t nameID);
  static int32_t GetGlobalInt(int32_t nameID);
  static Vector4 GetGlobalVector(int32_t nameID);
  static Color GetGlobalColor(int32_t nameID);
  static Matrix4x4 GetGlobalMatrix(int32_t nameID);
  static System::Ref<Texture> GetGlobalTexture(int32_t nameID);
  static std::vector<float> GetGlobalFloatArray(int32_t nameID);
  static std::vector<Vector4> GetGlobalVectorArray(int32_t nameID);
  static std::vector<Matrix4x4> GetGlobalMatrixArray(int32_t nameID);
  // Forgets the globals and keywords (tests); names, ids and registered shaders stay.
  static void ResetGlobals();

  int32_t maximumLOD() const { return _maximumLOD; }
  void set_maximumLOD(int32_t value) { _maximumLOD = value; }
  bool isSupported() const { return true; }
  int32_t renderQueue() const { return _description.renderQueue; }
  const ShaderDescription& description() const { return _description; }

private:
  explicit Shader(ShaderDescription description);
  ShaderDescription _description;
  int32_t _maximumLOD;
};

}  // namespace HalvaneEngine
