// Ossivars.TextureAtlas: one texture atlas entry of a skeleton asset.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using TextureAtlas = Ossivars::SkeletonAsset::TextureAtlas;

// Binds a type that C++ nests inside SkeletonAsset; the alias gives the macro and the builder one
// plain identifier for it. Scripts can create an entry and set its JSON, texture and two
// materials.
DRUNE_JS_BINDING(Ossivars_SkeletonAsset_TextureAtlasJsBinding, TextureAtlas);

void Ossivars_SkeletonAsset_TextureAtlasJsBinding::Export() {
  ClassBuilder<TextureAtlas> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("textureAtlasJSON", &TextureAtlas::textureAtlasJSON);
  c.property("texture", &TextureAtlas::texture);
  c.property("material", &TextureAtlas::material);
  c.property("uiMaterial", &TextureAtlas::uiMaterial);
}

}  // namespace Quick
