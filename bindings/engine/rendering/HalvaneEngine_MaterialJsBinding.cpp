// HalvaneEngine.Material: a shader with values by name or id, keywords, passes, tags and interpolation.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "bindings/engine/rendering/PropertyByName.h"
#include "platform/engine/render/Material.h"

namespace Quick {

using HalvaneEngine::Material;
using HalvaneEngine::Shader;
using Rendering::ByName;

// Publishes the native Material type to scripts, including its constructors, settings, keywords,
// passes and shader values. Most value methods come as a pair: the native member, which works by
// id, and a ByName wrapper generated from that same member for calls with a name. A script can so
// use either key with one method name, and both routes end in the same Material function. A few
// small lambdas adapt calls where the native signature is not passed directly.
DRUNE_JS_BINDING(HalvaneEngine_MaterialJsBinding, Material);

// HasById, TagWithDefault and Tag each name one const signature, needed to pick it out of the
// native functions of the same name.
void HalvaneEngine_MaterialJsBinding::Export() {
  using HasById = bool (Material::*)(int32_t) const;
  using TagWithDefault = std::string (Material::*)(const std::string&, bool, const std::string&) const;
  using Tag = std::string (Material::*)(const std::string&, bool) const;
  ClassBuilder<Material> c(*this, "HalvaneEngine");
  // Both constructors take one argument, and its type, Shader or Material, selects the lambda. The
  // new object goes straight into a Ref, so no raw pointer is left to be released here. The
  // static_cast makes the source a const Material pointer, so that the constructor call is
  // resolved for that type.
  c.constructors([](Shader* shader) { return System::Ref<Material>(new Material(shader)); },
                 [](Material* source) { return System::Ref<Material>(new Material(static_cast<const Material*>(source))); });
  c.property("shader", &Material::shader, &Material::set_shader);
  c.property("color", &Material::color, &Material::set_color);
  c.property("mainTexture", &Material::mainTexture, &Material::set_mainTexture);
  c.property("mainTextureOffset", &Material::mainTextureOffset, &Material::set_mainTextureOffset);
  c.property("mainTextureScale", &Material::mainTextureScale, &Material::set_mainTextureScale);
  // Writable on a material, whereas the Shader binding exports its renderQueue with a getter
  // alone.
  c.property("renderQueue", &Material::renderQueue, &Material::set_renderQueue);
  c.property("globalIlluminationFlags", &Material::globalIlluminationFlags, &Material::set_globalIlluminationFlags);
  c.property("doubleSidedGI", &Material::doubleSidedGI, &Material::set_doubleSidedGI);
  c.property("enableInstancing", &Material::enableInstancing, &Material::set_enableInstancing);
  // passCount has no setter.
  c.property("passCount", &Material::passCount);
  c.property("shaderKeywords", &Material::shaderKeywords, &Material::set_shaderKeywords);

  // The chosen overload serves twice, as the by-id method and as a template argument of ByName. A
  // template argument must be a compile-time constant, so overload has to remain usable in
  // constant expressions. The id form is listed first here, while the value methods below list the
  // name form first.
  c.method("HasProperty", overload<HasById>(&Material::HasProperty), &ByName<overload<HasById>(&Material::HasProperty)>::Call);
  c.method("EnableKeyword", &Material::EnableKeyword);
  c.method("DisableKeyword", &Material::DisableKeyword);
  c.method("IsKeywordEnabled", &Material::IsKeywordEnabled);
  c.method("SetShaderPassEnabled", &Material::SetShaderPassEnabled);
  c.method("GetShaderPassEnabled", &Material::GetShaderPassEnabled);
  c.method("GetPassName", &Material::GetPassName);
  c.method("FindPass", &Material::FindPass);
  c.method("SetOverrideTag", &Material::SetOverrideTag);
  // Three arguments select the form with a default string, two the form without it.
  c.method("GetTag", overload<TagWithDefault>(&Material::GetTag), overload<Tag>(&Material::GetTag));
  // The lambda gives the builder plain Material pointers as parameters and leaves any implicit
  // conversion, for example to const, to the native call. CopyPropertiesFromMaterial below does
  // the same.
  c.method("Lerp", [](Material& self, Material* start, Material* end, float t) { self.Lerp(start, end, t); });
  c.method("SetPass", &Material::SetPass);
  c.method("CopyPropertiesFromMaterial", [](Material& self, Material* mat) { self.CopyPropertiesFromMaterial(mat); });
  c.method("GetTexturePropertyNames", &Material::GetTexturePropertyNames);
  c.method("GetTexturePropertyNameIDs", &Material::GetTexturePropertyNameIDs);
  // ByName takes the member pointer as a template argument, so each method gets its own Call
  // function. The member is named twice per line and both must match: ByName of SetInt beside
  // SetFloat would compile and send names and ids to different functions.
  c.method("SetFloat", &ByName<&Material::SetFloat>::Call, &Material::SetFloat);
  c.method("SetInt", &ByName<&Material::SetInt>::Call, &Material::SetInt);
  c.method("SetColor", &ByName<&Material::SetColor>::Call, &Material::SetColor);
  c.method("SetVector", &ByName<&Material::SetVector>::Call, &Material::SetVector);
  c.method("SetMatrix", &ByName<&Material::SetMatrix>::Call, &Material::SetMatrix);
  c.method("SetTexture", &ByName<&Material::SetTexture>::Call, &Material::SetTexture);
  // Buffers can be set but have no getter in this table.
  c.method("SetBuffer", &ByName<&Material::SetBuffer>::Call, &Material::SetBuffer);
  c.method("SetFloatArray", &ByName<&Material::SetFloatArray>::Call, &Material::SetFloatArray);
  c.method("SetColorArray", &ByName<&Material::SetColorArray>::Call, &Material::SetColorArray);
  c.method("SetVectorArray", &ByName<&Material::SetVectorArray>::Call, &Material::SetVectorArray);
  c.method("SetMatrixArray", &ByName<&Material::SetMatrixArray>::Call, &Material::SetMatrixArray);
  // The getters mirror the setters with the same pairing, so a value written by name can be asked
  // for by id and the reverse.
  c.method("GetFloat", &ByName<&Material::GetFloat>::Call, &Material::GetFloat);
  c.method("GetInt", &ByName<&Material::GetInt>::Call, &Material::GetInt);
  c.method("GetColor", &ByName<&Material::GetColor>::Call, &Material::GetColor);
  c.method("GetVector", &ByName<&Material::GetVector>::Call, &Material::GetVector);
  c.method("GetMatrix", &ByName<&Material::GetMatrix>::Call, &Material::GetMatrix);
  c.method("GetTexture", &ByName<&Material::GetTexture>::Call, &Material::GetTexture);
  c.method("GetFloatArray", &ByName<&Material::GetFloatArray>::Call, &Material::GetFloatArray);
  c.method("GetColorArray", &ByName<&Material::GetColorArray>::Call, &Material::GetColorArray);
  c.method("GetVectorArray", &ByName<&Material::GetVectorArray>::Call, &Material::GetVectorArray);
  c.method("GetMatrixArray", &ByName<&Material::GetMatrixArray>::Call, &Material::GetMatrixArray);
  // The texture offset and scale are values of a named texture here, whereas mainTextureOffset and
  // mainTextureScale above need no key.
  c.method("SetTextureOffset", &ByName<&Material::SetTextureOffset>::Call, &Material::SetTextureOffset);
  c.method("SetTextureScale", &ByName<&Material::SetTextureScale>::Call, &Material::SetTextureScale);
  c.method("GetTextureOffset", &ByName<&Material::GetTextureOffset>::Call, &Material::GetTextureOffset);
  c.method("GetTextureScale", &ByName<&Material::GetTextureScale>::Call, &Material::GetTextureScale);
}

}  // namespace Quick
