// Gzip round trips, byte-order marks and broken streams; saving bytes and textures; listings and folder copies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/FileUtilsPNG.h"
#include "app/GZipHelper.h"
#include "app/Utils.h"
#include "host/util/FileUtils.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "tests/support/SanitizerBuild.h"

namespace AppTest {
namespace {

namespace fs = std::filesystem;
using Quick::GZipHelper;
using Quick::GZipUtils;
using Bytes = std::vector<uint8_t>;

// Round trips, damaged gzip streams and memory peaks are checked first, with this helper turning
// literals into the byte vectors GZipHelper takes. GZipUtils is exercised beside it as the base64
// text form of the same streams. The file tests then build a small tree under a per-test temporary
// root, run Quick's file helpers on it, and read the results back from disk instead of relying on
// what the calls report. The Java registry and the unpacking cap are process-wide, so the tests
// that change them set them again before they end.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Four shapes of input go through both forms: empty, short, long and repetitive, and one with a
// zero byte. The last is built with an explicit length of 3, because a plain literal would stop at
// its leading zero.
TEST(GZipTest, RoundTripsAtTheBestLevel) {
  for (const std::string& text : {std::string(), std::string("hello"), std::string(50000, 'x'), std::string("\0\1\2", 3)}) {
    Bytes zipped = GZipHelper::CompressBuffer(B(text));
    // A gzip member has a 10-byte header and an 8-byte trailer, so even an empty text gives at
    // least 18 bytes. The assertion also guards the indexing below.
    ASSERT_GE(zipped.size(), 18u);
    EXPECT_EQ(zipped[0], 0x1F);
    EXPECT_EQ(zipped[1], 0x8B);
    EXPECT_EQ(zipped[8], 2) << "the header's flag of the best compression";
    EXPECT_EQ(GZipHelper::UncompressBuffer(zipped), B(text));
    EXPECT_EQ(GZipUtils::DecompressString(GZipUtils::CompressString(text)), text);
  }
  // The empty text is a valid empty stream, and its base64 decodes back to the empty text.
  std::string empty = GZipUtils::CompressString(std::string());
  // Base64 maps three bytes to four characters, so the constant gzip start 1F 8B 08 (magic and
  // deflate method) comes out as this prefix whatever the text is.
  EXPECT_EQ(empty.rfind("H4sI", 0), 0u);
  EXPECT_EQ(GZipUtils::DecompressString(empty), "");
  // Members one after another read as one text, as gunzip reads them.
  Bytes two = GZipHelper::CompressString("ab");
  Bytes more = GZipHelper::CompressString("cd");
  // Both members keep their own header and trailer, so the reader has to start again after the
  // first trailer instead of stopping at "ab".
  two.insert(two.end(), more.begin(), more.end());
  EXPECT_EQ(GZipHelper::UncompressString(two), "abcd");
}

// The byte form treats a leading mark as a statement of encoding and consumes it, while the base64
// form returns the characters as they were compressed.
TEST(GZipTest, ByteOrderMarksFollowTheirTwoRules) {
  const std::string bom = "\xEF\xBB\xBF";
  Bytes utf8 = GZipHelper::CompressString(bom + "é");
  EXPECT_EQ(GZipHelper::UncompressString(utf8), "é") << "the reader drops the mark";
  // FF FE is the little-endian mark, so the pair 'h', 0 reads as the one character U+0068. Decoded
  // as UTF-8 the zero bytes would stay in the text.
  Bytes utf16 = GZipHelper::CompressBuffer(Bytes{0xFF, 0xFE, 'h', 0, 'i', 0});
  EXPECT_EQ(GZipHelper::UncompressString(utf16), "hi") << "a UTF-16 mark selects UTF-16";
  std::string kept = GZipUtils::DecompressString(GZipUtils::CompressString(bom + "x"));
  EXPECT_EQ(kept, bom + "x") << "the base64 form keeps the mark as a character";
}

// One good stream is damaged in three independent ways, and unrelated text is added as a fourth
// case. All must end in the same exception, so a caller needs a single handler for bad data.
TEST(GZipTest, BrokenInputIsAnErrorNotData) {
  Bytes good = GZipHelper::CompressString("some text to break");
  // Half the stream loses the whole trailer and part of the data before it, so the reader runs out
  // of input before the end of the member.
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes corrupt = good;
  // The last eight bytes are the CRC-32 followed by the length, four bytes apiece, so size - 6 is
  // the third byte of the CRC. Flipping all its bits guarantees a mismatch while the compressed
  // data stays readable.
  corrupt[good.size() - 6] ^= 0xFF;  // the checksum
  Bytes header = good;
  header[0] = 0;
  for (const Bytes& bad : {truncated, corrupt, header, B("plain text")}) {
    EXPECT_THROW(GZipHelper::UncompressBuffer(bad), Quick::InvalidDataException);
  }
  // No bytes at all count as no data, not as a truncated stream, so this returns normally.
  EXPECT_TRUE(GZipHelper::UncompressBuffer(Bytes{}).empty());
  // The space and the exclamation mark are outside the base64 alphabet, so this fails before there
  // is a gzip stream to judge, and with a different exception type.
  EXPECT_THROW(GZipUtils::DecompressString("not base64!"), System::FormatException);
  EXPECT_THROW(GZipUtils::Decompress(std::nullopt), System::ArgumentNullException);
}

// Gives a test its own empty directory. The process id and the test name in the path keep parallel
// runs apart.
class FileTree : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("drune-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run can leave a directory of the same name behind, and its files would show up in
    // the listings.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(root, ec);
  }
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on hand for
    // whatever reads the file next.
    std::ofstream(p, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so callers compare with non-empty
  // content to prove that it exists.
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root;
};

TEST_F(FileTree, SaveFileWritesExactlyTheBytesAndChecksItsArguments) {
  // All 256 byte values are present, so any newline translation or stop at a zero byte would
  // change the file.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  Quick::FileUtils::SaveFile(all, root.string(), "all.bin");
  EXPECT_EQ(Read(root / "all.bin"), std::string(all.begin(), all.end()));
  Quick::FileUtils::SaveFile(B("short"), root.string(), "all.bin");
  EXPECT_EQ(Read(root / "all.bin"), "short") << "replaced, not appended";
  EXPECT_THROW(Quick::FileUtils::SaveFile(std::nullopt, root.string(), "x"), System::ArgumentNullException);
  EXPECT_THROW(Quick::FileUtils::SaveFile(all, std::string(), "x"), System::ArgumentNullException);
  EXPECT_THROW(Quick::FileUtils::SaveFile(all, root.string(), std::nullopt), System::ArgumentNullException);
  // The target directory has to exist already: SaveFile reports a missing one instead of creating
  // it.
  EXPECT_THROW(Quick::FileUtils::SaveFile(all, (root / "missing").string(), "x"), System::DirectoryNotFoundException);
}

TEST_F(FileTree, SavePngEncodesTheTexture) {
  auto texture = System::MakeRef<HalvaneEngine::Texture2D>(2, 3);
  // The marked pixel is the far corner of a 2 by 3 image, so a flip on either axis during encoding
  // or decoding would move it away from (1, 2).
  texture->SetPixel(1, 2, HalvaneEngine::Color(1, 0, 0, 1));
  Quick::FileUtilsPNG::SavePNG(texture.get(), root.string(), "shot.png");
  std::string png = Read(root / "shot.png");
  ASSERT_GT(png.size(), 8u);
  // The 8-byte PNG signature has these letters at offsets 1 to 3, after a non-text first byte.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Starting at 1 by 1 shows that LoadImage takes the size from the file.
  auto back = System::MakeRef<HalvaneEngine::Texture2D>(1, 1);
  back->LoadImage(Bytes(png.begin(), png.end()));
  EXPECT_EQ(back->width(), 2);
  EXPECT_EQ(back->GetPixel(1, 2), HalvaneEngine::Color(1, 0, 0, 1));
  EXPECT_THROW(Quick::FileUtilsPNG::SavePNG(nullptr, root.string(), "x.png"), System::ArgumentNullException);
  EXPECT_THROW(Quick::FileUtilsPNG::SavePNG(texture.get(), root.string(), ""), System::ArgumentNullException);
}

TEST_F(FileTree, ListingsAndCopiesOnATemporaryTree) {
  Write(root / "src/a.png", "a");
  Write(root / "src/b.txt", "b");
  Write(root / "src/sub/c.png", "c");
  Write(root / "src/sub/d.PNG", "d");
  // Without recursion "*" yields the two files directly in src; the sub directory itself is not
  // listed. The comparison also fixes the order of the result.
  auto flat = Quick::FileUtils::FileList((root / "src").string(), false, std::string("*"));
  EXPECT_EQ(flat, (std::vector<std::string>{(root / "src/a.png").string(), (root / "src/b.txt").string()}));
  auto pngs = Quick::FileUtils::FileList((root / "src").string(), true, std::string(".png"));
  EXPECT_EQ(pngs, (std::vector<std::string>{(root / "src/a.png").string(), (root / "src/sub/c.png").string()}))
      << "the suffix as given, case included";
  // A missing directory gives an empty list, not an exception.
  EXPECT_TRUE(Quick::FileUtils::FileList((root / "none").string(), true, std::string("*")).empty());

  Write(root / "dst/old.txt", "old");
  Quick::FileUtils::CopyAndReplaceDirectory((root / "src").string(), (root / "dst").string());
  EXPECT_FALSE(fs::exists(root / "dst/old.txt")) << "nothing of the old destination stays";
  EXPECT_EQ(Read(root / "dst/sub/c.png"), "c");
  Write(root / "more/b.txt", "new b");
  // Unlike the replacing copy above, this one merges: b.txt is overwritten, while a.png, absent
  // from the source, stays.
  Quick::FileUtils::CopyFiles((root / "more").string(), (root / "dst").string());
  EXPECT_EQ(Read(root / "dst/b.txt"), "new b");
  EXPECT_EQ(Read(root / "dst/a.png"), "a");
}

TEST(AndroidApiLevel, ComesFromTheJavaBridge) {
  HalvaneEngine::JniRegistry::Reset();
  EXPECT_EQ(Quick::FileUtils::AndroidAPILevel(), HalvaneEngine::JniRegistry::kDefaultApiLevel);
  HalvaneEngine::JniRegistry::DefineClass(HalvaneEngine::JniRegistry::kBuildVersionClass)
      .StaticField("SDK_INT", System::Any(int32_t{17}));
  // The level was already read once above, so this second answer shows that it is not cached
  // between calls.
  EXPECT_EQ(Quick::FileUtils::AndroidAPILevel(), 17);
  HalvaneEngine::JniRegistry::Reset();
}


// The peak resident size since the mark was cleared (/proc/self/clear_refs), from /proc/self/status.
size_t PeakResidentBytesSince(bool clear) {
  // Writing 5 makes the kernel lower the high-water mark to the current resident size. The
  // temporary stream closes here, so the reset takes effect before the status is read.
  if (clear) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is six characters long; stoull skips the padding after it and stops at the unit. A
    // value of 2048 kB thus returns 2048 * 1024 = 2097152 bytes.
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<size_t>(std::stoull(line.substr(6))) * 1024;
  }
  return 0;
}

// Unpacking a text near the cap holds little more than the text itself: the decoded bytes, the inflated bytes
// and the text are not all alive at once, and the result is not copied as it grows. A trailer that understates
// the size (refused once the whole stream is read) costs the growth of the buffer, never past the cap.
TEST(GZipTest, UnpackingNearTheCapHoldsAboutTheTextOnce) {
  if (TestSupport::kThreadSanitizer) GTEST_SKIP() << "the thread sanitizer's shadow grows with every byte touched";
  constexpr size_t kMiB = 1024 * 1024;
  // The cap leaves 4 MiB above the 60 MiB text, so the valid cases pass while a buffer that
  // doubled freely would go beyond it.
  GZipHelper::SetMaxUncompressedBytes(64 * kMiB);
  const std::string text(60 * kMiB, 'a');
  Bytes zipped = GZipHelper::CompressString(text);
  Bytes understated = zipped;
  // The last four bytes hold the length in little-endian order, so 1, 0, 0, 0 claims a text of one
  // byte. The CRC stays correct, which leaves the length as the sole mismatch.
  understated[understated.size() - 4] = 1;
  understated[understated.size() - 3] = understated[understated.size() - 2] = understated[understated.size() - 1] = 0;
  const std::string base64 = GZipUtils::CompressString(text);
  std::string liarBase64 = Quick::Utils::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(understated.data()), understated.size()));
  // The shadow of the address sanitizer adds an eighth of every block, and its quarantine keeps the blocks freed
  // before (the previous case's result) resident while new ones are taken.
  const double slack = TestSupport::kAddressSanitizer ? 1.2 : 1.0;
  const size_t quarantine = TestSupport::kAddressSanitizer ? 96 * kMiB : 0;
  struct Case {
    const char* what;
    std::function<size_t()> unpack;
    double times;  // of the text's size
  } cases[] = {
      {"DecompressString", [&] { return GZipUtils::DecompressString(base64).size(); }, 1.25},
      {"UncompressString", [&] { return GZipHelper::UncompressString(zipped).size(); }, 1.25},
      {"UncompressBuffer", [&] { return GZipHelper::UncompressBuffer(zipped).size(); }, 1.25},
      {"DecompressString, understated",
       [&] {
         // The throw is checked inside the lambda, and the expected size is returned so that the
         // loop's size comparison holds for this case too.
         EXPECT_THROW(GZipUtils::DecompressString(liarBase64), Quick::InvalidDataException);
         return text.size();
       },
       1.75},
  };
  for (const Case& c : cases) {
    // The mark is cleared right before the call and read right after it, so the difference belongs
    // to this case and not to building the inputs.
    const size_t before = PeakResidentBytesSince(true);
    EXPECT_EQ(c.unpack(), text.size()) << c.what;
    const size_t peak = PeakResidentBytesSince(false);
    // Without sanitizers the limit is 60 * 1.25 + 8 = 83 MiB, well under the 120 MiB that two live
    // copies of the text would need. The understated case gets 60 * 1.75 + 8 = 113 MiB for
    // regrowing its buffer.
    EXPECT_LT(peak - before, static_cast<size_t>(c.times * slack * static_cast<double>(text.size())) + 8 * kMiB + quarantine)
        << c.what << ": " << (peak - before) / kMiB << " MiB above " << before / kMiB << " MiB";
  }
  // The cap outlives the test, so the 64 MiB value must not be left for the tests that follow.
  GZipHelper::SetMaxUncompressedBytes(0);
}

}  // namespace
}  // namespace AppTest
