// HalvaneEngine.Texture and HalvaneEngine.Texture2D from scripts: construction overloads, pixels and raw data,
// the members no script value can reach, unsigned and handle results, and the dispatch errors.
#include <gtest/gtest.h>

#include "tests/bindings/RenderingBindingFixture.h"

namespace {

using RenderingBindingTest::RenderingBindingFixture;

class RenderingTextureTest : public RenderingBindingFixture {
protected:
  void SetUp() override {
    RenderingBindingFixture::SetUp();
    // The two-argument constructor supplies format 4 and a full mip chain. The longer side halves
    // through 64, 32, 16, 8, 4, 2 and 1, which makes the 7 levels the cases expect.
    Run("globalThis.tex = new H.Texture2D(64, 32);");
  }
};

TEST_F(RenderingTextureTest, TextureBaseSettingsCountersAndHandles) {
  // Scripts cannot construct the base Texture, so its members are tested through tex and this
  // natively built render texture. The two differ on width: rt accepts 16, while tex throws
  // NotSupportedException.
  System::Ref<HalvaneEngine::RenderTexture> rt(new HalvaneEngine::RenderTexture(8, 4));
  Global("rt", rt);
  // Native handles arrive as objects and are compared by their decimal text, which repeats on a
  // second call and differs for another texture. The memory floor is the size of tex alone at four
  // bytes a pixel, 64 * 32 * 4 = 8192. Assigning updateCount, isReadable or totalTextureMemory is
  // ignored without an error.
  const Case cases[] = {
      {"new H.Texture()", "error: Texture no constructor available."},
      {"new H.Texture(4, 4)", "error: Texture no constructor available."},
      {"H.Texture.SetGlobalAnisotropicFilteringLimits(1)", "error: arguments not match."},
      {"H.Texture.SetGlobalAnisotropicFilteringLimits('1', 16)", "error: arguments not match."},
      {"H.Texture.SetGlobalAnisotropicFilteringLimits(1.5, 16)", "undefined"},
      {"tex.GetNativeTexturePtr(1) ", "error: arguments not match."},
      {"tex.IncrementUpdateCount(1)", "error: arguments not match."},
      {"(tex.mipMapBias = 0.25, tex.mipMapBias)", "0.25"},
      {"(tex.wrapModeU = 2, tex.wrapModeU + ',' + tex.wrapModeV)", "2,0"},
      {"(H.Texture.streamingTextureForceLoadAll = true, H.Texture.streamingTextureForceLoadAll)", "true"},
      {"typeof H.Texture.totalTextureMemory + ',' + (H.Texture.totalTextureMemory >= 64 * 32 * 4)", "number,true"},
      {"(function () { const p = tex.GetNativeTexturePtr();"
       "  return p instanceof System.Object && p.ToString() === tex.GetNativeTexturePtr().ToString() &&"
       "    /^[0-9]+$/.test(p.ToString()) && p.ToString() !== new H.Texture2D(1, 1).GetNativeTexturePtr().ToString(); })()",
       "true"},
      {"(tex.IncrementUpdateCount(), typeof tex.updateCount)", "number"},
      {"(function () { const before = tex.updateCount; tex.updateCount = 100; tex.isReadable = false;"
       "  H.Texture.totalTextureMemory = -1; return tex.updateCount === before && tex.isReadable; })()",
       "true"},
      {"rt instanceof H.Texture && !(rt instanceof H.Texture2D) && rt.width + 'x' + rt.height", "8x4"},
      {"(rt.filterMode = 0, rt.filterMode)", "0"},
      {"typeof rt.SetPixel", "undefined"},
      {"(rt.width = 16, rt.width)", "16"},
      {"tex.width = 5", "error: NotSupportedException*"},
      {"H.Texture.TypeOf() === H.Texture.TypeOf()", "true"},
  };
  // The row that expects rt to be 8x4 has to run before the one that sets its width to 16.
  Check(cases);
}

// Covers values that scripts cannot pass back: raw data arrives as a string, which
// LoadRawTextureData refuses, and the number 0 is not accepted where the external texture calls
// take a handle.
TEST_F(RenderingTextureTest, TwoDimensionalTexturesFromScripts) {
  // Several limits follow from the 64 x 32 size: a block at x = 60 with width 8 would end at 68,
  // level 9 lies past the last level, 6, and GetPixels32 returns 64 * 32 = 2048 entries. A 2 x 2
  // block needs four colours, so one is refused. The mip flag also takes 0 or 1, but the format
  // has to be a number and not a name. SetPixels copies its colours, so replacing cs[0] later
  // leaves the texture green.
  const Case cases[] = {
      {"tex instanceof H.Texture2D && tex instanceof H.Texture && tex instanceof System.Object", "true"},
      {"tex.width + 'x' + tex.height + ' ' + tex.format + ' ' + tex.mipmapCount", "64x32 4 7"},
      {"new H.Texture2D(64, 64, 4, false).mipmapCount", "1"},
      {"new H.Texture2D(64, 64, 4, 0).format", "4"},
      {"new H.Texture2D(64, 64, 8, 1).mipmapCount", "7"},
      {"new H.Texture2D(8, 8, 5, true, false).format", "5"},
      {"new H.Texture2D(64, 64, 'RGBA32', false)", "error: arguments not match."},
      {"new H.Texture2D(64, 64, 4)", "error: arguments not match."},
      {"new H.Texture2D(0, 4)", "error: ArgumentException: Texture width must be between 1 and 16384, not 0."},
      {"new H.Texture2D(4, 4, 12, false)", "error: ArgumentException*"},
      {"(tex.SetPixel(1, 2, new H.Color(1, 0, 0, 1)), tex.GetPixel(1, 2).r)", "1"},
      {"(function () { const cs = [new H.Color(0, 1, 0, 1), new H.Color(0, 0, 1, 1)];"
       "  const t = new H.Texture2D(2, 1, 4, false); t.SetPixels(cs); cs[0] = new H.Color(0, 0, 0, 1);"
       "  return t.GetPixel(0, 0).g + ',' + cs[0].g + ',' + t.GetPixels().length; })()",
       "1,0,2"},
      {"tex.GetPixels(0, 0)", "error: arguments not match."},
      {"tex.GetPixels(0, 0, 1)", "error: arguments not match."},
      {"tex.GetPixels(60, 0, 8, 8)", "error: ArgumentException*"},
      {"tex.SetPixels(0, 0, 2, 2, [new H.Color(0, 0, 0, 1)])", "error: ArgumentException*"},
      {"tex.GetPixels(9)", "error: ArgumentException*"},
      {"tex.GetPixels32().length + ',' + (tex.GetPixels32(0)[0] instanceof H.Color32)", "2048,true"},
      {"tex.GetPixelBilinear(0.5, 0.5) instanceof H.Color", "true"},
      {"(function () { const raw = tex.GetRawTextureData(); return typeof raw; })()", "string"},
      {"tex.LoadRawTextureData(tex.GetRawTextureData())", "error: arguments not match."},
      {"tex.LoadRawTextureData([1, 2, 3])", "error: ArgumentException*"},
      {"H.Texture2D.CreateExternalTexture(4, 4, 4, false, false, 0)", "error: arguments not match."},
      {"tex.UpdateExternalTexture(0)", "error: arguments not match."},
      {"tex.LoadRawTextureData(0, 4)", "error: arguments not match."},
      {"(tex.Apply(null), tex.isReadable)", "true"},
      {"tex.Apply(true, false, 1)", "error: arguments not match."},
      {"tex.Resize(8, 8, 4)", "error: arguments not match."},
      {"(tex.Resize(16, 8), tex.width + 'x' + tex.height)", "16x8"},
      {"tex.Resize(16385, 8)", "error: ArgumentException*"},
      {"tex.ReadPixels(1, 0, 0)", "error: arguments not match."},
      {"tex.ReadPixels(new H.Rect(0, 0, 4, 4), 0, 0)", "undefined"},
      {"H.Texture2D.whiteTexture === H.Texture2D.whiteTexture && H.Texture2D.whiteTexture !== H.Texture2D.blackTexture",
       "true"},
      {"H.Texture2D.whiteTexture.width + ',' + H.Texture2D.whiteTexture.GetPixel(0, 0).a", "4,1"},
      {"(tex.requestedMipmapLevel = 2, tex.requestedMipmapLevel)", "2"},
      {"(tex.desiredMipmapLevel = 3, tex.format = 1, tex.desiredMipmapLevel + ',' + tex.format)", "-1,4"},
      {"(function () { const a = new H.Texture2D(4, 4), b = new H.Texture2D(8, 8); const atlas = new H.Texture2D(1, 1);"
       "  const r = atlas.PackTextures([a, b], 0); return r.length + ',' + (r[0] instanceof H.Rect) + ',' + atlas.width; })()",
       "2,true,16"},
      {"tex.PackTextures([tex], 0, 1, false, 1)", "error: arguments not match."},
  };
  // Resize leaves tex at 16 x 8 for the rows after it, so those that count on 64 x 32 have to stay
  // above. The 4 x 4 rect given to ReadPixels still fits the smaller size. The refused sizes 0 and
  // 16385 lie just outside the accepted range of 1 to 16384.
  Check(cases);
}

}  // namespace
