// TextureFactory: the sprite request of the texture cache's first form.
#include "app/TextureFactory.h"

namespace Quick {

TextureFactory& TextureFactory::Instance() {
  static TextureFactory instance;
  return instance;
}

void TextureFactory::LoadTexture(const std::string& spriteName, const SpriteCallback& callback) {
  _requests.push_back(spriteName);
  if (callback) callback(nullptr);
}

}  // namespace Quick
