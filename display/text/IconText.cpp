// Image tags of script texts turned into icons.
#include "display/text/IconText.h"

#include <charconv>

#include "display/text/TextRegex.h"
#include "platform/engine/render/Sprite.h"
#include "platform/system/Utf16.h"

using namespace HalvaneEngine;

namespace {

// Compiled once and kept for the life of the process. Group 1 is the name and group 2 the scale,
// which takes "2", "1.5" or ".5" but no sign.
const TextRegex::Pattern& ImageRegex() {
  static const auto* const p =
      new TextRegex::Pattern(u"<img src=([/_\\.\\d\\w]+) scale=(\\d*\\.?\\d+)\\s*/>", TextRegex::Pattern::MultiLine);
  return *p;
}

// Answers 0 unless the whole text is one number in range; the caller turns 0 into scale 1.
float ParseScale(const std::string& text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace

IconText::IconText() { (void)ImageRegex(); }

// Tells deliveries still held by the loader not to touch this object.
IconText::~IconText() { *_alive = false; }

void IconText::set_text(const std::string& value) { UIText::set_text(ConvertTextAndIcons(value)); }

std::string IconText::ConvertTextAndIcons(const std::string& str) {
  std::u16string text = System::ToUtf16(str);
  const std::u16string original = text;
  std::vector<TextRegex::Match> matches = ImageRegex().FindAll(original);
  if (matches.empty()) return str;
  auto icons = std::make_shared<std::vector<IconName>>(matches.size());
  for (size_t i = 0; i < matches.size(); ++i) {
    // Read from the original, because match positions no longer fit the text once a tag is
    // replaced.
    std::u16string tag = matches[i].Group(original, 0);
    std::u16string name = matches[i].Group(original, 1);
    // Replaces every copy of the tag at once. A repeated tag finds nothing left on its later turn,
    // yet still gets its own icon.
    for (size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + name.size())) {
      text.replace(at, tag.size(), name);
    }
    float scale = ParseScale(System::ToUtf8(matches[i].Group(original, 2)));
    IconName& icon = (*icons)[i];
    icon.name = System::ToUtf8(name);
    icon.scale = scale <= 0 ? Vector2(1, 1) : Vector2(scale, scale);
    if (!loadCallBack) continue;
    std::weak_ptr<bool> alive = _alive;
    IconText* self = this;
    // Holds the list it was asked for, so a late sprite cannot land in the list of a newer text.
    // The flag is tested before the raw pointer is used.
    loadCallBack(icon.name, [alive, self, icons, i](const System::Ref<EngineObject>& sprite) {
      auto flag = alive.lock();
      if (!flag || !*flag || self->IsDestroyed()) return;
      (*icons)[i].sprite = System::Ref<Sprite>(dynamic_cast<Sprite*>(sprite.get()));
      self->SetVerticesDirty();
    });
  }
  inspectorIconList = icons;
  return System::ToUtf8(text);
}

// The base placement runs first, so images it adds to the pool are covered too.
void IconText::UpdateQuadImage() {
  UITextPic::UpdateQuadImage();
  for (const auto& image : m_ImagesPool) {
    if (image && !image->IsDestroyed()) image->set_raycastTarget(false);
  }
  if (updateCallBack) updateCallBack();
}
