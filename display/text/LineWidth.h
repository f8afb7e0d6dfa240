// The one-line width of a text that grows one UTF-16 unit at a time, as the text generator would measure it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/text/TextGenerator.h"

// Equal, after every Push, to TextGenerator::GetPreferredWidth of the units pushed since the last Reset (as
// UTF-8, a surrogate without its partner as U+FFFD), without laying the text out again: each unit is measured
// once, and the characters after the last '>' once more when a '>' arrives and turns them into a tag.
class LineWidth {
public:
  explicit LineWidth(const HalvaneEngine::TextGenerationSettings& settings);

  void Reset();
  void Push(char16_t unit);
  // In the generator's units (pixels divided by the scale factor).
  float Width() const;

private:
  struct Sum {
    float widest = 0;  // of the paragraphs ended so far
    float current = 0;
  };
  void Emit(Sum& sum, char32_t c) const;
  // Whether the '<' at `at` opens one of the generator's tags, given that the first '>' after it is at `close`.
  bool IsTag(size_t at, size_t close) const;
  void Rescan();

  // Held, so a measure made from settings that go away stays valid.
  System::Ref<HalvaneEngine::Font> _font;
  int32_t _pixels;
  float _scale;
  bool _richText;
  // Characters pushed, decoded as the generator decodes them.
  std::u32string _chars;
  // Everything before _settled has its final reading (no later unit can change how it is read): the sum there.
  size_t _settled = 0;
  Sum _settledSum;
  // The sum over all characters, and over all but the last one (a lone high surrogate may still pair up).
  Sum _sum, _beforeLast;
  bool _pendingHigh = false;
  char32_t _highUnit = 0;
};
