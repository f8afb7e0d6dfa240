// HalvaneEngine.Sprite, HalvaneEngine.Sprakel.SpriteAtlas, HalvaneEngine.Font and HalvaneEngine.Renderer from
// scripts: the dispatch of Create by count, geometry and atlas lookups, font metrics and the character table,
// renderer materials and property blocks, and the dispatch errors.
#include <gtest/gtest.h>

#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Sprite.h"
#include "tests/bindings/RenderingBindingFixture.h"

namespace {

using RenderingBindingTest::RenderingBindingFixture;

// Objects cross in both directions in these tests: Global hands natively built atlases and
// property blocks to scripts, and HostOf fetches the native object behind a script value so that
// C++ can check it.
class RenderingSpriteFontRendererTest : public RenderingBindingFixture {
protected:
  void SetUp() override {
    RenderingBindingFixture::SetUp();
    // The pivot is a fraction of the rect, so 0.5 of 200 becomes 100 pixels along x. At the
    // default 100 pixels per unit the sprite measures 2 x 1 units around its centre, which
    // explains the extents (1.0, 0.5) and the corners at plus or minus 1 and 0.5 in the cases.
    Run("globalThis.tex = new H.Texture2D(200, 100);"
        "globalThis.sp = H.Sprite.Create(tex, new H.Rect(0, 0, 200, 100), new H.Vector2(0.5, 0.5));");
  }
};

TEST_F(RenderingSpriteFontRendererTest, SpritesFromScripts) {
  // Two or nine arguments match no Create overload, and neither does '100' as a string or a sprite
  // in place of the texture. Values of the right type can still be refused: a rect starting at x =
  // 150 with width 100 ends at 250, beyond the 200 pixels of tex. Passing false as the eighth
  // argument leaves the sprite without a physics shape.
  const Case cases[] = {
      {"sp instanceof H.Sprite && sp.texture === tex && sp.texture === sp.texture", "true"},
      {"sp.pixelsPerUnit + ',' + sp.rect.width + ',' + sp.pivot.x", "100,200,100"},
      {"sp.bounds instanceof System.Object && sp.bounds.ToString()",
       "Center: (0.0, 0.0, 0.0), Extents: (1.0, 0.5, 0.0)"},
      {"sp.vertices.map(v => v.x + ':' + v.y).join(' ')", "-1:-0.5 -1:0.5 1:0.5 1:-0.5"},
      {"sp.triangles.join(',')", "0,1,2,2,3,0"},
      {"sp.uv[2].x + ',' + sp.uv[2].y", "1,1"},
      {"sp.packingMode + ',' + sp.packed + ',' + sp.associatedAlphaSplitTexture", "1,false,null"},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 1, 1))", "error: arguments not match."},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 1, 1), new H.Vector2(0, 0), 1, 0, 1, new H.Vector4(0, 0, 0, 0), true, 1)",
       "error: arguments not match."},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 1, 1), new H.Vector2(0, 0), '100')", "error: arguments not match."},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 10, 10), new H.Vector2(0, 0), 100, 0, 1).GetPhysicsShapeCount()", "1"},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 10, 10), new H.Vector2(0, 0), 100, 0, 0, new H.Vector4(0, 0, 0, 0), false)"
       ".GetPhysicsShapeCount()",
       "0"},
      {"H.Sprite.Create(tex, new H.Rect(0, 0, 10, 10), new H.Vector2(0, 0), 100, -1) instanceof H.Sprite", "true"},
      {"H.Sprite.Create(null, new H.Rect(0, 0, 1, 1), new H.Vector2(0, 0))", "error: ArgumentNullException*"},
      {"H.Sprite.Create({}, new H.Rect(0, 0, 1, 1), new H.Vector2(0, 0))",
       "error: Exception: [quick_class] Zero pointer exception*"},
      {"H.Sprite.Create(sp, new H.Rect(0, 0, 1, 1), new H.Vector2(0, 0))", "error: arguments not match."},
      {"H.Sprite.Create(tex, new H.Rect(150, 0, 100, 10), new H.Vector2(0, 0))", "error: ArgumentException*"},
      {"new H.Sprite()", "error: Sprite no constructor available."},
      {"new H.Sprite(tex)", "error: Sprite no constructor available."},
      {"sp.GetPhysicsShapeCount(1)", "error: arguments not match."},
      {"sp.GetPhysicsShapePointCount(0)", "4"},
      {"sp.GetPhysicsShapePointCount(3)", "error: IndexOutOfRangeException*"},
      {"(sp.OverrideGeometry([new H.Vector2(0, 0), new H.Vector2(200, 0), new H.Vector2(0, 100)], [0, 1, 2]),"
       "  sp.vertices.length + ',' + sp.triangles.length)",
       "3,3"},
      {"sp.OverrideGeometry([new H.Vector2(0, 0)], [0, 1, 2])", "error: ArgumentException*"},
      {"sp.OverrideGeometry([new H.Vector2(0, 0)], 5)", "error: arguments not match."},
      {"(sp.rect = new H.Rect(1, 1, 1, 1), sp.rect.x)", "0"},
  };
  // OverrideGeometry replaces the four corners of sp with three, so the rows that read its
  // original vertices, triangles and uv have to run before it. Assigning sp.rect is ignored, and x
  // stays 0.
  Check(cases);
  // The extrude crosses as an unsigned value, the mesh type as the enumeration's value.
  Run("globalThis.extruded = H.Sprite.Create(tex, new H.Rect(0, 0, 10, 10), new H.Vector2(0, 0), 100, -1, 0);");
  System::Ref<HalvaneEngine::Sprite> extruded = HostOf<HalvaneEngine::Sprite>("extruded");
  // Ends the test on null, because the next two lines dereference the pointer and an EXPECT would
  // carry on into them.
  ASSERT_TRUE(extruded);
  // The script's -1 wraps modulo 2^32, which gives 4294967295.
  EXPECT_EQ(extruded->extrude(), 4294967295u);
  EXPECT_EQ(extruded->meshType(), HalvaneEngine::SpriteMeshType::FullRect);
}

TEST_F(RenderingSpriteFontRendererTest, SpriteAtlasesFromScripts) {
  System::Ref<HalvaneEngine::Sprakel::SpriteAtlas> atlas(new HalvaneEngine::Sprakel::SpriteAtlas());
  System::Ref<HalvaneEngine::Texture2D> texture(new HalvaneEngine::Texture2D(8, 8));
  // The repeated name is kept as a separate entry, so spriteCount is 3 and GetSprites filtered by
  // 'coin' returns 2. The 4 x 4 rect has to fit the 8 x 8 texture, since Create refuses one that
  // runs past the edge.
  for (const char* name : {"coin", "gem", "coin"}) {
    auto s = HalvaneEngine::Sprite::Create(texture.get(), HalvaneEngine::Rect(0, 0, 4, 4), HalvaneEngine::Vector2());
    s->set_name(name);
    atlas->Add(s);
  }
  atlas->set_tag("hud");
  Global("atlas", atlas);
  // GetSprites returns the number of matching sprites even if the array is shorter, and leaves the
  // script's array as it was: a one-element array gives 3 while a[0] stays null. GetSprite does
  // return a sprite, or null for an unknown name. CanBindTo is false for sp, which was not added
  // to this atlas.
  const Case cases[] = {
      {"atlas instanceof H.Sprakel.SpriteAtlas && atlas.tag + ',' + atlas.spriteCount + ',' + atlas.isVariant",
       "hud,3,false"},
      {"atlas.GetSprite('gem') instanceof H.Sprite", "true"},
      {"atlas.GetSprite('none')", "null"},
      {"atlas.GetSprite(1)", "error: arguments not match."},
      {"(function () { const a = [null]; return atlas.GetSprites(a) + ',' + a[0]; })()", "3,null"},
      {"atlas.GetSprites([null, null], 'coin')", "2"},
      {"atlas.GetSprites(1)", "error: arguments not match."},
      {"atlas.CanBindTo(atlas.GetSprite('coin')) + ',' + atlas.CanBindTo(sp)", "true,false"},
      {"atlas.CanBindTo(tex)", "error: arguments not match."},
      {"new H.Sprakel.SpriteAtlas().spriteCount + ',' + new H.Sprakel.SpriteAtlas().tag", "0,null"},
      {"new H.Sprakel.SpriteAtlas(1)", "error: arguments not match."},
      {"H.Sprakel.SpriteAtlas.TypeOf() === H.Sprakel.SpriteAtlas.TypeOf()", "true"},
  };
  Check(cases);
}

// Some rows need DejaVu Sans to be among the fonts the engine lists. HasCharacter is checked with
// a string, a number and no argument, and none of them matches.
TEST_F(RenderingSpriteFontRendererTest, FontsFromScripts) {
  // Character entries are kept apart by character, size and style: 'ab' at the default size, 'ab'
  // at 20 and 'a' at 20 with style 1 make 2 + 2 + 1 = 5. An unknown system font name still
  // produces a font, with the same ascent of 15 as the built-in one. Assigned font names are
  // copied, so pushing 'C' afterwards leaves A,B. Assigning ascent, dynamic, fontSize or
  // lineHeight is ignored without an error.
  const Case cases[] = {
      {"new H.Font() instanceof H.Font && !new H.Font().dynamic", "true"},
      {"(function () { const f = new H.Font('BuiltinSans.ttf'); return f.dynamic + ',' + f.ascent + ',' + f.lineHeight; })()",
       "true,15,19"},
      {"new H.Font(1)", "error: arguments not match."},
      {"new H.Font('a', 'b')", "error: arguments not match."},
      {"H.Font.CreateDynamicFontFromOSFont('DejaVu Sans', 32).fontSize", "32"},
      {"H.Font.CreateDynamicFontFromOSFont('Nothing Like It', 16).ascent", "15"},
      {"H.Font.CreateDynamicFontFromOSFont(['DejaVu Sans'], 16)",
       "error: Exception: [quick_class] Zero pointer exception*"},
      {"H.Font.CreateDynamicFontFromOSFont('DejaVu Sans', '16')", "error: arguments not match."},
      {"H.Font.GetMaxVertsForString('abc')", "16"},
      {"H.Font.GetOSInstalledFontNames().indexOf('DejaVu Sans') >= 0", "true"},
      {"H.Font.GetOSInstalledFontNames() !== H.Font.GetOSInstalledFontNames()", "true"},
      {"H.Font.GetPathsToOSFonts().some(p => p.endsWith('DejaVuSans.ttf'))", "true"},
      {"H.Font.GetPathsToOSFonts(1)", "error: arguments not match."},
      {"(function () { const f = new H.Font('BuiltinSans.ttf'); f.RequestCharactersInTexture('ab');"
       "  f.RequestCharactersInTexture('ab', 20); f.RequestCharactersInTexture('a', 20, 1);"
       "  const info = f.characterInfo; return info.length + ',' + (info[0] instanceof System.Object); })()",
       "5,true"},
      {"new H.Font('x').RequestCharactersInTexture('a', 1, 0, 0)", "error: arguments not match."},
      {"new H.Font('x').RequestCharactersInTexture('a', '1')", "error: arguments not match."},
      {"new H.Font('x').RequestCharactersInTexture()", "error: arguments not match."},
      {"new H.Font('x').HasCharacter('a')", "error: arguments not match."},
      {"new H.Font('x').HasCharacter(97)", "error: arguments not match."},
      {"new H.Font('x').HasCharacter()", "error: arguments not match."},
      {"(function () { const f = new H.Font('x'); const names = ['A', 'B']; f.fontNames = names; names.push('C');"
       "  return f.fontNames.join(',') + ' ' + (f.fontNames !== f.fontNames); })()",
       "A,B true"},
      {"(function () { const f = new H.Font('x'); f.ascent = 1; f.dynamic = false; f.fontSize = 3; f.lineHeight = 2;"
       "  return f.ascent + ',' + f.dynamic + ',' + f.fontSize + ',' + f.lineHeight; })()",
       "15,true,16,19"},
      {"new H.Font('x').material instanceof H.Material", "true"},
      {"H.Font.TypeOf() === H.Font.TypeOf()", "true"},
  };
  // No row here depends on another, since they work on fonts they create themselves or on static
  // calls.
  Check(cases);
}

TEST_F(RenderingSpriteFontRendererTest, RenderersMaterialsAndPropertyBlocks) {
  using HalvaneEngine::MaterialPropertyBlock;
  Global("block", System::Ref<MaterialPropertyBlock>(new MaterialPropertyBlock()));
  // One block carries a value into the script and the other brings it back. Both references stay
  // held here, so copy can still be read after the script has run.
  System::Ref<MaterialPropertyBlock> filled(new MaterialPropertyBlock()), copy(new MaterialPropertyBlock());
  const int32_t glow = HalvaneEngine::Shader::PropertyToID(std::string("_Glow"));
  filled->SetFloat(glow, 2.0f);
  Global("filled", filled);
  Global("copy", copy);
  // The cube comes with a renderer already attached, using the Standard shader, so the cases need
  // no further setup.
  Run("globalThis.cube = H.SceneObject.CreatePrimitive(3);"
      "globalThis.r = cube.GetComponent(H.Renderer.TypeOf());");
  // Reading r.material gives the renderer its own material, which sharedMaterial then returns as
  // well; a second read yields the same object. Material arrays are copied on assignment, so
  // clearing list[0] afterwards leaves m in place, and a null entry is kept. The layer mask is
  // unsigned, so -1 reads back as 4294967295. Setting null or an empty block leaves
  // HasPropertyBlock false, while filled makes it true.
  const Case cases[] = {
      {"r instanceof H.Renderer && r instanceof H.Component && r.sceneObject === cube", "true"},
      {"r.sharedMaterial instanceof H.Material && r.sharedMaterial.shader === H.Shader.Find('Standard')", "true"},
      {"(function () { const a = r.sharedMaterials, b = r.sharedMaterials;"
       "  return a !== b && a[0] === b[0] && a[0] === r.sharedMaterial; })()",
       "true"},
      {"(function () { const shared = r.sharedMaterial; const own = r.material;"
       "  return own !== shared && r.material === own && r.sharedMaterial === own; })()",
       "true"},
      {"(function () { const m = new H.Material(H.Shader.Find('Standard')); const list = [m, null];"
       "  r.sharedMaterials = list; list[0] = null; const back = r.sharedMaterials;"
       "  return back.length + ',' + (back[0] === m) + ',' + back[1]; })()",
       "2,true,null"},
      {"(r.sortingOrder = 3, r.sortingOrder)", "3"},
      {"(r.renderingLayerMask = 3, r.renderingLayerMask)", "3"},
      {"(r.renderingLayerMask = -1, r.renderingLayerMask)", "4294967295"},
      {"(r.shadowCastingMode = 2, typeof r.shadowCastingMode + r.shadowCastingMode)", "number2"},
      {"r.bounds.ToString()", "Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)"},
      {"(cube.transform.position = new H.Vector3(2, 0, 0), r.bounds.ToString())",
       "Center: (2.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)"},
      {"r.localToWorldMatrix instanceof System.Object && typeof r.localToWorldMatrix.m03", "undefined"},
      {"r.HasPropertyBlock()", "false"},
      {"r.HasPropertyBlock(0)", "error: arguments not match."},
      {"(r.SetPropertyBlock(null), r.HasPropertyBlock())", "false"},
      {"r.SetPropertyBlock(block, '0')", "error: arguments not match."},
      {"r.SetPropertyBlock(r.sharedMaterial)", "error: arguments not match."},
      {"r.SetPropertyBlock([])", "error: Exception: [quick_class] Zero pointer exception*"},
      {"r.GetPropertyBlock(block, 0)", "undefined"},
      {"r.GetPropertyBlock(null)", "error: ArgumentNullException*"},
      {"r.SetPropertyBlock(block, 0, 1)", "error: arguments not match."},
      {"(r.SetPropertyBlock(filled), r.GetPropertyBlock(copy), r.HasPropertyBlock())", "true"},
      {"(r.SetPropertyBlock(block), r.HasPropertyBlock())", "false"},
      {"r.material = cube.transform", "error: InvalidCastException*"},
      {"new H.Renderer() instanceof H.Renderer", "true"},
      {"new H.Renderer(1)", "error: arguments not match."},
      {"H.Renderer.TypeOf() === H.Renderer.TypeOf()", "true"},
  };
  // Row order matters here too: the bounds are centred on 0 until a later row moves the cube to x
  // = 2, and the centre follows the transform while the extents stay at 0.5.
  Check(cases);
  // Has to follow Check, because copy is empty until the script calls GetPropertyBlock(copy). The
  // 2.0 remains although the script later sets an empty block on r, so copy holds values of its
  // own.
  EXPECT_FLOAT_EQ(copy->GetFloat(glow), 2.0f);
}

}  // namespace
