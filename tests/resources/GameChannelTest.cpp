// The channel table: where it is read from, how its cells become GameChannel records, and its failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/system/Exception.h"
#include "resources/CsvLoader.h"
#include "resources/GameChannel.h"

namespace fs = std::filesystem;

namespace {

// Follows a channel table from a CSV file on disk to GameChannel records keyed by name. Tests
// write channel.csv into a temporary package folder or into one channel's persistent folder, then
// call CsvLoader::LoadGameChannel and inspect the records and the captured log. The data paths and
// the Resources state are shared by the whole process, so the fixture points them at its own
// folder and puts them back afterwards. The last tests set values on a GameChannel directly,
// without a table.
class ChannelTable : public ::testing::Test {
protected:
  // The test name and process id keep the folders of different tests and parallel runs apart.
  // Anything left from an earlier run is removed first, and Resources is refreshed only once the
  // new data path is set.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("drune-channel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package/Resources/data");
    fs::create_directories(root / "persistent");
    HalvaneEngine::Application::SetDataPath((root / "package").string());
    HalvaneEngine::Application::SetPersistentDataPath((root / "persistent").string());
    HalvaneEngine::Resources::Refresh();
  }
  // The paths are reset before the refresh, so Resources is no longer pointed at the folder that
  // is then deleted.
  void TearDown() override {
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
    fs::remove_all(root);
  }

  // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream closes at
  // the end of its statement, so the file is complete before Resources is refreshed.
  void Packaged(const std::string& csv) {
    std::ofstream(root / "package/Resources/data/channel.csv", std::ios::binary) << csv;
    HalvaneEngine::Resources::Refresh();
  }
  void Downloaded(const std::string& channel, const std::string& csv) {
    fs::create_directories(root / "persistent" / channel / "data");
    std::ofstream(root / "persistent" / channel / "data/channel.csv", std::ios::binary) << csv;
  }

  fs::path root;
};

TEST_F(ChannelTable, RowsBecomeRecordsByName) {
  // The rows differ on purpose: ch1 has a column the record does not know, ch2 has text where
  // numbers belong and an empty languages cell, and dev stops after three cells.
  Packaged(
      "name,source,mode,languages,useTovaMerle,extra\r\n"
      "ch1,3,PRODUCTION_CN,en;zh;,1,ignored\r\n"
      "ch2,abc,PRODUCTION,,x\r\n"
      "dev,121,DEV\r\n");
  HalvaneEngine::LogCapture log;
  auto table = CsvLoader::LoadGameChannel("ch1");
  // None of these oddities is logged as an error.
  EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Texts()[0] : "");
  ASSERT_EQ(table.size(), 3u);

  const GameChannel& ch1 = *table.at("ch1");
  EXPECT_EQ(ch1.name, "ch1");
  EXPECT_EQ(static_cast<int32_t>(ch1.source), 3);
  EXPECT_EQ(ch1.useTovaMerle, 1);
  // The separator at the end of "en;zh;" yields a third, empty entry.
  EXPECT_EQ(ch1.languages, (std::vector<std::string>{"en", "zh", ""}));
  EXPECT_TRUE(ch1.isProduction());
  EXPECT_TRUE(ch1.isCN());

  const GameChannel& ch2 = *table.at("ch2");
  // Text that is no number becomes 0: "abc" for source, and "x" for useTovaMerle.
  EXPECT_EQ(static_cast<int32_t>(ch2.source), 0);
  EXPECT_EQ(ch2.useTovaMerle, 0);
  // An empty cell gives an empty list, not a list with one empty string.
  EXPECT_TRUE(ch2.languages.empty());
  EXPECT_TRUE(ch2.isProduction());
  EXPECT_FALSE(ch2.isCN());

  const GameChannel& dev = *table.at("dev");
  EXPECT_EQ(dev.source, GameChannel::Source::DRUNE_STORE);
  EXPECT_FALSE(dev.isProduction());
  EXPECT_FALSE(dev.isCN());
}

TEST_F(ChannelTable, DownloadedTableWinsOverThePackagedOne) {
  Packaged("name,source\nstore,1\n");
  Downloaded("store", "name,source\nother,117\n");
  auto table = CsvLoader::LoadGameChannel("store");
  // The downloaded table replaces the packaged one as a whole; rows are not merged, so "store" is
  // gone.
  EXPECT_EQ(table.count("store"), 0u);
  ASSERT_EQ(table.count("other"), 1u);
  EXPECT_EQ(table.at("other")->source, GameChannel::Source::KESTROW_STORE);
  // Another channel's folder holds nothing, so that channel reads the packaged table.
  EXPECT_EQ(CsvLoader::LoadGameChannel("ch9").count("store"), 1u);
}

TEST_F(ChannelTable, NoTableIsEmpty) {
  HalvaneEngine::LogCapture log;
  EXPECT_TRUE(CsvLoader::LoadGameChannel("ch1").empty());
  EXPECT_TRUE(log.Contains("dataGrid is empty!"));
  // A table found nowhere reads as empty text, not as an exception.
  EXPECT_EQ(CsvLoader::ReadTextFromDataPath("ch1", "channel.csv"), "");
}

TEST_F(ChannelTable, DuplicateOrMissingNamesFailTheLoad) {
  Packaged("name,source\nch1,1\nch1,2\n");
  EXPECT_THROW(CsvLoader::LoadGameChannel("ch1"), System::ArgumentException);
  // Here name is the second column, so the row "2" has no name cell at all and fails as a null
  // key, while the repeated ch1 above fails as a duplicate.
  Packaged("source,name\n1,ch1\n2\n");
  EXPECT_THROW(CsvLoader::LoadGameChannel("ch1"), System::ArgumentNullException);
}

TEST_F(ChannelTable, CellThePropertyCannotTakeIsReportedAndLeftUnset) {
  Packaged("name,addition,isCN\nch1,x,1\n");
  HalvaneEngine::LogCapture log;
  auto table = CsvLoader::LoadGameChannel("ch1");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_TRUE(table.at("ch1")->addition.empty());
  // One line for each refused cell: the failure on addition stops neither the next cell nor the
  // record from entering the table.
  ASSERT_EQ(log.Count(), 2u);
  EXPECT_TRUE(log.Contains("CModel(GameChannel) SetValueForKey(addition = x) got exception: ArgumentException: "
                           "Object of type 'System.String' cannot be converted to type "
                           "'System.Collections.Generic.Dictionary`2[System.String,System.String]'."));
  EXPECT_TRUE(log.Contains("CModel(GameChannel) SetValueForKey(isCN = 1) got exception: ArgumentException: "
                           "Property set method not found."));
}

TEST(GameChannel, LanguagesFromNonTextAreEmpty) {
  auto channel = System::MakeRef<GameChannel>();
  channel->SetValueForKey("languages", System::Any("a;b"));
  EXPECT_EQ(channel->languages, (std::vector<std::string>{"a", "b"}));
  // A value that is not text empties the list; the earlier "a" and "b" are not kept.
  channel->SetValueForKey("languages", System::Any(5));
  EXPECT_TRUE(channel->languages.empty());
  channel->SetValueForKey("source", System::Any(GameChannel::Source::OBRIN));
  EXPECT_EQ(channel->source, GameChannel::Source::OBRIN);
  // The plus sign joins a nested type to its outer type, as in .NET type names.
  EXPECT_EQ(System::TypeOf<GameChannel::Source>()->FullName(), "GameChannel+Source");
}

TEST(GameChannel, PreparePackageLogsTheName) {
  auto channel = System::MakeRef<GameChannel>();
  channel->name = "store";
  HalvaneEngine::LogCapture log;
  channel->PreparePackage();
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Log);
  EXPECT_NE(log.Texts()[0].find("]: PreparePackage:    store"), std::string::npos);
}

}  // namespace
