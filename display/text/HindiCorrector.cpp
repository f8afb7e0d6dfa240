// The Devanagari corrector: its substitution table and the passes over a text.
#include "display/text/HindiCorrector.h"

#include <cstdio>

#include "platform/engine/Debug.h"
#include "platform/system/Utf16.h"

namespace {

// One row of the substitution table, with both sides as zero-terminated UTF-16 literals. Row order
// carries meaning: rows with U+094D between two consonants stand before the rows for a consonant
// plus U+094D alone. If row 83 ran before row 6, U+0915 U+094D U+0930 would become U+F33A U+0930
// and row 6 could no longer match it.
struct Entry {
  // Must not be empty, since ReplaceAll skips an empty source and the row would do nothing. It may
  // hold private-use units, but then it matches only after the row that writes them has run.
  const char16_t* source;
  // May differ in length from the source and may reorder it: rows 127 to 156 take a U+093F that
  // follows its consonants and write a private-use unit in front of them instead, as row 133 turns
  // U+0915 U+093F into U+F311 U+0915.
  const char16_t* dest;
};

// In order: later entries also match the private-use forms that earlier ones write.
constexpr Entry kTable[] = {
    {u"\u091F\u094D\u091F", u"\uF5A2\uF61F"},  // 1
    {u"\u0920\u094D\u0920", u"\uF5A3\uF625"},  // 2
    {u"\u0921\u094D\u0921", u"\uF5A4\uF62B"},  // 3
    {u"\u0922\u094D\u0922", u"\uF5A5\uF633"},  // 4
    {u"\u0926\u094D\u0926", u"\uF45A"},  // 5
    {u"\u0915\u094D\u0930", u"\uF3D1"},  // 6
    {u"\u0916\u094D\u0930", u"\uF364"},  // 7
    {u"\u0917\u094D\u0930", u"\uF365"},  // 8
    {u"\u0918\u094D\u0930", u"\uF366"},  // 9
    {u"\u091A\u094D\u0930", u"\uF367"},  // 10
    {u"\u091C\u094D\u0930", u"\uF368"},  // 11
    {u"\u091D\u094D\u0930", u"\uF369"},  // 12
    {u"\u091E\u094D\u0930", u"\uF36B"},  // 13
    {u"\u091F\u094D\u0930", u"\u091F\uF1B0"},  // 14
    {u"\u0920\u094D\u0930", u"\u0920\uF1B0"},  // 15
    {u"\u0921\u094D\u0930", u"\u0921\uF1B0"},  // 16
    {u"\u0922\u094D\u0930", u"\u0922\uF1B0"},  // 17
    {u"\u0923\u094D\u0930", u"\uF36C"},  // 18
    {u"\u0924\u094D\u0930", u"\uF36E"},  // 19
    {u"\u0925\u094D\u0930", u"\uF36F"},  // 20
    {u"\u0926\u094D\u0930", u"\uF370"},  // 21
    {u"\u0927\u094D\u0930", u"\uF371"},  // 22
    {u"\u0928\u094D\u0930", u"\uF373"},  // 23
    {u"\u092A\u094D\u0930", u"\uF374"},  // 24
    {u"\u092B\u094D\u0930", u"\uF375"},  // 25
    {u"\u092C\u094D\u0930", u"\uF376"},  // 26
    {u"\u092D\u094D\u0930", u"\uF377"},  // 27
    {u"\u092E\u094D\u0930", u"\uF379"},  // 28
    {u"\u092F\u094D\u0930", u"\uF37A"},  // 29
    {u"\u0932\u094D\u0930", u"\uF37B"},  // 30
    {u"\u0935\u094D\u0930", u"\uF37C"},  // 31
    {u"\u0936\u094D\u0930", u"\uF37D"},  // 32
    {u"\u0937\u094D\u0930", u"\uF37E"},  // 33
    {u"\u0938\u094D\u0930", u"\uF37F"},  // 34
    {u"\u0939\u094D\u0930", u"\uF380"},  // 35
    {u"\u0930\u094D\u0915", u"\u0915\uF005"},  // 36
    {u"\u0930\u094D\u0916", u"\u0916\uF306"},  // 37
    {u"\u0930\u094D\u0917", u"\u0917\uF306"},  // 38
    {u"\u0930\u094D\u0918", u"\u0918\uF306"},  // 39
    {u"\u0930\u094D\u0919", u"\u0919\uF003"},  // 40
    {u"\u0930\u094D\u091A", u"\u091A\uF306"},  // 41
    {u"\u0930\u094D\u091B", u"\u091B\uF001"},  // 42
    {u"\u0930\u094D\u091C", u"\u091C\uF306"},  // 43
    {u"\u0930\u094D\u091D", u"\u091D\uF306"},  // 44
    {u"\u0930\u094D\u091E", u"\u091E\uF306"},  // 45
    {u"\u0930\u094D\u091F", u"\u091F\uF001"},  // 46
    {u"\u0930\u094D\u0920", u"\u0920\uF001"},  // 47
    {u"\u0930\u094D\u0921", u"\u0921\uF001"},  // 48
    {u"\u0930\u094D\u0922", u"\u0922\uF001"},  // 49
    {u"\u0930\u094D\u0923", u"\u0923\uF306"},  // 50
    {u"\u0930\u094D\u0924", u"\u0924\uF306"},  // 51
    {u"\u0930\u094D\u0925", u"\u0925\uF306"},  // 52
    {u"\u0930\u094D\u0926", u"\u0926\uF000"},  // 53
    {u"\u0930\u094D\u0927", u"\u0927\uF306"},  // 54
    {u"\u0930\u094D\u0928", u"\u0928\uF306"},  // 55
    {u"\u0930\u094D\u0929", u"\u0929\uF306"},  // 56
    {u"\u0930\u094D\u092A", u"\u092A\uF306"},  // 57
    {u"\u0930\u094D\u092B\u093C", u"\u095E\uF306"},  // 58
    {u"\u0930\u094D\u092C", u"\u092C\uF306"},  // 59
    {u"\u0930\u094D\u092D", u"\u092D\uF306"},  // 60
    {u"\u0930\u094D\u092E", u"\u092E\uF306"},  // 61
    {u"\u0930\u094D\u092F", u"\u092F\uF306"},  // 62
    {u"\u0930\u094D\u0930", u"\u0930\uF000"},  // 63
    {u"\u0930\u094D\u0931", u"\u0931\uF000"},  // 64
    {u"\u0930\u094D\u0932", u"\u0932\uF002"},  // 65
    {u"\u0930\u094D\u0933", u"\u0933\uF002"},  // 66
    {u"\u0930\u094D\u0934", u"\u0934\uF002"},  // 67
    {u"\u0930\u094D\u0935", u"\u0935\uF306"},  // 68
    {u"\u0930\u094D\u0936", u"\u0936\uF306"},  // 69
    {u"\u0930\u094D\u0937", u"\u0937\uF306"},  // 70
    {u"\u0930\u094D\u0938", u"\u0938\uF306"},  // 71
    {u"\u0930\u094D\u0939", u"\u0939\uF306"},  // 72
    {u"\u0915\u094D\u0937", u"\uF337"},  // 73
    {u"\u091C\u094D\u091E", u"\uF339"},  // 74
    {u"\u0924\u094D\u0928", u"\uF4F5"},  // 75
    {u"\u0926\u094D\u0927", u"\uF46A"},  // 76
    {u"\u0926\u094D\u092D", u"\uF01A"},  // 77
    {u"\u0926\u094D\u092E", u"\uF3E3"},  // 78
    {u"\u0926\u094D\u092F", u"\uF3E4"},  // 79
    {u"\u0926\u094D\u0935", u"\uF493"},  // 80
    {u"\u091F\u094D\u0920", u"\uF5A2\uF625"},  // 81
    {u"\u0938\u094D\u0924", u"\uF35B\u0924"},  // 82
    {u"\u0915\u094D", u"\uF33A"},  // 83
    {u"\u0916\u094D", u"\uF33B"},  // 84
    {u"\u0917\u094D", u"\uF33C"},  // 85
    {u"\u0918\u094D", u"\uF33D"},  // 86
    {u"\u091A\u094D", u"\uF33E"},  // 87
    {u"\u091B\u094D", u"\uF334"},  // 88
    {u"\u091C\u094D", u"\uF33F"},  // 89
    {u"\u091D\u094D", u"\uF340"},  // 90
    {u"\u091E\u094D", u"\uF343"},  // 91
    {u"\u0923\u094D", u"\uF344"},  // 92
    {u"\u0924\u094D", u"\uF346"},  // 93
    {u"\u0925\u094D", u"\uF347"},  // 94
    {u"\u0927\u094D", u"\uF348"},  // 95
    {u"\u0928\u094D", u"\uF34A"},  // 96
    {u"\u092A\u094D", u"\uF34B"},  // 97
    {u"\u092B\u094D", u"\uF34C"},  // 98
    {u"\u092C\u094D", u"\uF34D"},  // 99
    {u"\u092D\u094D", u"\uF34E"},  // 100
    {u"\u092E\u094D", u"\uF350"},  // 101
    {u"\u092F\u094D", u"\uF351"},  // 102
    {u"\u0931\u094D", u"\uF352"},  // 103
    {u"\u0932\u094D", u"\uF353"},  // 104
    {u"\u0933\u094D", u"\uF355"},  // 105
    {u"\u0935\u094D", u"\uF356"},  // 106
    {u"\u0936\u094D", u"\uF357"},  // 107
    {u"\u0937\u094D", u"\uF35A"},  // 108
    {u"\u0938\u094D", u"\uF35B"},  // 109
    {u"\u0939\u094D", u"\uF35C"},  // 110
    {u"\u0915\u0948\u0902", u"\u0915\u0948\uF01B"},  // 111
    {u"\u0932\u0902", u"\u0932\uF01B"},  // 112
    {u"\u0922\u093C", u"\u095D"},  // 113
    {u"\u0915\u0941", u"\u0915\uF018"},  // 114
    {u"\u0915\u0942", u"\u0915\uF019"},  // 115
    {u"\u0930\u0942", u"\uF555"},  // 116
    {u"\u0939\u0941", u"\uF564"},  // 117
    {u"\u0939\u0942", u"\uF565"},  // 118
    {u"\u0915\u0947", u"\u0915\uF00D"},  // 119
    {u"\u091F\u0947", u"\u091F\uF008"},  // 120
    {u"\u091F\uF1B0\u0947", u"\u091F\uF1B0\uF008"},  // 121
    {u"\u0930\u0947", u"\u0930\uF008"},  // 122
    {u"\u0932\u0947", u"\u0932\uF00A"},  // 123
    {u"\u0933\u0947", u"\u0933\uF00A"},  // 124
    {u"\uF375\u0947", u"\uF375\uF00D"},  // 125
    {u"\u0915\u0948", u"\u0915\uF015"},  // 126
    {u"\uF33A\u0932\u093F", u"\uF31E\uF33A\u0932"},  // 127
    {u"\uF35B\u091F\u093F", u"\uF31E\uF35B\u091F"},  // 128
    {u"\uF353\u0915\u093F", u"\uF31E\uF353\u0915"},  // 129
    {u"\u0921\u093C\u093F", u"\uF31E\u0921\u093C"},  // 130
    {u"\uF33A\u0924\u093F", u"\uF31E\uF33A\u0924"},  // 131
    {u"\uF357\u0935\u093F", u"\uF31E\uF357\u0935"},  // 132
    {u"\u0915\u093F", u"\uF311\u0915"},  // 133
    {u"\u0916\u093F", u"\uF31E\u0916"},  // 134
    {u"\u0917\u093F", u"\uF30C\u0917"},  // 135
    {u"\u091A\u093F", u"\uF314\u091A"},  // 136
    {u"\u091C\u093F", u"\uF31E\u091C"},  // 137
    {u"\u091F\u093F", u"\uF310\u091F"},  // 138
    {u"\u0920\u093F", u"\uF30F\u0920"},  // 139
    {u"\u0921\u093F", u"\uF30F\u0921"},  // 140
    {u"\u0924\u093F", u"\uF312\u0924"},  // 141
    {u"\u0926\u093F", u"\uF30F\u0926"},  // 142
    {u"\u0927\u093F", u"\uF312\u0927"},  // 143
    {u"\u0928\u093F", u"\uF312\u0928"},  // 144
    {u"\u092B\u093F", u"\uF311\u092B"},  // 145
    {u"\u092C\u093F", u"\uF311\u092C"},  // 146
    {u"\u092D\u093F", u"\uF314\u092D"},  // 147
    {u"\u092E\u093F", u"\uF314\u092E"},  // 148
    {u"\u0930\u093F", u"\uF30D\u0930"},  // 149
    {u"\u0932\u093F", u"\uF314\u0932"},  // 150
    {u"\u0935\u093F", u"\uF311\u0935"},  // 151
    {u"\u0936\u093F", u"\uF317\u0936"},  // 152
    {u"\u0938\u093F", u"\uF319\u0938"},  // 153
    {u"\u0939\u093F", u"\uF311\u0939"},  // 154
    {u"\uF337\u093F", u"\uF319\uF337"},  // 155
    {u"\uF376\u093F", u"\uF311\uF376"},  // 156
    {u"\u0940\u0901", u"\u0940\uF300"},  // 157
    {u"\u0915\u0940", u"\u0915\uF32A"},  // 158
    {u"\u091F\u0940", u"\u091F\uF323"},  // 159
    {u"\u092B\u0940", u"\u092B\uF32A"},  // 160
    {u"\u0930\u0940", u"\u0930\uF322"},  // 161
    {u"\u0932\u0940", u"\u0932\uF325"},  // 162
    {u"\uF363\u0940", u"\uF363\uF32A"},  // 163
};

// Stops the build when a row is added or dropped without changing this count; the row numbers
// beside the entries and the count given in the header then need the same update.
static_assert(std::size(kTable) == 163);

// Replaces in one left-to-right pass and builds the result in a second string, so text just
// written is not searched again for the same source. Replacing "ab" by "X" in "abcab" finds 0,
// then 3, copies the "c" between them and gives "XcX".
void ReplaceAll(std::u16string& text, std::u16string_view source, std::u16string_view dest) {
  // An empty source would be found at position 0 again and again without moving forward, and the
  // loop would never end.
  if (source.empty()) return;
  std::u16string out;
  size_t from = 0;
  for (size_t at = text.find(source); at != std::u16string::npos; at = text.find(source, from)) {
    // Copies the untouched stretch between the previous match and this one; it is empty when two
    // matches touch.
    out.append(text, from, at - from);
    out.append(dest);
    // Continues behind the whole match, so matches cannot overlap: "aa" in "aaa" is replaced once
    // and the last "a" stays.
    from = at + source.size();
  }
  // A match moves this to at least 1 because the source is not empty, so 0 means nothing was found
  // and the text can stay as it is, without a copy.
  if (from == 0) return;
  // Adds what follows the last match. When the match ended the text, the start equals its length,
  // which append accepts and treats as nothing to add.
  out.append(text, from, std::u16string::npos);
  text = std::move(out);
}

}  // namespace

// Builds the list on the first call, and the language makes that initialisation happen once even
// with several threads. The list is never deleted, so the reference stays valid during process
// shutdown too.
const std::vector<HindiCorrector::GSUB>& HindiCorrector::gsub() {
  static const std::vector<GSUB>* const table = [] {
    auto* t = new std::vector<GSUB>();
    // Keeps the table's order, which both correcting methods depend on. Each string is copied up
    // to its terminating zero, so a row cannot contain U+0000.
    for (const Entry& e : kTable) t->push_back(GSUB{e.source, e.dest});
    return t;
  }();
  return *table;
}

std::string HindiCorrector::GetEscapeSequence(char16_t c) {
  char buffer[8];
  // The cast gives snprintf the unsigned int that %X expects; a char16_t passed through the
  // variable arguments would be promoted to another type.
  std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
  return buffer;
}

// Works by UTF-16 unit, not by character, so a character above U+FFFF shows as two escapes. Used
// for the log lines of CorrectDebug, where private-use units would otherwise be hard to read.
std::string HindiCorrector::Escaped(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += GetEscapeSequence(c);
  return out;
}

// Works in UTF-16 because the table is matched unit by unit, and returns UTF-8. For U+0915 U+094D
// U+0932 U+093F, row 83 gives U+F33A U+0932 U+093F, and row 127 then gives U+F31E U+F33A U+0932.
std::optional<std::string> HindiCorrector::Correct(const std::optional<std::string>& text) {
  if (!text) return text;
  std::u16string s = System::ToUtf16(*text);
  // Each row runs over the whole text before the next one starts. For U+0915 U+0948 U+0902, row
  // 111 first writes U+0915 U+0948 U+F01B, then row 126 makes it U+0915 U+F015 U+F01B; in the
  // other order row 111 would find no U+0948 to match.
  for (const GSUB& g : gsub()) ReplaceAll(s, g.source, g.dest);
  return System::ToUtf8(s);
}

// Repeats the loop of Correct with logging added, so a change to the passes has to be made in both
// methods to keep their results equal.
std::optional<std::string> HindiCorrector::CorrectDebug(const std::optional<std::string>& text) {
  if (!text) return text;
  std::u16string s = System::ToUtf16(*text);
  HalvaneEngine::Debug::Log("Original codes: " + Escaped(s));
  for (const GSUB& g : gsub()) {
    // ReplaceAll does not report whether it found anything, so the text is copied before every row
    // and compared afterwards. That is one copy per row, a cost that Correct does not have.
    std::u16string before = s;
    ReplaceAll(s, g.source, g.dest);
    // Logs the row once however many places it changed, in the order the rows took effect.
    if (s != before) HalvaneEngine::Debug::Log("++--: " + Escaped(g.source) + " -> " + Escaped(g.dest));
  }
  HalvaneEngine::Debug::Log("Result codes: " + Escaped(s));
  return System::ToUtf8(s);
}
