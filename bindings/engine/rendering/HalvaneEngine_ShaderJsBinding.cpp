// HalvaneEngine.Shader: finding shaders, global keywords, property ids and the global values by name or id.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "bindings/engine/rendering/PropertyByName.h"
#include "platform/engine/render/Shader.h"

namespace Quick {

using HalvaneEngine::Shader;
using Rendering::ByName;

// Publishes the native Shader type to scripts, chiefly its static functions: lookup, keywords,
// property ids and global values. The global values are offered by name and by id under one script
// name, with ByName deriving the name form from the native function. Scripts obtain a shader
// through Find or from other native calls, as there is no constructor, and then read its few
// instance properties.
DRUNE_JS_BINDING(HalvaneEngine_ShaderJsBinding, Shader);

void HalvaneEngine_ShaderJsBinding::Export() {
  ClassBuilder<Shader> c(*this, "HalvaneEngine");
  c.no_constructor();
  // Static properties take a getter and setter like instance ones, but they are reached through
  // the class itself.
  c.static_property("globalMaximumLOD", &Shader::globalMaximumLOD, &Shader::set_globalMaximumLOD);
  c.static_property("globalRenderPipeline", &Shader::globalRenderPipeline, &Shader::set_globalRenderPipeline);
  // The lambda fixes the parameter that scripts see as a std::string, whatever string type Find
  // declares, and it returns the result by value.
  c.static_method("Find", [](const std::string& name) { return Shader::Find(name); });
  c.static_method("EnableKeyword", &Shader::EnableKeyword);
  c.static_method("DisableKeyword", &Shader::DisableKeyword);
  c.static_method("IsKeywordEnabled", &Shader::IsKeywordEnabled);
  c.static_method("WarmupAllShaders", &Shader::WarmupAllShaders);
  // Lets a script turn a name into an id once and then use the id forms below.
  c.static_method("PropertyToID", &Shader::PropertyToID);
  // ByName is given static functions here and member functions in the Material binding, so a
  // change to that template must keep both kinds working.
  c.static_method("SetGlobalFloat", &ByName<&Shader::SetGlobalFloat>::Call, &Shader::SetGlobalFloat);
  c.static_method("SetGlobalInt", &ByName<&Shader::SetGlobalInt>::Call, &Shader::SetGlobalInt);
  c.static_method("SetGlobalVector", &ByName<&Shader::SetGlobalVector>::Call, &Shader::SetGlobalVector);
  c.static_method("SetGlobalColor", &ByName<&Shader::SetGlobalColor>::Call, &Shader::SetGlobalColor);
  c.static_method("SetGlobalMatrix", &ByName<&Shader::SetGlobalMatrix>::Call, &Shader::SetGlobalMatrix);
  c.static_method("SetGlobalTexture", &ByName<&Shader::SetGlobalTexture>::Call, &Shader::SetGlobalTexture);
  // There is a global setter for buffers but no getter in this table.
  c.static_method("SetGlobalBuffer", &ByName<&Shader::SetGlobalBuffer>::Call, &Shader::SetGlobalBuffer);
  // Global arrays cover floats, vectors and matrices; the Material binding also has colour arrays.
  c.static_method("SetGlobalFloatArray", &ByName<&Shader::SetGlobalFloatArray>::Call, &Shader::SetGlobalFloatArray);
  c.static_method("SetGlobalVectorArray", &ByName<&Shader::SetGlobalVectorArray>::Call, &Shader::SetGlobalVectorArray);
  c.static_method("SetGlobalMatrixArray", &ByName<&Shader::SetGlobalMatrixArray>::Call, &Shader::SetGlobalMatrixArray);
  // The name form comes first and the id form second, as in the setters, and both mention the same
  // native function.
  c.static_method("GetGlobalFloat", &ByName<&Shader::GetGlobalFloat>::Call, &Shader::GetGlobalFloat);
  c.static_method("GetGlobalInt", &ByName<&Shader::GetGlobalInt>::Call, &Shader::GetGlobalInt);
  c.static_method("GetGlobalVector", &ByName<&Shader::GetGlobalVector>::Call, &Shader::GetGlobalVector);
  c.static_method("GetGlobalColor", &ByName<&Shader::GetGlobalColor>::Call, &Shader::GetGlobalColor);
  c.static_method("GetGlobalMatrix", &ByName<&Shader::GetGlobalMatrix>::Call, &Shader::GetGlobalMatrix);
  c.static_method("GetGlobalTexture", &ByName<&Shader::GetGlobalTexture>::Call, &Shader::GetGlobalTexture);
  c.static_method("GetGlobalFloatArray", &ByName<&Shader::GetGlobalFloatArray>::Call, &Shader::GetGlobalFloatArray);
  c.static_method("GetGlobalVectorArray", &ByName<&Shader::GetGlobalVectorArray>::Call, &Shader::GetGlobalVectorArray);
  c.static_method("GetGlobalMatrixArray", &ByName<&Shader::GetGlobalMatrixArray>::Call, &Shader::GetGlobalMatrixArray);
  // maximumLOD is set per shader, apart from the static globalMaximumLOD above. The two properties
  // after it have no setter.
  c.property("maximumLOD", &Shader::maximumLOD, &Shader::set_maximumLOD);
  c.property("isSupported", &Shader::isSupported);
  c.property("renderQueue", &Shader::renderQueue);
}

}  // namespace Quick
