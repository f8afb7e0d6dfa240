// The asset catalogue: the live format's parse and its bad input, the lookups, and the earlier format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "resources/AssetManagerDataFactory.h"

namespace {

using Quick::AssetManagerDataFactory;
using Quick::CatalogueParse;
using Quick::CataloguePack;
using Quick::CatalogueWriter;

// Each entry holds a pack name, its assets with their types, and the packs it depends on. "coin"
// exists under two types to exercise the lookup by name and type, "shared" has no dependencies,
// and "fonts" is depended on without an entry of its own.
const std::vector<CataloguePack> kPacks = {
    {"ui", {{"assets/ui/coin.png", "Sprite"}, {"assets/ui/coin.mat", "Material"}, {"assets/ui/frame.png", "Sprite"}},
     {"shared", "fonts"}},
    {"shared", {{"assets/shared/bg.png", "Sprite"}}, {}},
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(AssetCatalogue, ParsesRecordsAndBothNameTables) {
  CatalogueParse p = AssetManagerDataFactory::Parse(AssetManagerDataFactory::Write(kPacks));
  // The streamed message is evaluated on failure alone, so `error` is not dereferenced while it is
  // empty.
  ASSERT_FALSE(p.error) << *p.error;
  ASSERT_TRUE(p.records);
  EXPECT_EQ(p.records->paths(), (std::vector<std::string>{"assets/ui/coin.png", "assets/ui/coin.mat",
                                                         "assets/ui/frame.png", "assets/shared/bg.png"}));
  auto coin = p.records->Find("assets/ui/coin.png");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->assetBundle, "ui");
  EXPECT_EQ(coin->assetBundleDep, (std::vector<std::string>{"shared", "fonts"}));
  // One record for all assets of a pack record; none for a record without dependencies.
  EXPECT_EQ(coin.get(), p.records->Find("assets/ui/frame.png").get());
  EXPECT_FALSE(p.records->Find("assets/shared/bg.png")->assetBundleDep);
  // The name key is the file name without folder and extension. One name may cover several types,
  // hence the second level.
  EXPECT_EQ(p.byName["coin"]["Sprite"], "assets/ui/coin.png");
  EXPECT_EQ(p.byName["coin"]["Material"], "assets/ui/coin.mat");
  EXPECT_EQ(p.byPath["assets/shared/bg.png"], "bg");
}

TEST(AssetCatalogue, CountsBelowOneMeanNone) {
  // Negative counts are read as zero and not as an error, down to the smallest 32-bit value.
  for (int32_t count : {0, -1, INT32_MIN}) {
    CatalogueWriter w;
    w.Int32(count);
    CatalogueParse p = AssetManagerDataFactory::Parse(w.bytes());
    ASSERT_TRUE(p.records) << count;
    EXPECT_EQ(p.records->size(), 0u);
    // Asset and dependency counts alike.
    CatalogueWriter r;
    r.Int32(1);
    r.String("empty");
    r.Int32(count);
    // This second count is for the dependencies. A pack without assets leaves no record behind, so
    // the table stays empty.
    r.Int32(count);
    p = AssetManagerDataFactory::Parse(r.bytes());
    ASSERT_TRUE(p.records) << count;
    EXPECT_EQ(p.records->size(), 0u);
  }
}

TEST(AssetCatalogue, PathTwiceEndsTheParseKeepingTheNameTablesReadSoFar) {
  std::vector<CataloguePack> packs = {{"a", {{"x/one.png", "Sprite"}}, {}},
                                      {"b", {{"x/two.png", "Sprite"}, {"x/one.png", "Sprite"}}, {}},
                                      {"c", {{"x/three.png", "Sprite"}}, {}}};
  // "x/one.png" comes up again as the second asset of pack "b". By then "two" is in the name
  // table; pack "c" is never reached, so "three" is not.
  CatalogueParse p = AssetManagerDataFactory::Parse(AssetManagerDataFactory::Write(packs));
  ASSERT_TRUE(p.error);
  EXPECT_NE(p.error->find("x/one.png"), std::string::npos);
  EXPECT_FALSE(p.records);
  EXPECT_TRUE(p.byName.contains("two"));
  EXPECT_FALSE(p.byName.contains("three"));
}

TEST(AssetCatalogue, EveryCutOfAFileFailsInsideTheBytes) {
  std::vector<uint8_t> whole = AssetManagerDataFactory::Write(kPacks);
  // Each proper prefix, the empty one included, must fail: the format has no optional tail that
  // could be cut off unnoticed. The offset check shows that the reader never reports a position
  // beyond the bytes it was given.
  for (size_t n = 0; n < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    CatalogueParse p = AssetManagerDataFactory::Parse(cut);
    EXPECT_TRUE(p.error) << n;
    EXPECT_FALSE(p.records) << n;
    EXPECT_LE(p.errorOffset, n);
  }
}

TEST(AssetCatalogue, MalformedInputTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Puts a pack count of 1, low byte first, before the given bytes, so they are read as the length
  // of the first pack's name.
  auto withString = [](std::vector<uint8_t> lengthBytes) {
    std::vector<uint8_t> b = Bytes({1, 0, 0, 0});
    b.insert(b.end(), lengthBytes.begin(), lengthBytes.end());
    return b;
  };
  // A string length takes seven bits per byte, lowest first, and the top bit says that another
  // byte follows. The fifth byte has room for four bits: 0x0f there sets all 32 bits and gives -1,
  // while 0x1f needs a 33rd bit. 0x7f announces 127 bytes where two follow, and 0x80 promises a
  // length byte that does not come.
  const Case cases[] = {
      {"empty file", {}, "empty"},
      {"huge bundle count", Bytes({0xff, 0xff, 0xff, 0x7f, 1, 'a', 0xff, 0xff, 0xff, 0x7f}), "ends"},
      {"six-byte length", withString(Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})), "more than 5"},
      {"length beyond 32 bits", withString(Bytes({0xff, 0xff, 0xff, 0xff, 0x1f})), "32-bit"},
      {"negative length", withString(Bytes({0xff, 0xff, 0xff, 0xff, 0x0f})), "negative"},
      {"length past the end", withString(Bytes({0x7f, 'a', 'b'})), "inside a string"},
      {"cut length", withString(Bytes({0x80})), "inside a string length"},
  };
  for (const Case& c : cases) {
    CatalogueParse p = AssetManagerDataFactory::Parse(c.bytes);
    ASSERT_TRUE(p.error) << c.what;
    EXPECT_NE(p.error->find(c.reason), std::string::npos) << c.what << ": " << *p.error;
    EXPECT_FALSE(p.records) << c.what;
  }
}

TEST(AssetCatalogue, BadUtf8ReadsAsReplacementAndTrailingBytesAreIgnored) {
  CatalogueWriter w;
  w.Int32(1);
  w.String("p\xff");
  w.Int32(1);
  // 0xc3 opens a two-byte sequence, but "(" cannot continue it. The single bad byte becomes
  // U+FFFD, written EF BF BD in UTF-8, and "(" is kept.
  w.String("dir/\xc3(x.png");
  w.String("Sprite");
  w.Int32(0);
  // Stands after the last announced record, where the parser has no reason to read on.
  w.RawBytes(Bytes({0xde, 0xad, 0xbe, 0xef, 0x80}));
  CatalogueParse p = AssetManagerDataFactory::Parse(w.bytes());
  ASSERT_FALSE(p.error) << *p.error;
  ASSERT_TRUE(p.records);
  EXPECT_EQ(p.records->Find("dir/\xef\xbf\xbd(x.png")->assetBundle, "p\xef\xbf\xbd");
}

TEST(AssetCatalogue, LookupsLowerCaseNamesButNotPathsAndLogMisses) {
  HalvaneEngine::LogCapture log;
  std::vector<CataloguePack> packs = {{"ui", {{"ui/coin.png", "Sprite"}, {"UI/Big.png", "Sprite"}}, {}}};
  // Called for its side effect: it fills the static name tables that the lookups below read.
  AssetManagerDataFactory::GetData2(AssetManagerDataFactory::Write(packs));
  EXPECT_EQ(AssetManagerDataFactory::GetAssetPath("COIN", "Sprite"), "ui/coin.png");
  EXPECT_EQ(AssetManagerDataFactory::GetAssetNameByPath("UI/Big.png"), "Big");
  EXPECT_TRUE(log.Texts().empty());
  // The lookup lower-cases the request to "big", while the table holds "Big" as the file spelled
  // it. An asset with capitals in its file name therefore cannot be found by name, though its
  // exact path still works.
  EXPECT_EQ(AssetManagerDataFactory::GetAssetPath("Big", "Sprite"), "");
  EXPECT_TRUE(log.Contains("Asset not found by name:    big"));
  EXPECT_EQ(AssetManagerDataFactory::GetAssetPath("coin", "Material"), "");
  EXPECT_TRUE(log.Contains("Asset not found by name and type:    coin    Material"));
  EXPECT_EQ(AssetManagerDataFactory::GetAssetNameByPath("ui/COIN.png"), "");
  EXPECT_TRUE(log.Contains("Asset not found by path:    ui/COIN.png"));
  // A failed parse raises and still replaces the name tables.
  EXPECT_THROW(AssetManagerDataFactory::GetData2({}), System::FormatException);
  EXPECT_TRUE(AssetManagerDataFactory::assetsByName().empty());
}

TEST(AssetCatalogue, EarlierFormatRoundTripsThroughBothWriters) {
  // Paths and packs are parallel lists, and dependencies are keyed by path. An empty dependency
  // list reads back as no list at all, as the check on "a/two.png" shows.
  std::vector<uint8_t> bytes = AssetManagerDataFactory::SetData(
      {"a/one.png", "a/two.png"}, {"p1", "p2"}, {{"a/one.png", {"dep"}}, {"a/two.png", {}}});
  Quick::AssetRecordTable table = AssetManagerDataFactory::GetData(bytes);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.Find("a/one.png")->assetBundleDep, std::vector<std::string>{"dep"});
  EXPECT_FALSE(table.Find("a/two.png")->assetBundleDep);
  EXPECT_EQ(AssetManagerDataFactory::SetData(table), bytes);
  // A path without dependencies entry, a duplicate path and a cut file are refused.
  EXPECT_THROW(AssetManagerDataFactory::SetData({"x"}, {"p"}, {}), System::KeyNotFoundException);
  // The writer lets a repeated path through; it is the reader that refuses it.
  std::vector<uint8_t> twice =
      AssetManagerDataFactory::SetData({"x", "x"}, {"p", "q"}, {{"x", {}}});
  EXPECT_THROW(AssetManagerDataFactory::GetData(twice), System::FormatException);
  // One missing byte at the end is enough for the reader to refuse the file.
  bytes.pop_back();
  EXPECT_THROW(AssetManagerDataFactory::GetData(bytes), System::FormatException);
}

}  // namespace
