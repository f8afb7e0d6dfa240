// Two-dimensional textures: pixels per format, raw data, blocks and their errors, mips, bilinear reads, packing,
// PNG round trips and corrupt PNG data.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>

#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// Checks two-dimensional textures through their whole life: creation within size limits, pixel and
// raw access, mips, packing into an atlas, PNG encoding and decoding, and memory accounting.
// Pixels are stored from the bottom row up while PNG stores the top row first, so the encoder's
// output is also read with libpng directly and not just by the engine's own loader. Error cases
// check, where it matters, that a refused call leaves size and pixels alone.
TEST(TextureTest, PixelsAndRawBytesPerFormat) {
  struct Case {
    TextureFormat format;
    Color stored;
    Color readBack;
    std::vector<uint8_t> raw;  // the first pixel's bytes (floats as their bytes)
  };
  // The components show the rounding to bytes: 0.5 x 255 = 127.5 is stored as 128 and 0.25 x 255 =
  // 63.75 as 64, so byte formats read back 128 / 255 and 64 / 255. The float format keeps the
  // values exactly.
  const Color c(1.0f, 0.5f, 0.0f, 0.25f);
  std::vector<uint8_t> floats(16);
  const float f[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  // Copying the floats gives their bytes in the machine's own order, which is how the raw data is
  // expected to hold them.
  std::memcpy(floats.data(), f, 16);
  // Channels a format lacks read back as 1: Alpha8 gives white with the stored alpha, and RGB24
  // gives full alpha. ARGB32 differs from RGBA32 only in putting the alpha byte first.
  const Case cases[] = {
      {TextureFormat::Alpha8, c, Color(1, 1, 1, 64 / 255.0f), {64}},
      {TextureFormat::RGB24, c, Color(1, 128 / 255.0f, 0, 1), {255, 128, 0}},
      {TextureFormat::RGBA32, c, Color(1, 128 / 255.0f, 0, 64 / 255.0f), {255, 128, 0, 64}},
      {TextureFormat::ARGB32, c, Color(1, 128 / 255.0f, 0, 64 / 255.0f), {64, 255, 128, 0}},
      {TextureFormat::RGBAFloat, c, c, floats},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.format));
    Texture2D t(2, 2, k.format, false);
    EXPECT_EQ(t.format(), k.format);
    t.SetPixel(0, 0, k.stored);
    EXPECT_EQ(t.GetPixel(0, 0), k.readBack);
    std::vector<uint8_t> raw = t.GetRawTextureData();
    // Four pixels and no mips, so the raw size is exactly four times one pixel's bytes.
    ASSERT_EQ(raw.size(), 4u * k.raw.size());
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(k.raw.size())), k.raw);
    // Raw data loads back into a texture of the same format.
    Texture2D other(2, 2, k.format, false);
    other.LoadRawTextureData(raw);
    EXPECT_EQ(other.GetPixel(0, 0), k.readBack);
    // One byte short is enough to be refused.
    EXPECT_THROW(other.LoadRawTextureData(std::vector<uint8_t>(raw.size() - 1)), System::ArgumentException);
  }
  EXPECT_THROW(Texture2D(2, 2, TextureFormat::DXT5, false), System::ArgumentException);
}

TEST(TextureTest, SidesOutsideTheLimitsAndBlocksOutsideTheTextureAreErrors) {
  // A side must be at least 1 and at most 16384; each bound is broken on one axis at a time.
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {16385, 1}, {1, 16385}})
    EXPECT_THROW(Texture2D(w, h), System::ArgumentException) << w << " x " << h;
  Texture2D t(4, 4, TextureFormat::RGBA32, true);
  EXPECT_THROW(t.Resize(0, 4), System::ArgumentException);
  // The refused resize must not have touched the size.
  EXPECT_EQ(t.width(), 4);
  // The block starts inside the texture but ends at 5 on a side of 4.
  EXPECT_THROW(t.GetPixels(3, 3, 2, 2), System::ArgumentException);
  EXPECT_THROW(t.GetPixels(-1, 0, 1, 1), System::ArgumentException);
  EXPECT_THROW(t.SetPixels(0, 0, 2, 2, std::vector<Color>(3)), System::ArgumentException);
  EXPECT_THROW(t.SetPixels(std::vector<Color>(15)), System::ArgumentException);
  EXPECT_THROW(t.GetPixels(3), System::ArgumentException);  // mips 4, 2, 1
  EXPECT_NO_THROW(t.GetPixels(2));
  EXPECT_THROW(t.SetPixels(std::vector<Color>(1), 5), System::ArgumentException);
  // Coordinates outside the texture repeat by default and clamp when asked.
  t.SetPixel(0, 0, Color(1, 0, 0, 1));
  // 4 and 8 are whole multiples of the side, so both wrap to 0.
  EXPECT_EQ(t.GetPixel(4, 8), Color(1, 0, 0, 1));
  t.set_wrapMode(TextureWrapMode::Clamp);
  // Clamping takes -5 to 0, the red pixel; repeating would have taken it to 3, which was not set.
  EXPECT_EQ(t.GetPixel(-5, -5), Color(1, 0, 0, 1));
  // Not readable once Apply lets the pixels go.
  t.Apply(false, true);
  EXPECT_FALSE(t.isReadable());
  EXPECT_THROW(t.GetPixel(0, 0), System::InvalidOperationException);
}

TEST(TextureTest, ApplyBuildsMipsAndBilinearReadsBlendNeighbours) {
  Texture2D t(4, 2, TextureFormat::RGBAFloat, true);
  // The levels are 4 x 2, 2 x 1 and 1 x 1; the short side stops at 1.
  EXPECT_EQ(t.mipmapCount(), 3);
  t.SetPixels(std::vector<Color>{Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 1, 1),
                                 Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 1, 1)});
  t.Apply();
  // Each 2 x 2 block of the base holds one colour, so level 1 is pure red and blue, and the blend
  // first appears in level 2.
  EXPECT_EQ(t.GetPixels(1), (std::vector<Color>{Color(1, 0, 0, 1), Color(0, 0, 1, 1)}));
  EXPECT_EQ(t.GetPixels(2), (std::vector<Color>{Color(0.5f, 0, 0.5f, 1)}));
  t.set_wrapMode(TextureWrapMode::Clamp);
  // Halfway between the pixel centres of columns 1 and 2.
  EXPECT_EQ(t.GetPixelBilinear(0.5f, 0.5f), Color(0.5f, 0, 0.5f, 1));
  // u = 0 lies at 0 x 4 - 0.5 = -0.5 in pixel centres. Clamping makes column 0 serve for both
  // neighbours, so the result is plain red.
  EXPECT_EQ(t.GetPixelBilinear(0.0f, 0.5f), Color(1, 0, 0, 1));
  t.set_wrapMode(TextureWrapMode::Repeat);
  // At u = 0 the left edge blends with the right edge's colour.
  EXPECT_EQ(t.GetPixelBilinear(0.0f, 0.5f), Color(0.5f, 0, 0.5f, 1));
}

TEST(TextureTest, PackTexturesPlacesEachWithoutOverlapAndCopiesItsPixels) {
  std::vector<System::Ref<Texture2D>> parts;
  const Color colors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  const int sizes[] = {4, 8, 2};
  for (int i = 0; i < 3; ++i) {
    System::Ref<Texture2D> t(new Texture2D(sizes[i], sizes[i], TextureFormat::RGBA32, false));
    t->SetPixels(std::vector<Color>(static_cast<size_t>(sizes[i] * sizes[i]), colors[i]));
    parts.push_back(t);
  }
  Texture2D atlas(1, 1, TextureFormat::RGBA32, false);
  // The atlas starts at 1 x 1 and is resized by the packing, with a padding of 1 and a side limit
  // of 64.
  std::vector<Rect> rects = atlas.PackTextures(parts, 1, 64);
  ASSERT_EQ(rects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Rect& r = rects[static_cast<size_t>(i)];
    // The rectangles are fractions of the atlas, so multiplying by its width gives back the source
    // size and shows that nothing was shrunk.
    EXPECT_FLOAT_EQ(r.width * static_cast<float>(atlas.width()), static_cast<float>(sizes[i]));
    // The centre is surrounded by pixels of the same colour, so the bilinear read returns that
    // colour exactly.
    EXPECT_EQ(atlas.GetPixelBilinear(r.x + r.width / 2, r.y + r.height / 2), colors[i]);
    for (int j = 0; j < i; ++j) EXPECT_FALSE(r.Overlaps(rects[static_cast<size_t>(j)])) << i << " and " << j;
  }
  // Too large for the limit: shrunk to fit.
  std::vector<Rect> shrunk = atlas.PackTextures(parts, 0, 8);
  // The sources cover 16 + 64 + 4 = 84 pixels and an 8 x 8 atlas has 64, so they cannot fit at
  // full size.
  EXPECT_LE(atlas.width(), 8);
  EXPECT_LE(atlas.height(), 8);
  EXPECT_EQ(shrunk.size(), 3u);
  std::vector<System::Ref<Texture2D>> withNull = {parts[0], nullptr};
  EXPECT_THROW(atlas.PackTextures(withNull, 0), System::ArgumentNullException);
}

// A PNG read by libpng itself, top row first.
std::vector<uint8_t> DecodeTopDown(const std::vector<uint8_t>& png, png_uint_32& w, png_uint_32& h) {
  png_image image;
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGBA;
  // The buffer size depends on the chosen format, so the format has to be set before this line.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows follow one another without gaps, in the image's own order, top
  // first.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  w = image.width;
  h = image.height;
  return pixels;
}

TEST(TextureTest, PngEncodesTopRowFirstAndRoundTrips) {
  Texture2D t(3, 2, TextureFormat::RGBA32, false);
  t.SetPixels(std::vector<Color>{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                                 Color(1, 1, 1, 1), Color(0, 0, 0, 1), Color(1, 1, 0, 0.5f)});
  std::vector<uint8_t> png = t.EncodeToPNG();
  png_uint_32 w = 0, h = 0;
  std::vector<uint8_t> topDown = DecodeTopDown(png, w, h);
  ASSERT_EQ(w, 3u);
  ASSERT_EQ(h, 2u);
  // Row y = 1 of the texture is the image's first row.
  EXPECT_EQ(std::vector<uint8_t>(topDown.begin(), topDown.begin() + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  // The size of 1 x 1 is only a start: loading takes the size from the image.
  Texture2D back(1, 1, TextureFormat::RGBA32, false);
  back.LoadImage(png);
  EXPECT_EQ(back.width(), 3);
  // Comparing bytes avoids float rounding, as the alpha of 0.5 is already stored as 128 in both
  // textures.
  EXPECT_EQ(back.GetPixels32(), t.GetPixels32());

  Texture2D rgb(2, 1, TextureFormat::RGB24, false);
  // The second pixel is used so that a wrong number of bytes per pixel would show.
  rgb.SetPixel(1, 0, Color(0, 1, 0, 1));
  Texture2D rgbBack(1, 1, TextureFormat::RGB24, false);
  rgbBack.LoadImage(rgb.EncodeToPNG());
  EXPECT_EQ(rgbBack.GetPixel(1, 0), Color(0, 1, 0, 1));
}

// Sets the IHDR width of a PNG and mends the chunk's checksum.
std::vector<uint8_t> WithWidth(std::vector<uint8_t> png, uint32_t width) {
  // This is the offset of the chunk's type. The four type bytes come first, then the width as the
  // first four data bytes, highest byte first.
  const size_t ihdr = 8 + 4;  // signature, chunk length
  png[ihdr + 4] = static_cast<uint8_t>(width >> 24);
  png[ihdr + 5] = static_cast<uint8_t>(width >> 16);
  png[ihdr + 6] = static_cast<uint8_t>(width >> 8);
  png[ihdr + 7] = static_cast<uint8_t>(width);
  // A PNG checksum covers the type and the 13 data bytes but not the length, and is stored right
  // after them, 17 bytes from the type. Without mending it, the file would fail on the checksum
  // and the width would never be tested.
  uLong crc = crc32(0, png.data() + ihdr, 4 + 13);
  for (int i = 0; i < 4; ++i) png[ihdr + 17 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(TextureTest, CorruptPngIsAnErrorAndLeavesTheTextureAsItWas) {
  Texture2D source(2, 2, TextureFormat::RGBA32, false);
  std::vector<uint8_t> good = source.EncodeToPNG();
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> flipped = good;
  // Inverting one byte in the middle keeps the length right, so the damage has to be noticed in
  // the content.
  flipped[good.size() / 2] ^= 0xff;
  // The last two have a valid checksum but a width above the limit of 16384, and a width of zero.
  const std::vector<uint8_t> bad[] = {
      {}, {1, 2, 3, 4}, truncated, flipped, WithWidth(good, 20000), WithWidth(good, 0),
  };
  for (const auto& data : bad) {
    // The 5 x 3 size differs from the source's 2 x 2, so a resize made before the failure would be
    // seen, and the red pixel shows whether the contents were kept.
    Texture2D t(5, 3, TextureFormat::RGBA32, false);
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    EXPECT_THROW(t.LoadImage(data), System::ArgumentException) << data.size() << " bytes";
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
  }
}

TEST(TextureTest, NativePointersAreStablePerTextureIdsAndTheBuiltInsAreFourByFour) {
  Texture2D a(1, 1), b(1, 1);
  EXPECT_EQ(a.GetNativeTexturePtr(), a.GetNativeTexturePtr());
  // Both textures are alive at once and otherwise alike, so a difference can come only from their
  // identity.
  EXPECT_NE(a.GetNativeTexturePtr(), b.GetNativeTexturePtr());
  EXPECT_EQ(a.GetNativeTexturePtr().ToString(), std::to_string(a.GetNativeTexturePtr().value));
  EXPECT_EQ(Texture2D::whiteTexture()->width(), 4);
  EXPECT_EQ(Texture2D::whiteTexture()->GetPixel(3, 3), Color(1, 1, 1, 1));
  EXPECT_EQ(Texture2D::blackTexture()->GetPixel(0, 0), Color(0, 0, 0, 1));
  // Other textures, such as the two above, count towards the total, so only the difference is
  // checked.
  uint64_t before = Texture::totalTextureMemory();
  {
    Texture2D big(64, 64, TextureFormat::RGBA32, false);
    // Without mips the cost is exactly 64 x 64 pixels of 4 bytes, 16384 in all; leaving the block
    // destroys the texture and must take the same amount off again.
    EXPECT_EQ(Texture::totalTextureMemory(), before + 64 * 64 * 4);
  }
  EXPECT_EQ(Texture::totalTextureMemory(), before);
}

}  // namespace
