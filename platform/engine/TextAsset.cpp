// The engine's text asset.
#include "platform/engine/TextAsset.h"

#include <utility>

namespace HalvaneEngine {

// Builds text assets that hold two strings, the text and the raw bytes, which differ only when
// file contents start with a UTF-8 byte-order mark.
TextAsset::TextAsset() = default;

TextAsset::TextAsset(std::string text) : _text(text), _bytes(std::move(text)) {}

System::Ref<TextAsset> TextAsset::FromBytes(std::string name, std::string contents) {
  auto asset = System::MakeRef<TextAsset>();
  asset->set_name(std::move(name));
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  asset->_text = std::string_view(contents).starts_with(kBom) ? contents.substr(kBom.size()) : contents;
  // Moved last, since the line above still reads contents.
  asset->_bytes = std::move(contents);
  return asset;
}

}  // namespace HalvaneEngine
