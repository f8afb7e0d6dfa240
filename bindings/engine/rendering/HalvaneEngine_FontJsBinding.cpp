// HalvaneEngine.Font: fonts by name and from the system's fonts, metrics and the character table.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/text/Font.h"

namespace Quick {

using HalvaneEngine::Font;
using HalvaneEngine::FontStyle;

// Publishes the native Font type to scripts, with its constructors, static functions, properties
// and character methods. Export hands native function pointers to a ClassBuilder, which ties them
// to script names. The aliases and overload casts are there because some Font functions share a
// name, and their bare address would be ambiguous.
DRUNE_JS_BINDING(HalvaneEngine_FontJsBinding, Font);

void HalvaneEngine_FontJsBinding::Export() {
  using Request3 = void (Font::*)(const std::string&, int32_t, FontStyle);
  using Request2 = void (Font::*)(const std::string&, int32_t);
  using Request1 = void (Font::*)(const std::string&);
  ClassBuilder<Font> c(*this, "HalvaneEngine");
  // A font is constructed with no argument or with one string.
  c.constructors<Ctor<>, Ctor<std::string>>();
  // The casts use plain function pointers because these are static functions. Both take an int32_t
  // second and return a Ref to a Font, so the first argument, one name or a vector of names,
  // selects the form.
  c.static_method("CreateDynamicFontFromOSFont",
                  overload<System::Ref<Font> (*)(const std::string&, int32_t)>(&Font::CreateDynamicFontFromOSFont),
                  overload<System::Ref<Font> (*)(const std::vector<std::string>&, int32_t)>(
                      &Font::CreateDynamicFontFromOSFont));
  c.static_method("GetMaxVertsForString", &Font::GetMaxVertsForString);
  c.static_method("GetOSInstalledFontNames", &Font::GetOSInstalledFontNames);
  c.static_method("GetPathsToOSFonts", &Font::GetPathsToOSFonts);
  c.property("material", &Font::material, &Font::set_material);
  c.property("fontNames", &Font::fontNames, &Font::set_fontNames);
  // No setter is given for dynamic, ascent, fontSize or lineHeight.
  c.property("dynamic", &Font::dynamic);
  c.property("ascent", &Font::ascent);
  c.property("fontSize", &Font::fontSize);
  c.property("characterInfo", &Font::characterInfo, &Font::set_characterInfo);
  c.property("lineHeight", &Font::lineHeight);
  c.method("HasCharacter", &Font::HasCharacter);
  // Each shorter form is a signature of its own, so scripts may leave out trailing arguments:
  // RequestCharactersInTexture("abc", 24) fits Request2 and omits the FontStyle.
  c.method("RequestCharactersInTexture", overload<Request3>(&Font::RequestCharactersInTexture),
           overload<Request2>(&Font::RequestCharactersInTexture), overload<Request1>(&Font::RequestCharactersInTexture));
}

}  // namespace Quick
