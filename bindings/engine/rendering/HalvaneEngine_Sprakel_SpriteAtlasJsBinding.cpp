// HalvaneEngine.Sprakel.SpriteAtlas: an atlas's tag and the lookup of the sprites it holds.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Sprite.h"

namespace Quick {

using HalvaneEngine::Sprite;
using HalvaneEngine::Sprakel::SpriteAtlas;
using Sprites = std::vector<System::Ref<Sprite>>;

// Publishes the native SpriteAtlas type to scripts, under the nested namespace
// HalvaneEngine.Sprakel, with getters alone for its properties and methods to look up sprites.
DRUNE_JS_BINDING(HalvaneEngine_Sprakel_SpriteAtlasJsBinding, SpriteAtlas);

void HalvaneEngine_Sprakel_SpriteAtlasJsBinding::Export() {
  ClassBuilder<SpriteAtlas> c(*this, "HalvaneEngine.Sprakel");
  c.constructors<Ctor<>>();
  c.property("isVariant", &SpriteAtlas::isVariant);
  c.property("tag", &SpriteAtlas::tag);
  c.property("spriteCount", &SpriteAtlas::spriteCount);
  // The const receiver limits the lambda to const members of the atlas, and the sprite arrives as
  // a plain pointer.
  c.method("CanBindTo", [](const SpriteAtlas& a, Sprite* sprite) { return a.CanBindTo(sprite); });
  c.method("GetSprite", &SpriteAtlas::GetSprite);
  // Sprites are delivered through the vector reference, and the int32_t is returned separately.
  // The script therefore passes a list as first argument, with an optional string after it.
  c.method("GetSprites", overload<int32_t (SpriteAtlas::*)(Sprites&, const std::string&) const>(&SpriteAtlas::GetSprites),
           overload<int32_t (SpriteAtlas::*)(Sprites&) const>(&SpriteAtlas::GetSprites));
}

}  // namespace Quick
