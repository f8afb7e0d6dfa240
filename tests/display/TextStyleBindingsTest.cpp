// Text styles from scripts: constructors and their counts, the style properties, SetValueForKey, the colour
// cache, TextStyle.Create and the registry's SetFonts, SetStyles, GetStyle and GetFont.
#include <gtest/gtest.h>

#include "display/text/TextStyle.h"
#include "display/text/UIText.h"
#include "platform/engine/text/Font.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace {

using namespace HalvaneEngine;

// Fixture for styles driven from scripts. The cases run script text against the exported classes,
// while the checks after them read the same native objects directly. The registry behind
// GetInstance and the colour map are static and outlive a test, so the fixture empties the
// registry's tables on both sides of each one; colour entries are erased by the tests that count
// them.
class TextStyleBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    // Named by its class, so the call goes straight to the host fixture's version; the loop reset
    // and the export that the scripts depend on are then done here. The export has to come before
    // Run, because the helper script already reads HalvaneEngine.
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    Quick::JsBindingExport::Export(ctx);
    // Null tables give the state the registry test starts from: GetStyle answers null and GetFont
    // falls back to the built-in font.
    TextStyleFactory::GetInstance()->SetStyles(nullptr);
    TextStyleFactory::GetInstance()->SetFonts(nullptr);
    // V and C shorten building arguments; v2 and c4 flatten a vector or colour to comma-joined
    // text, so one case can compare a whole style as a single string.
    Run("globalThis.H = HalvaneEngine; globalThis.V = (x, y) => new H.Vector2(x, y);"
        "globalThis.C = (r, g, b, a) => new H.Color(r, g, b, a);"
        "globalThis.v2 = v => v.x + ',' + v.y; globalThis.c4 = c => [c.r, c.g, c.b, c.a].join(',');");
  }
  // The tables the scripts filled are dropped before the base fixture is torn down, so no later
  // test finds this one's styles or fonts.
  void TearDown() override {
    TextStyleFactory::GetInstance()->SetStyles(nullptr);
    TextStyleFactory::GetInstance()->SetFonts(nullptr);
    EngineBindingFixture::TearDown();
  }
};

// Streaming the name tells which class lacks its create entry, since the loop shares one
// expectation.
TEST(TextStyleBindingTable, ClassesAreRegistered) {
  for (const char* name : {"CS.UITextStyle", "CS.TextStyle", "CS.TextStyleFactory"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

TEST_F(TextStyleBindingsTest, UITextStyleConstructorsAndProperties) {
  // Zero, two, five and six arguments are accepted. Five leave out the font id, which stays 0; the
  // two-argument form copies a style and replaces only its size, so font 3 at size 24 becomes font
  // 3 at size 30. A null source still matches that form and fails on use, whereas a string matches
  // nothing.
  const Case cases[] = {
      {"(() => { const s = new CS.UITextStyle(); return [s.fontId, s.fontSize, c4(s.color), c4(s.strokeColor), "
       "v2(s.strokeEffectDistance), v2(s.shadowEffectDistance)].join(' '); })()",
       "0 0 0,0,0,0 0,0,0,0 0,0 0,0"},
      {"(() => { const s = new CS.UITextStyle(24, C(1, 0, 0, 1), C(0, 0, 1, 1), V(2, 2), V(1, -1)); return [s.fontId, "
       "s.fontSize, c4(s.color), c4(s.strokeColor), v2(s.strokeEffectDistance), v2(s.shadowEffectDistance)].join(' ');"
       " })()",
       "0 24 1,0,0,1 0,0,1,1 2,2 1,-1"},
      {"(() => { const s = new CS.UITextStyle(3, 24, C(1, 0, 0, 1), C(0, 0, 1, 1), V(2, 2), V(1, -1)); "
       "const t = new CS.UITextStyle(s, 30); return [t.fontId, t.fontSize, c4(t.color), v2(t.strokeEffectDistance), "
       "v2(t.shadowEffectDistance)].join(' '); })()",
       "3 30 1,0,0,1 2,2 1,-1"},
      {"new CS.UITextStyle(null, 30)", "error: NullReferenceException: Object reference not set to an instance of an "
                                       "object."},
      {"new CS.UITextStyle(1)", "error: arguments not match."},
      {"new CS.UITextStyle(1, 2, 3)", "error: arguments not match."},
      {"new CS.UITextStyle(1, 2, 3, 4)", "error: arguments not match."},
      {"new CS.UITextStyle(1, 2, C(0,0,0,0), C(0,0,0,0), V(0,0), V(0,0), 7)", "error: arguments not match."},
      {"new CS.UITextStyle('a', 24)", "error: arguments not match."},
      {"CS.UITextStyle.length", "0"},
      // Colours cross by value: a change to a copy stays in the copy until it is assigned back.
      {"(() => { const s = new CS.UITextStyle(); const c = s.color; c.r = 1; const before = s.color.r; "
       "s.color = C(1, 0, 0, 1); return before + ',' + s.color.r; })()",
       "0,1"},
      {"CS.TextStyle.TypeOf() !== CS.UITextStyle.TypeOf()", "true"},
      {"Object.getPrototypeOf(CS.TextStyle.prototype) === CS.UITextStyle.prototype", "true"},
      {"Object.getPrototypeOf(CS.UITextStyle.prototype) === System.Object.prototype", "true"},
      {"new CS.TextStyle().fontSize", "0"},
      {"new CS.TextStyle().code", "null"},
  };
  Check(cases);
}

TEST_F(TextStyleBindingsTest, TextStyleFromTextsAndSetValueForKey) {
  // One style is shared by the cases below, which run in order and see each other's changes. The
  // stroke text '10|-2.5' gives 10,-2.5, and a third part, as in '1.5|2|7', is ignored.
  Run("globalThis.s = new CS.TextStyle('title', 2, 24, 'FF0000FF', '0000FF80', '10|-2.5', '1.5|2|7');");
  // The same text can fail in one place and pass in another: '3' without a bar throws in the
  // constructor, but through SetValueForKey it gives 0,0. Keys are case-sensitive, so 'Color'
  // leaves the style red, and an unknown key is ignored even with null. A rejected 24.5 leaves the
  // size at 24.
  const Case cases[] = {
      {"[s.code, s.fontId, s.fontSize, c4(s.color), v2(s.strokeEffectDistance), v2(s.shadowEffectDistance)].join(' ')",
       "title 2 24 1,0,0,1 10,-2.5 1.5,2"},
      {"new CS.TextStyle('x', 0, 1, 'FF', 'FF', '3', '1|1')", "error: IndexOutOfRangeException: *"},
      {"new CS.TextStyle('x', 0, 1, 'FF', 'FF', 'a|1', '1|1')",
       "error: FormatException: Input string was not in a correct format."},
      {"new CS.TextStyle('x', 0, 1, 'FF', 'FF', null, '1|1')", "error: ArgumentNullException: *"},
      {"new CS.TextStyle('a', 1, 2, 'FF', 'FF', '1|1')", "error: arguments not match."},
      {"new CS.TextStyle('a', '1', 2, 'FF', 'FF', '1|1', '1|1')", "error: arguments not match."},
      {"CS.TextStyle.prototype.SetValueForKey.length", "2"},
      {"(s.SetValueForKey('shadowEffectDistance', '3'), v2(s.shadowEffectDistance))", "0,0"},
      {"(s.SetValueForKey('strokeEffectDistance', '4|5'), v2(s.strokeEffectDistance))", "4,5"},
      {"(s.SetValueForKey('strokeEffectDistance', ''), v2(s.strokeEffectDistance))", "0,0"},
      {"s.SetValueForKey('strokeEffectDistance', 'x|1')", "error: FormatException: *"},
      {"(s.SetValueForKey('Color', '00FF00FF'), c4(s.color))", "1,0,0,1"},
      {"(s.SetValueForKey('fontSize', 24), s.fontSize)", "24"},
      {"s.SetValueForKey('fontSize', 24.5)", "error: InvalidCastException: Specified cast is not valid."},
      {"s.fontSize", "24"},
      {"(s.SetValueForKey('fontId', 7), s.fontId)", "7"},
      {"s.SetValueForKey('fontId', '7')", "error: InvalidCastException: Specified cast is not valid."},
      {"s.SetValueForKey('color', null)", "error: NullReferenceException: *"},
      {"(s.SetValueForKey('unknown', null), 'ok')", "ok"},
      {"(s.SetValueForKey('code', 12), s.code)", "12"},
      {"s.SetValueForKey('code')", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(TextStyleBindingsTest, ColoursComeThroughTheSharedCache) {
  // Cleared so that the count after the cases shows the entry was put there by SetValueForKey.
  TextStyle::colors().erase("FF0000FF");
  // A text already in the cache is not parsed again: a planted entry answers for it.
  TextStyle::colors()["planted"] = Color(0.25f, 0.5f, 0.75f, 1);
  // 'planted' is no hex text, so 0.25,0.5,0.75,1 can come only from the map; reading it through
  // strokeColor shows that both colour keys share one cache.
  const Case cases[] = {
      {"(() => { const a = new CS.TextStyle(); a.SetValueForKey('color', 'FF0000FF'); "
       "a.SetValueForKey('color', 'FF0000FF'); return c4(a.color); })()",
       "1,0,0,1"},
      {"(() => { const b = new CS.TextStyle(); b.SetValueForKey('strokeColor', 'planted'); return c4(b.strokeColor); "
       "})()",
       "0.25,0.5,0.75,1"},
      // A text that fails to parse is cached too, as the transparent black the parser answers.
      {"(() => { const b = new CS.TextStyle(); b.SetValueForKey('color', 'nothex'); return c4(b.color); })()",
       "0,0,0,0"},
  };
  Check(cases);
  EXPECT_EQ(TextStyle::colors().count("FF0000FF"), 1u);
  // The entry stays after the test. Keep this text out of other tests: once cached it is not
  // parsed again, and the single log line expected below would be missing.
  EXPECT_EQ(TextStyle::colors().count("nothex"), 1u);
  // The seven-text constructor neither reads nor fills the cache.
  TextStyle::colors().erase("FF00FFFF");
  Run("new CS.TextStyle('x', 0, 1, 'FF00FFFF', 'FF', '1|1', '1|1');");
  EXPECT_EQ(TextStyle::colors().count("FF00FFFF"), 0u);
  // Only 'nothex' failed to parse ("FF" is a number), and only once.
  EXPECT_EQ(LinesWith("Parse argument failed!").size(), 1u);
}

TEST_F(TextStyleBindingsTest, RegistryTablesFromScripts) {
  // Globals hold one style and one font, so the cases can test with === that the registry hands
  // back the very object it was given.
  Run("globalThis.f = CS.TextStyleFactory.GetInstance();"
      "globalThis.title = CS.TextStyle.Create('title', 1, 30, 'FFFFFFFF', '000000FF', '2|2', '0|0');"
      "globalThis.font1 = H.Font.CreateDynamicFontFromOSFont('Sans', 12);");
  // Order matters: the first lookups need empty tables, and later ones rely on the SetStyles and
  // SetFonts calls between them. Font keys are texts turned into numbers; 'x' does not convert and
  // becomes 0, which is why GetFont(0) finds font1. A separately constructed factory has its own
  // tables.
  const Case cases[] = {
      {"f === CS.TextStyleFactory.GetInstance()", "true"},
      {"new CS.TextStyleFactory() !== f", "true"},
      {"CS.TextStyle.Create.length + ',' + f.SetFonts.length + ',' + f.SetStyles.length", "7,1,1"},
      // Before any table: no style, the built-in font.
      {"f.GetStyle('title')", "null"},
      {"f.GetFont(1) === CS.TextStyleFactory.SYSTEM_FONT", "true"},
      {"(f.SetStyles({title: title}), f.GetStyle('title') === title)", "true"},
      {"f.GetStyle('title') instanceof CS.TextStyle", "true"},
      {"f.GetStyle('missing')", "null"},
      {"f.GetStyle(null)", "error: ArgumentNullException: *"},
      {"f.GetStyle()", "error: arguments not match."},
      {"(f.SetFonts({'1': font1, 'x': font1}), f.GetFont(1) === font1 && f.GetFont(0) === font1)", "true"},
      {"f.GetFont(5) === CS.TextStyleFactory.SYSTEM_FONT", "true"},
      {"new CS.TextStyleFactory().GetStyle('title')", "null"},
      {"CS.TextStyle.Create('t', 1, 2, 'FF', 'FF', '1', '1|1')", "error: IndexOutOfRangeException: *"},
  };
  Check(cases);
  // The one line comes from the font key 'x'; '1' converts without a message.
  EXPECT_EQ(LinesWith("Convert to int32 failed! Return zero.").size(), 1u);
  // The styled texts read what the scripts filled.
  const ITextStyle* style = UIText::textStyleFactory()->GetStyle(std::string("title"));
  // Stops the test here, as the next line dereferences the pointer.
  ASSERT_NE(style, nullptr);
  // 30 is the size the script passed to Create, so the factory used by the texts reads the table
  // the script set.
  EXPECT_EQ(style->fontSize(), 30);
  EXPECT_EQ(TextStyleFactory::SYSTEM_FONT().get(), Font::Builtin().get());
}

}  // namespace
