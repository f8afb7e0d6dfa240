// Glyph quads of the text generator and the UI text's mesh, with the shadow and outline effects over it.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/text/TextGenerator.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Fills a TextGenerator from rich text and checks the vertices, lines and counts it leaves behind,
// then checks the mesh that UI::Text builds from such quads. The generator tests take their input
// from Settings, call Populate and read the results back from the same object, so the expectations
// have to follow their own Populate call. Expected positions are mostly worked out from the
// built-in font's metrics at kSize, so they follow the face instead of fixed pixel numbers. The
// component test goes through the fixture's canvas, with a tick between a change and the look at
// the mesh.
constexpr int32_t kSize = 20;

// The pivot (0, 0) puts the extents' lower-left corner at the origin, so x runs from 0 to w and y
// from 0 up to h. Lines break at w, but those below the extents stay until a test sets Truncate.
// The tests pass 0 by 0 when they just want the width of an unbroken line.
TextGenerationSettings Settings(float w, float h, int32_t anchor = 0) {
  TextGenerationSettings s;
  s.font = Font::Builtin();
  s.fontSize = kSize;
  s.scaleFactor = 1;
  s.lineSpacing = 1;
  s.richText = true;
  s.textAnchor = anchor;
  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.generationExtents = Vector2(w, h);
  s.pivot = Vector2(0, 0);
  s.color = Color::white;
  return s;
}

// The glyph's left, top, right, bottom from its four vertices.
struct Box {
  // y grows upwards, so top is the larger of the two and a height is top - bottom.
  float left, top, right, bottom;
};
// Glyph n owns the vertices from 4n on: the first gives left and top, the second the right edge,
// the third the bottom. Glyph 1 is thus read from vertices 4, 5 and 6. The index counts drawn
// quads, not characters of the source text, and the caller must make sure that the glyph exists.
Box GlyphBox(const TextGenerator& g, int32_t glyph) {
  const auto& v = g.verts();
  auto i = static_cast<size_t>(glyph) * 4;
  return Box{v[i].position.x, v[i].position.y, v[i + 1].position.x, v[i + 2].position.y};
}

TEST(TextGlyphs, FourVerticesPerDrawnCharacterAndOneGlyphPerQuad) {
  TextGenerator g;
  struct Case {
    const char* text;
    int32_t glyphs;
  };
  const Case cases[] = {
      {"ab c", 3},
      {"a\n\tb  ", 2},
      {"<b>a</b><color=red>b</color><size=30>c</size>", 3},
      {"x<quad name=coin size=24 width=1 />y", 3},
      {"<a href=shop>Go</a>", 18},  // not rich-text markup: drawn as characters, blanks aside
      {"", 0},
  };
  // One generator serves the whole table, so the empty last row also shows that the 18 glyphs of
  // the row before it are gone after a new Populate.
  for (const Case& c : cases) {
    g.Populate(c.text, Settings(400, 200));
    EXPECT_EQ(g.vertexCount(), c.glyphs * 4) << c.text;
    EXPECT_EQ(g.characterCountVisible(), c.glyphs) << c.text;
  }
}

TEST(TextGlyphs, QuadIsASquareOfItsSizeTimesWidthAndTagsColourTheGlyphs) {
  TextGenerator g;
  // The quad's width is a factor on its size: 24 * 2 = 48 across and 24 high. The colour's last
  // two hex digits are its alpha, 0x80 = 128 of 255.
  g.Populate("a<quad name=coin size=24 width=2 /><color=#FF000080>b</color>", Settings(400, 200));
  ASSERT_EQ(g.characterCountVisible(), 3);
  Box quad = GlyphBox(g, 1);
  EXPECT_FLOAT_EQ(quad.right - quad.left, 48);
  EXPECT_FLOAT_EQ(quad.top - quad.bottom, 24);
  // The quad starts where the first character's advance ends.
  EXPECT_NEAR(quad.left, static_cast<float>(Font::Builtin()->Advance(U'a', kSize)), 1e-3f);
  // 'a' is glyph 0, the quad glyph 1 and 'b' glyph 2, so the coloured glyph's first vertex is 2 *
  // 4 = 8.
  const Color& red = g.verts()[8].color;
  EXPECT_NEAR(red.r, 1, 1e-3f);
  EXPECT_NEAR(red.g, 0, 1e-3f);
  EXPECT_NEAR(red.a, 128.0f / 255.0f, 1e-3f);
  EXPECT_EQ(g.verts()[0].color, Color::white);
}

TEST(TextGlyphs, AnchorPlacesLinesInsideTheExtents) {
  TextGenerator g;
  const float w = 300, h = 100;
  float lh = static_cast<float>(Font::Builtin()->LineHeightAt(kSize));
  float width = TextGenerator().GetPreferredWidth("Hi", Settings(0, 0));
  struct Case {
    int32_t anchor;
    float lineLeft, lineTop;
  };
  // Anchor 0 is flush left and top. Anchor 4 halves the spare room in both directions, so the
  // line's top lies (h - lh) / 2 below h. Anchor 8 is flush right and bottom, which leaves the
  // line's top one line height above 0.
  const Case cases[] = {
      {0, 0, h}, {4, (w - width) / 2, h - (h - lh) / 2}, {8, w - width, lh},
  };
  for (const Case& c : cases) {
    g.Populate("Hi", Settings(w, h, c.anchor));
    ASSERT_EQ(g.lines().size(), 1u);
    EXPECT_NEAR(g.lines()[0].topY, c.lineTop, 1e-3f) << c.anchor;
    Box first = GlyphBox(g, 0);
    // 'H' starts at its bearing from the line's left edge.
    CharacterInfo info;
    ASSERT_TRUE(Font::Builtin()->GlyphMetrics(U'H', kSize, info));
    EXPECT_NEAR(first.left, c.lineLeft + static_cast<float>(info.minX), 1e-3f) << c.anchor;
    EXPECT_LE(first.top, c.lineTop) << c.anchor;
  }
}

TEST(TextGlyphs, LineSpacingWrappingTruncationAndBestFit) {
  TextGenerator g;
  float lh = static_cast<float>(Font::Builtin()->LineHeightAt(kSize));
  TextGenerationSettings s = Settings(400, 500);
  s.lineSpacing = 1.5f;
  g.Populate("a\nb", s);
  ASSERT_EQ(g.lines().size(), 2u);
  // The spacing scales the step from one line's top to the next: at 1.5 the second line starts one
  // and a half line heights lower.
  EXPECT_NEAR(g.lines()[0].topY - g.lines()[1].topY, lh * 1.5f, 1e-3f);
  EXPECT_EQ(g.lines()[1].startCharIdx, 1);

  // Wrapped at the width; a rectangle of two lines drops the third when it truncates.
  float word = TextGenerator().GetPreferredWidth("word", Settings(0, 0));
  // Two pixels more than one word leave no room for a second, so three words give three lines. The
  // height holds two lines with one pixel to spare.
  s = Settings(word + 2, lh * 2 + 1);
  g.Populate("word word word", s);
  EXPECT_EQ(g.lines().size(), 3u);
  s.verticalOverflow = VerticalWrapMode::Truncate;
  g.Populate("word word word", s);
  EXPECT_EQ(g.lines().size(), 2u);
  // Two lines of four letters remain; the blanks where the lines break draw nothing.
  EXPECT_EQ(g.characterCountVisible(), 8);

  // Best fit takes the largest size whose lines fit.
  s = Settings(60, 30);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 4;
  s.resizeTextMaxSize = 40;
  g.Populate("a fairly long sentence", s);
  int32_t used = g.fontSizeUsedForBestFit();
  EXPECT_LT(used, 40);
  EXPECT_GE(used, 4);
  TextGenerationSettings fixed = Settings(60, 0);
  fixed.fontSize = used;
  // Measuring at the chosen size and at one size more, with the same wrap width of 60, pins the
  // result from both sides: this size fits into 30 and the next does not. That is why the size
  // must first be shown to lie below the maximum of 40, where a larger one would still have been
  // allowed.
  EXPECT_LE(TextGenerator().GetPreferredHeight("a fairly long sentence", fixed), 30.0f + 1e-3f);
  fixed.fontSize = used + 1;
  EXPECT_GT(TextGenerator().GetPreferredHeight("a fairly long sentence", fixed), 30.0f);
}

class TextMeshTest : public UiFixture {};

TEST_F(TextMeshTest, TextMeshIsItsGlyphQuadsAndEffectsCopyTheTriangles) {
  auto o = Box("Label", 10, 10, 200, 50);
  auto text = o->AddComponent<UI::Text>();
  text->set_text("Hi you");
  Ticks(1);
  // "Hi you" draws five glyphs, as the blank has none: 5 * 4 = 20 vertices and 5 * 6 = 30 indices,
  // two triangles to a quad.
  EXPECT_EQ(text->mesh().currentVertCount(), 20);
  EXPECT_EQ(text->mesh().currentIndexCount(), 30);
  // Upper-left anchored around the pivot (0, 0): glyphs lie inside the rectangle's top line.
  UIVertex first = text->mesh().PopulateUIVertex(0);
  EXPECT_GE(first.position.x, 0);
  EXPECT_LE(first.position.y, 50);

  auto shadow = o->AddComponent<UI::Shadow>();
  shadow->set_effectDistance(Vector2(2, -3));
  Ticks(1);
  // The stream of 5 glyphs is 30 vertices; the copy comes first, the text's own last.
  ASSERT_EQ(text->mesh().currentVertCount(), 60);
  UIVertex copy = text->mesh().PopulateUIVertex(0), own = text->mesh().PopulateUIVertex(30);
  EXPECT_FLOAT_EQ(copy.position.x, own.position.x + 2);
  EXPECT_FLOAT_EQ(copy.position.y, own.position.y - 3);
  // The shadow's alpha is multiplied by the text's own; the tolerance is one step of an 8-bit
  // channel.
  EXPECT_NEAR(copy.color.a, 0.5f * text->color().a, 1.0f / 255.0f);
  // Switched off before the outline comes, or the outline would also copy the shadow's triangles
  // and the count below would not hold.
  shadow->set_enabled(false);
  auto outline = o->AddComponent<UI::Outline>();
  Ticks(1);
  // Four copies and the text itself, 5 * 30 = 150. The effects work on a plain triangle stream
  // without shared corners, so there are as many indices as vertices.
  EXPECT_EQ(text->mesh().currentVertCount(), 150);
  EXPECT_EQ(text->mesh().currentIndexCount(), 150);
}

}  // namespace
