// Text fields, rich text and text inputs from scripts: members, measured sizes, variables, markup and inputs.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/text/Font.h"
#include "tests/bindings/UikitWidgetKindsFixture.h"

namespace {

using UikitBindingTest::UikitWidgetKindsFixture;

// Adds nothing to the shared widget-kinds fixture. In each test the rows run in order on the same
// script globals, so a row may rely on what earlier rows set; moving or dropping one can change a
// later result.
class UikitTextWidgetsTest : public UikitWidgetKindsFixture {};

// A plain line's width at a size: the built-in face's advances and kerning.
std::string Width(const std::u32string& s, int32_t size) {
  const auto& f = HalvaneEngine::Font::Builtin();
  int32_t w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    w += f->Advance(s[i], size);
    // Kerning belongs to a pair of neighbours, so the last character adds none: "lo" is the
    // advance of l, the kerning of l with o, then the advance of o. An empty string gives 0.
    if (i + 1 < s.size()) w += f->Kerning(s[i], s[i + 1], size);
  }
  // Returned as text because the callers splice the number into script source.
  return std::to_string(w);
}

TEST_F(UikitTextWidgetsTest, TextFieldMembersAndTheirCrossings) {
  Run("globalThis.t = new L.TextFieldWidget(); globalThis.u = new L.TextFieldWidget();");
  // Struct values such as color and shadowOffset are read as copies: writing t.color.r changes
  // nothing on the field, and only assigning a whole Color does. textFormat is the opposite, one
  // lasting object per field, and assigning it carries over the content (u turns red) but not the
  // identity. Enum numbers are kept unchecked, as 7 and -1 show.
  const Case cases[] = {
      {"new L.RichTextFieldWidget() instanceof L.TextFieldWidget", "true"},
      {"t.setVar('a')", "error: arguments not match."},
      {"t.setVar('a', 1)", "error: arguments not match."},
      {"t.setVar('a', 'x').setVar('b', 'y') === t", "true"},
      {"t.text = '{a}{b}', t.flushVars(), t.text", "{a}{b}"},
      {"t.autoSize = 7, t.autoSize", "7"},
      {"t.autoSize = 1, t.align = -1, t.align", "-1"},
      {"t.color.r = 1, t.color.r", "0"},
      {"t.color = new H.Color(1, 0, 0, 1), t.color.r", "1"},
      {"t.textFormat === t.textFormat && typeof t.textFormat.Equals + typeof t.textFormat.text",
       "functionundefined"},
      {"u.textFormat = t.textFormat, u.textFormat === t.textFormat && u.color.r", "1"},
      {"t.shadowOffset.x = 3, t.shadowOffset.x", "0"},
      {"t.hasCharacter('a')", "error: arguments not match."},
      {"t.hasCharacter()", "error: arguments not match."},
      {"t.textWidth = 5, t.textHeight = 5, t.text = '', t.textWidth + ',' + (t.textHeight > 0)", "0,true"},
      {"globalThis.r = new L.RichTextFieldWidget(), r.richTextField === r.richTextField && r.richTextField !== null",
       "true"},
      {"typeof r.setVar + typeof r.setXY", "functionfunction"},
      {"t.setup_BeforeAdd(null, 0), t.setup_AfterAdd(null, 0)", "error: *"},
  };
  Check(cases);
}

TEST_F(UikitTextWidgetsTest, MeasuredSizesFollowTheFont) {
  Run("globalThis.t = new L.TextFieldWidget(); globalThis.r = new L.RichTextFieldWidget();");
  // hello is one run and parts is two, so parts leaves out the kerning between the two l's. Markup
  // that splits the word at the same place is expected to measure as parts.
  Run("globalThis.hello = " + Width(U"Hello", 12) + "; globalThis.parts = " + Width(U"Hel", 12) + " + " + Width(U"lo", 12) + ";");
  // With markup off, the same string is wider because its tags count as characters. Setting a
  // variable does not remeasure: 'Hel{x}' keeps its old width until flushVars. h1, the height of
  // one line, is the yardstick for the wrapping and single-line rows below it.
  const Case cases[] = {
      {"t.text = 'Hello', t.textWidth === hello && t.width === Math.ceil(hello)", "true"},
      {"t.UBBEnabled = true, t.text = '[b]Hel[/b]lo', t.textWidth === parts", "true"},
      {"t.UBBEnabled = false, t.textWidth > parts", "true"},
      {"t.text = 'Hel{x}', t.setVar('x', 'lo'), t.textWidth > hello", "true"},
      {"t.flushVars(), t.textWidth === hello", "true"},
      {"r.text = '[color=#ff0000]Hel[/color][url=go]lo[/url]', r.textWidth === parts", "true"},
      {"r.text = '[nope]', r.textWidth > 0", "true"},
      {"globalThis.h1 = (t.text = 'a', t.textHeight), t.text = 'a\\nb', t.textHeight > h1 * 2", "true"},
      {"t.autoSize = 2, t.width = 30, t.text = 'word word word', t.height > h1 * 2", "true"},
      {"t.singleLine = true, t.height === Math.ceil(h1)", "true"},
  };
  Check(cases);
}

TEST_F(UikitTextWidgetsTest, TextInputMembersAndTheirCrossings) {
  Run("globalThis.i = new L.TextInputWidget();");
  // Fractions are cut, not rounded: setSelection(0.5, 1.7) selects from 0 for a length of 1, so
  // only the h of hello is replaced. The caret clamps to the text length, 5 for Jello, and
  // lowering maxLength shortens the text already there. A malformed restrict pattern throws and
  // leaves the previous one in force.
  const Case cases[] = {
      {"i instanceof L.TextFieldWidget && i.onChanged === i.onChanged && i.onSubmit.type", "onSubmit"},
      {"i.inputTextField === i.inputTextField && i.inputTextField !== null", "true"},
      {"i.text = 'hello', i.setSelection(0.5, 1.7), i.replaceSelection('J'), i.text", "Jello"},
      {"i.setSelection(1)", "error: arguments not match."},
      {"i.setSelection(1, 2, 3)", "error: arguments not match."},
      {"i.setSelection('1', 2)", "error: arguments not match."},
      {"i.setSelection(null, 2)", "error: arguments not match."},
      {"i.setSelection(true, 2)", "error: arguments not match."},
      {"i.setSelection(0, 0), i.replaceSelection(null), i.text", "Jello"},
      {"i.replaceSelection(1)", "error: arguments not match."},
      {"i.caretPosition = 99, i.caretPosition", "5"},
      {"i.maxLength = 3, i.text + ',' + i.maxLength", "Jel,3"},
      {"i.text = 'abcdef', i.text", "abc"},
      {"i.restrict = '[0-9]', i.restrict", "[0-9]"},
      {"i.restrict = '[0-'", "error: ArgumentException*"},
      {"i.restrict", "[0-9]"},
      {"i.restrict = null, i.restrict", "null"},
      {"i.borderColor.r = 1, i.borderColor.r", "0"},
      {"i.borderColor = new H.Color(1, 0, 0, 1), i.borderColor.r", "1"},
      {"i.displayAsPassword = true, i.displayAsPassword + ',' + i.text", "true,abc"},
      {"i.promptText = 'Name', i.promptText", "Name"},
      {"i.keyboardType = 4, i.border = 2, i.corner = 3, i.keyboardType + i.border + i.corner", "9"},
      {"i.setup_BeforeAdd(null, 0)", "error: *"},
  };
  Check(cases);
}

}  // namespace
