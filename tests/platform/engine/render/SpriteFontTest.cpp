// Sprite geometry and its errors, sprite atlases, and the built-in font's metrics and character table.
#include <gtest/gtest.h>

#include "platform/engine/render/Sprite.h"
#include "platform/engine/text/Font.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// Checks sprite geometry worked out from pixel rectangles, atlas lookup by name, and fonts from
// their metrics to the glyphs drawn in their texture. Sprites turn texture pixels into units
// around a pivot, so the expected numbers can be followed by hand. Font tests request characters
// first and then read the table and the texture, because both are filled by the request. The font
// tests depend on DejaVu Sans being installed on the machine.
TEST(SpriteTest, GeometryInUnitsAroundThePivot) {
  System::Ref<Texture2D> texture(new Texture2D(400, 200));
  // The pivot is passed as a fraction of the rectangle and reported in pixels: 0.25 x 200 and 0.5
  // x 100 are both 50.
  System::Ref<Sprite> s = Sprite::Create(texture.get(), Rect(100, 50, 200, 100), Vector2(0.25f, 0.5f));
  EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(s->pivot(), Vector2(50, 50));
  // 2 x 1 units, the pivot a quarter in from the left.
  EXPECT_EQ(s->bounds().center, Vector3(0.5f, 0, 0));
  EXPECT_EQ(s->bounds().extents, Vector3(1, 0.5f, 0));
  // Corners are (pixel - pivot) / 100, starting at the lower left and going clockwise: x runs from
  // (0 - 50) / 100 = -0.5 to (200 - 50) / 100 = 1.5.
  EXPECT_EQ(s->vertices(), (std::vector<Vector2>{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, -0.5f}}));
  EXPECT_EQ(s->triangles(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
  // Texture coordinates are fractions of the whole texture: 100 / 400 to 300 / 400 across, 50 /
  // 200 to 150 / 200 up.
  EXPECT_EQ(s->uv(), (std::vector<Vector2>{{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}}));
  EXPECT_EQ(s->GetPhysicsShapeCount(), 1);
  EXPECT_EQ(s->GetPhysicsShapePointCount(0), 4);
  EXPECT_THROW(s->GetPhysicsShapePointCount(1), System::IndexOutOfRangeException);
  // The last argument turns off the default outline, so no physics shape is left, where the sprite
  // above had one with four points.
  EXPECT_EQ(Sprite::Create(texture.get(), Rect(0, 0, 4, 4), Vector2(), 100, 0, SpriteMeshType::Tight, Vector4(), false)
                ->GetPhysicsShapeCount(),
            0);

  // New vertices are given in pixels from the rectangle's lower left corner, and go through the
  // same pivot and scale: (200, 0) becomes (1.5, -0.5).
  s->OverrideGeometry({{0, 0}, {200, 0}, {0, 100}}, {0, 1, 2});
  EXPECT_EQ(s->vertices(), (std::vector<Vector2>{{-0.5f, -0.5f}, {1.5f, -0.5f}, {-0.5f, 0.5f}}));
  // The three refusals are an index equal to the vertex count, an index count that is not a
  // multiple of three, and x = 201 in a rectangle 200 pixels wide.
  EXPECT_THROW(s->OverrideGeometry({{0, 0}, {1, 1}, {2, 0}}, {0, 1, 3}), System::ArgumentException);
  EXPECT_THROW(s->OverrideGeometry({{0, 0}, {1, 1}, {2, 0}}, {0, 1}), System::ArgumentException);
  EXPECT_THROW(s->OverrideGeometry({{0, 0}, {201, 1}, {2, 0}}, {0, 1, 2}), System::ArgumentException);
  EXPECT_EQ(s->vertices().size(), 3u);  // unchanged by the failures
}

TEST(SpriteTest, RectsOutsideTheTextureAndBadArgumentsAreErrors) {
  System::Ref<Texture2D> texture(new Texture2D(64, 32));
  // In turn: off the left edge, past the right edge (70 of 64), past the top (40 of 32), a
  // negative width, and one pixel wider than the texture.
  const Rect bad[] = {Rect(-1, 0, 10, 10), Rect(60, 0, 10, 10), Rect(0, 30, 10, 10), Rect(0, 0, -1, 5),
                      Rect(0, 0, 65, 1)};
  for (const Rect& r : bad)
    EXPECT_THROW(Sprite::Create(texture.get(), r, Vector2()), System::ArgumentException) << r.ToString();
  EXPECT_THROW(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2()), System::ArgumentNullException);
  EXPECT_THROW(Sprite::Create(texture.get(), Rect(0, 0, 1, 1), Vector2(), 0.0f), System::ArgumentException);
  // A rectangle that meets the edges exactly is still inside.
  EXPECT_NO_THROW(Sprite::Create(texture.get(), Rect(0, 0, 64, 32), Vector2()));
}

TEST(SpriteTest, AtlasesFindSpritesByName) {
  System::Ref<Texture2D> texture(new Texture2D(8, 8));
  Sprakel::SpriteAtlas atlas;
  System::Ref<Sprite> a = Sprite::Create(texture.get(), Rect(0, 0, 4, 4), Vector2());
  a->set_name("coin");
  System::Ref<Sprite> b = Sprite::Create(texture.get(), Rect(4, 4, 4, 4), Vector2());
  b->set_name("gem");
  atlas.Add(a);
  atlas.Add(b);
  EXPECT_EQ(atlas.GetSprite("gem"), b);
  EXPECT_EQ(atlas.GetSprite("nothing"), nullptr);
  EXPECT_TRUE(atlas.CanBindTo(a.get()));
  std::vector<System::Ref<Sprite>> one(1);
  // The count returned is 2 although the list came in with a single slot.
  EXPECT_EQ(atlas.GetSprites(one), 2);
  EXPECT_EQ(one[0], a);
  // The name narrows the result, and the slot that held the coin is written over.
  EXPECT_EQ(atlas.GetSprites(one, "gem"), 1);
  EXPECT_EQ(one[0], b);
}

TEST(FontTest, TheBuiltInFaceHasTheMetricsOfDejaVuSans) {
  const System::Ref<Font>& font = Font::Builtin();
  ASSERT_TRUE(font->dynamic()) << "fonts-dejavu-core is not installed";
  EXPECT_EQ(font->name(), "BuiltinSans.ttf");
  EXPECT_EQ(font->fontSize(), 16);
  // DejaVu Sans: 2048 units per em, ascender 1901, line gap included height 2384.
  EXPECT_EQ(font->ascent(), 15);
  // 16 x 2384 / 2048 is 18.6, which rounds to 19. In the same way the ascent is 14.8 at size 16
  // and 29.7 at size 32, giving 15 and 30.
  EXPECT_EQ(font->lineHeight(), 19);
  EXPECT_EQ(font->AscentAt(32), 30);
  EXPECT_TRUE(font->HasCharacter(u'A'));
  EXPECT_FALSE(font->HasCodePoint(U'\U0010FFFD'));  // private use: no glyph
  // "AV" is a kerned pair of the face; "ll" is not.
  EXPECT_LT(font->Kerning(U'A', U'V', 32), 0);
  EXPECT_EQ(font->Kerning(U'l', U'l', 32), 0);
}

TEST(FontTest, RequestedCharactersFillTheTableAndTheTexture) {
  System::Ref<Font> font(new Font("No Such Font Anywhere"));
  // An unknown family name still ends in a font that can draw glyphs.
  ASSERT_TRUE(font->dynamic());
  EXPECT_TRUE(font->characterInfo().empty());
  font->RequestCharactersInTexture("AbA", 20);
  // The repeated "A" takes one entry, so three requested characters make two.
  ASSERT_EQ(font->characterInfo().size(), 2u);
  CharacterInfo a;
  ASSERT_TRUE(font->GetCharacterInfo(U'A', a, 20));
  // Entries belong to a character at a size: "A" was requested at 20, so it is not found at 16.
  EXPECT_FALSE(font->GetCharacterInfo(U'A', a, 16));
  EXPECT_EQ(a.index, 'A');
  EXPECT_EQ(a.advance, font->Advance(U'A', 20));
  EXPECT_GT(a.advance, 0);
  EXPECT_GT(a.glyphHeight(), 10);
  EXPECT_LE(a.maxY, font->AscentAt(20));
  // The glyph's pixels are in the texture where its UVs say.
  Texture2D* texture = font->texture();
  ASSERT_NE(texture, nullptr);
  // The sample is halfway across and 0.3 of the way up, where the crossbar of the "A" lies; lower
  // down the middle falls between the legs.
  Color mid = texture->GetPixelBilinear((a.uvBottomLeft.x + a.uvTopRight.x) / 2, a.uvBottomLeft.y + 0.3f * (a.uvTopRight.y - a.uvBottomLeft.y));
  EXPECT_GT(mid.a, 0.0f);
  // Enough characters to outgrow the first texture.
  std::string many;
  // These are 559 code points, each of which fits one UTF-16 unit, so the cast loses nothing.
  for (char32_t c = 0x21; c < 0x250; ++c) many += System::ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
  font->RequestCharactersInTexture(many, 48);
  EXPECT_GT(font->texture()->width(), 256);
  // The entry is fetched again because its coordinates are fractions of the texture's size, which
  // has grown since. The earlier request at size 20 has to survive that growth.
  ASSERT_TRUE(font->GetCharacterInfo(U'A', a, 20));
  EXPECT_LT(a.uvTopRight.x, 1.0f);
  // The material must show the current texture after the growth, or text would be drawn from the
  // old one.
  EXPECT_EQ(font->material()->mainTexture().get(), font->texture());
}

TEST(FontTest, SystemFontsAndNames) {
  std::vector<std::string> names = Font::GetOSInstalledFontNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  std::vector<std::string> paths = Font::GetPathsToOSFonts();
  EXPECT_FALSE(paths.empty());
  // The missing first name does not prevent a font from being made, and both names stay listed in
  // the order given.
  System::Ref<Font> font = Font::CreateDynamicFontFromOSFont(std::vector<std::string>{"Missing", "DejaVu Sans"}, 24);
  EXPECT_EQ(font->fontSize(), 24);
  EXPECT_EQ(font->fontNames(), (std::vector<std::string>{"Missing", "DejaVu Sans"}));
  EXPECT_GT(font->lineHeight(), Font::Builtin()->lineHeight());
  // A font built without a name has no face: its metrics are zero and requests for characters add
  // nothing.
  Font empty;
  EXPECT_FALSE(empty.dynamic());
  EXPECT_EQ(empty.ascent(), 0);
  empty.RequestCharactersInTexture("abc");
  EXPECT_TRUE(empty.characterInfo().empty());
  // Six vertices are counted per character, two triangles each, so two characters give 12.
  EXPECT_EQ(Font::GetMaxVertsForString("ab"), 12);
  EXPECT_THROW(Font::FromFile("/nonexistent.ttf"), System::ArgumentException);
}

}  // namespace
