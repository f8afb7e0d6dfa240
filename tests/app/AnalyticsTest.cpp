// The analytics client: device facts, settings and logger, the wire writer, the event store, and the client
// posting to a collector of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/vazizudi/ClientInfo.h"
#include "app/vazizudi/EventJson.h"
#include "app/vazizudi/Logger.h"
#include "app/vazizudi/PalvoDcs.h"
#include "app/vazizudi/PalvoDcsEventStore.h"
#include "app/vazizudi/Settings.h"
#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "tests/app/AnalyticsFixture.h"

namespace AppTest {
namespace {

namespace fs = std::filesystem;
using HalvaneEngine::Application;
using HalvaneEngine::RuntimePlatform;
using HalvaneEngine::SystemInfo;
using HalvaneEngine::SystemLanguage;
using VazizUDI::ClientInfo;
using VazizUDI::EventMap;
using VazizUDI::Logger;
using VazizUDI::PalvoDcs;
using VazizUDI::PalvoDcsEventStore;
using VazizUDI::StoredEvent;

// Tests the analytics code from its parts up to whole clients: device facts, settings and logger,
// the event text, the event file, then posts to a local peer. The lower groups call the classes
// directly and compare exact strings. The client group writes settings and a stored device id,
// gets the client from Instance, calls StartSDK and ticks frames until the peer's capture route or
// the log shows the result. Cached facts, the one client and the log level are static, so they are
// reset between tests, and between rows where a new run is meant.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders, so a test can place a store file before any store exists. The stream
// is a temporary that closes at the end of its statement, so the text is on disk when the function
// returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Writes a single event through the list writer, so the result carries the array's brackets around
// the object.
std::string One(const EventMap& event) {
  std::vector<StoredEvent> events;
  events.emplace_back(event);
  return VazizUDI::EventJson::Write(events);
}

// ---- Device facts

class ClientInfoTest : public AppFixture {
protected:
  // Both resets are needed: SystemInfo holds the raw values and ClientInfo keeps what it worked
  // out from them.
  void SetUp() override {
    AppFixture::SetUp();
    ClientInfo::Reset();
    SystemInfo::Reset();
  }
  void TearDown() override {
    ClientInfo::Reset();
    SystemInfo::Reset();
    AppFixture::TearDown();
  }
  // Sets the raw values for a new device. Without the ClientInfo reset, facts read for an earlier
  // row would be returned again.
  static void Device(const std::string& model, const std::string& os) {
    ClientInfo::Reset();
    SystemInfo::Values().deviceModel = model;
    SystemInfo::Values().operatingSystem = os;
  }
};

TEST_F(ClientInfoTest, PlatformsMapByTheTable) {
  // The last row casts a number outside the listed platforms to reach the fallback name.
  const std::pair<RuntimePlatform, const char*> rows[] = {
      {RuntimePlatform::Android, "ANDROID"},        {RuntimePlatform::IPhonePlayer, "IOS"},
      {RuntimePlatform::OSXEditor, "MAC_CLIENT"},   {RuntimePlatform::OSXPlayer, "MAC_CLIENT"},
      {RuntimePlatform::WindowsPlayer, "PC_CLIENT"}, {RuntimePlatform::LinuxEditor, "PC_CLIENT"},
      {RuntimePlatform::WebGLPlayer, "WEB"},        {static_cast<RuntimePlatform>(99), "UNKNOWN"},
  };
  for (const auto& [platform, name] : rows) {
    // Drops the kept facts so that the row is worked out from the platform set next.
    ClientInfo::Reset();
    Application::SetPlatform(platform);
    EXPECT_EQ(ClientInfo::Platform(), name) << static_cast<int>(platform);
  }
}

TEST_F(ClientInfoTest, ModelsAndSystemDescriptionsMapByTheTables) {
  struct Row {
    const char* model;
    const char* os;
    const char* brand;
    const char* system;
    const char* version;
  };
  // The version is the first run of digits and dots: "Windows 10  (10.0.0) 64bit" gives 10, and a
  // text without digits gives an empty string, not null. The model takes part in the system's
  // name: an "Android OS" text gives FIREOS for the Kindle model and ANDROID for another. A model
  // missing from the table is its own brand name.
  const Row rows[] = {
      {"Amazon KFTT", "Android OS 9 / API-28", "Kindle Fire HD 7 (2nd Gen)", "FIREOS", "9"},
      {"iPhone10,3", "iOS 13.1.2", "iPhone X", "IOS", "13.1.2"},
      {"iPad8,7", "iPad 14.0", "iPad Pro 12.9 3G", "IOS", "14.0"},
      // The match is exact: another case is no known model.
      {"ipad2,1", "Android OS 10 / API-29", "ipad2,1", "ANDROID", "10"},
      {"Handset Q1", "Windows 10  (10.0.0) 64bit", "Handset Q1", "WINDOWS", "10"},
      {"Handset Q1", "Mac OS X 10.15.7", "Handset Q1", "OSX", "10.15.7"},
      {"Handset Q1", "Linux 5.10 generic", "Handset Q1", "LINUX", "5.10"},
      {"Handset Q1", "Tower 9 system", "Handset Q1", "UNKNOWN", "9"},
      {"Handset Q1", "no digits here", "Handset Q1", "UNKNOWN", ""},
  };
  for (const Row& row : rows) {
    Device(row.model, row.os);
    EXPECT_EQ(ClientInfo::DeviceName(), row.brand) << row.model;
    // The model stays as the device reports it, even where DeviceName gives a product name.
    EXPECT_EQ(ClientInfo::DeviceModel(), row.model);
    EXPECT_EQ(ClientInfo::OperatingSystem(), row.system) << row.os;
    EXPECT_EQ(ClientInfo::OperatingSystemVersion(), row.version) << row.os;
  }
}

TEST_F(ClientInfoTest, LongModelsAreCutTo72Characters) {
  const std::string model(100, 'm');
  Device(model, "Android OS 11");
  // An unknown model stands in for the device name, so the cut has to show in both.
  EXPECT_EQ(ClientInfo::DeviceModel(), model.substr(0, 72));
  EXPECT_EQ(ClientInfo::DeviceName(), model.substr(0, 72));
  // Characters are UTF-16 units: 72 two-byte letters are 144 bytes.
  std::string wide;
  // Each letter is two bytes in UTF-8 but one UTF-16 unit. Of 80 letters (160 bytes) 72 remain,
  // 144 bytes; a cut at 72 bytes would leave only 36.
  for (int i = 0; i < 80; ++i) wide += "\xC3\xA9";
  Device(wide, "Android OS 11");
  EXPECT_EQ(ClientInfo::DeviceModel(), wide.substr(0, 144));
}

TEST_F(ClientInfoTest, LanguagesMapToTwoLettersAndOthersToEnglish) {
  // Plain Chinese has a code of its own, while the simplified and traditional variants take the
  // English fallback, just as Unknown does.
  const std::pair<SystemLanguage, const char*> rows[] = {
      {SystemLanguage::French, "fr"},   {SystemLanguage::Norwegian, "nn"},
      {SystemLanguage::SerboCroatian, "sr"}, {SystemLanguage::Chinese, "zh"},
      {SystemLanguage::ChineseSimplified, "en"}, {SystemLanguage::ChineseTraditional, "en"},
      {SystemLanguage::Unknown, "en"},  {SystemLanguage::Vietnamese, "vi"},
  };
  for (const auto& [language, code] : rows) {
    ClientInfo::Reset();
    Application::SetSystemLanguage(language);
    EXPECT_EQ(ClientInfo::LanguageCode(), code) << static_cast<int>(language);
  }
  EXPECT_EQ(ClientInfo::CountryCode(), std::nullopt);
  // The loop's last row leaves Vietnamese set, hence "vi"; with no country code the second half is
  // ZZ.
  EXPECT_EQ(ClientInfo::Locale(), "vi_ZZ");
}

TEST_F(ClientInfoTest, FactsAreWorkedOutOnceAndNullOnesAgain) {
  Device("Amazon KFTT", "Android OS 9");
  EXPECT_EQ(ClientInfo::OperatingSystem(), "FIREOS");
  // Changes the raw values without a reset. The system was already read and stays FIREOS; the
  // device name was not, so it takes Handset Q1 and then keeps it when the model changes to
  // Handset Q2.
  SystemInfo::Values().deviceModel = "Handset Q1";
  SystemInfo::Values().operatingSystem = "iOS 12";
  EXPECT_EQ(ClientInfo::OperatingSystem(), "FIREOS");
  EXPECT_EQ(ClientInfo::DeviceName(), "Handset Q1") << "read first after the change";
  SystemInfo::Values().deviceModel = "Handset Q2";
  EXPECT_EQ(ClientInfo::DeviceName(), "Handset Q1");

  ClientInfo::Reset();
  // A null model is returned as null but not kept, so a value that turns up later is still picked
  // up without a reset.
  SystemInfo::Values().deviceModel = std::nullopt;
  EXPECT_EQ(ClientInfo::DeviceModel(), std::nullopt);
  SystemInfo::Values().deviceModel = "Handset Q3";
  EXPECT_EQ(ClientInfo::DeviceModel(), "Handset Q3") << "a null fact is asked for again";
}

TEST_F(ClientInfoTest, TimeZoneOffsetKeepsSignAndWholeHours) {
  // POSIX zone strings count westwards, so their sign is the opposite of the usual offset:
  // IST-05:30 lies east and gives +05. Minutes are dropped towards zero, so XYZ+03:30 gives -03
  // and not -04.
  const std::pair<const char*, const char*> rows[] = {
      {"IST-05:30", "+05"}, {"XYZ+03:30", "-03"}, {"EST+05", "-05"}, {"CST-08", "+08"}, {"UTC0", "+00"},
      {"ACE-12:45", "+12"},
  };
  for (const auto& [zone, offset] : rows) {
    // Lives for one row and puts the previous zone back at the end of it. The reset follows so
    // that the offset is worked out in the new zone.
    ScopedTimeZone fixed(zone);
    ClientInfo::Reset();
    EXPECT_EQ(ClientInfo::TimezoneOffset(), offset) << zone;
  }
}

// ---- Settings and the logger

TEST(AnalyticsSettings, DefaultsAndTheDebugModeRule) {
  // Puts the level at its start value, INFO, so that the drop to WARNING below can only come from
  // constructing the Settings record.
  Logger::Reset();
  EXPECT_EQ(Logger::LogLevel(), Logger::Level::INFO);
  VazizUDI::Settings s;
  EXPECT_EQ(Logger::LogLevel(), Logger::Level::WARNING) << "a new record writes DebugMode false";
  EXPECT_FALSE(s.DebugMode());
  EXPECT_TRUE(s.OnFirstRunSendNewPlayerEvent && s.OnInitSendClientDeviceEvent && s.OnInitSendGameStartedEvent);
  EXPECT_EQ(s.HttpRequestRetryDelaySeconds, 2.0f);
  // Pairs of the actual and the expected value, compared in a loop that names the row; a new row
  // has to go in as such a pair.
  const std::pair<int32_t, int32_t> numbers[] = {
      {s.HttpRequestMaxRetries, 0},
      {s.HttpRequestCollectTimeoutSeconds, 55},
      {s.HttpRequestEngageTimeoutSeconds, 5},
      {s.BackgroundEventUploadStartDelaySeconds, 0},
      {s.BackgroundEventUploadRepeatRateSeconds, 60},
      {s.SessionTimeoutSeconds, 300},
      {s.EngageCacheExpirySeconds, 43200},
      {s.ImageCacheLimitMB, 50},
      {s.MaxConcurrentImageCacheFetches, 3},
      {s.HttpRequestConfigurationTimeoutSeconds, 30},
      {s.HttpRequestConfigurationMaxRetries, 5},
      {s.HttpRequestConfigurationRetryBackoffFactorSeconds, 5},
  };
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i].first, numbers[i].second) << "row " << i;
  EXPECT_TRUE(s.BackgroundEventUpload);
  EXPECT_TRUE(s.UseEventStore);
  EXPECT_FALSE(s.AdvertiserGdprUserConsent || s.AdvertiserGdprAgeRestrictedUser ||
               s.MultipleActionsForEventTriggerEnabled);
  EXPECT_STREQ(VazizUDI::Settings::EVENT_STORAGE_PATH, "{persistent_path}/vazizudi/events/");
  // DebugMode has a side effect outside the record: true moves the shared logger to DEBUG, false
  // to WARNING, never back to INFO.
  s.set_DebugMode(true);
  EXPECT_EQ(Logger::LogLevel(), Logger::Level::DEBUG);
  s.set_DebugMode(false);
  EXPECT_EQ(Logger::LogLevel(), Logger::Level::WARNING);
  // The level is shared by the whole process and this test has no fixture to restore it, so later
  // tests would inherit WARNING.
  Logger::Reset();
}

TEST(AnalyticsLogger, LinesCarryThePrefixAndTheirSeverityFromTheLevelUp) {
  HalvaneEngine::LogCapture log;
  // At WARNING the first two calls are dropped and the next two pass; at DEBUG the last two pass
  // as well. Six calls therefore leave four lines.
  Logger::SetLogLevel(Logger::Level::WARNING);
  Logger::LogDebug("d");
  Logger::LogInfo("i");
  Logger::LogWarning("w");
  Logger::LogError("e");
  Logger::SetLogLevel(Logger::Level::DEBUG);
  Logger::LogDebug("d2");
  Logger::LogInfo("i2");
  Logger::Reset();
  std::vector<std::pair<HalvaneEngine::LogType, std::string>> lines;
  // Reduces the captured lines to type and text, which lets one comparison check order, prefix and
  // severity. Debug and info lines share the engine's plain Log type and differ only in their
  // text.
  for (const auto& line : log.Lines()) lines.emplace_back(line.type, line.text);
  using HalvaneEngine::LogType;
  EXPECT_EQ(lines, (std::vector<std::pair<LogType, std::string>>{
                       {LogType::Warning, "[VazizUDI] [WARNING] w"},
                       {LogType::Error, "[VazizUDI] [ERROR] e"},
                       {LogType::Log, "[VazizUDI] [DEBUG] d2"},
                       {LogType::Log, "[VazizUDI] [INFO] i2"},
                   }));
}

// ---- The wire writer

TEST(AnalyticsWire, TextIsEscapedByUtf16CodeUnit) {
  // Printable ASCII stays as it is apart from the quote and the backslash; the slash is not
  // escaped. Five control characters have short forms, and the other controls, DEL and all
  // non-ASCII text become four lower-case hex digits per UTF-16 unit. U+1F600 less 0x10000 is
  // 0xF600, whose upper ten bits 0x3D give d83d and lower ten 0x200 give de00. The rows with a NUL
  // or raw controls pass a length, as a plain literal would end at the NUL.
  const std::pair<std::string, std::string> rows[] = {
      {"plain ~ text", "\"plain ~ text\""},
      {"\xC3\xA9", "\"\\u00e9\""},                   // é
      {"\x7F", "\"\\u007f\""},                       // DEL
      {"a\tb", "\"a\\tb\""},
      {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},    // beyond the BMP: two units
      {"\"\\/", "\"\\\"\\\\/\""},
      {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
      {std::string("\x01\x1F", 2), "\"\\u0001\\u001f\""},
      {"\xE2\x82\xAC", "\"\\u20ac\""},               // €
      {std::string("\0", 1), "\"\\u0000\""},
  };
  for (const auto& [text, json] : rows) {
    std::string out;
    // The call appends to the text it is given and adds the surrounding quotes itself.
    VazizUDI::EventJson::AppendString(out, text);
    EXPECT_EQ(out, json);
  }
}

TEST(AnalyticsWire, ValuesTakeTheirKindsForm) {
  // The boxed type decides the form, not the number: a float is written bare, a double in quotes,
  // so 0.5 as a double gives "0.5" with quotes. A float that is not a number is quoted too, since
  // JSON has no such literal. 9.99f must come out as 9.99, without the extra digits that widening
  // it to a double would show.
  const std::pair<System::Any, std::string> rows[] = {
      {System::Any(), "null"},
      {System::Any(true), "true"},
      {System::Any(false), "false"},
      {System::Any(int32_t{-7}), "-7"},
      {System::Any(int64_t{1234567890123}), "1234567890123"},
      {System::Any(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {System::Any(int8_t{-3}), "-3"},
      {System::Any(uint16_t{65535}), "65535"},
      {System::Any(9.99f), "9.99"},
      {System::Any(0.1f), "0.1"},
      {System::Any(3.0f), "3"},
      {System::Any(-2.5e-8f), "-2.5e-08"},
      {System::Any(0.5), "\"0.5\""},
      {System::Any(3.0), "\"3\""},
      {System::Any(std::numeric_limits<float>::quiet_NaN()), "\"NaN\""},
      {System::Any(u'x'), "\"x\""},
      {System::Any(std::string("s")), "\"s\""},
  };
  for (const auto& [value, json] : rows) {
    std::string out;
    VazizUDI::EventJson::AppendValue(out, value);
    EXPECT_EQ(out, json) << value.ToString();
  }
}

TEST(AnalyticsWire, EventsKeepFirstKeyOrderAndReplaceInPlace) {
  EventMap event;
  event.Set("b", 1);
  event.Set("a", std::string("x"));
  // Setting b again replaces the 1 by 2 and changes the boxed type too, yet b stays ahead of a
  // because a key keeps the place of its first use.
  event.Set("b", int64_t{2});
  event.Set("c", System::Any());
  std::vector<StoredEvent> events;
  events.emplace_back(event);
  // An absent event is not skipped: it takes its place in the array as null.
  events.emplace_back(std::nullopt);
  EXPECT_EQ(VazizUDI::EventJson::Write(events), R"([{"b":2,"a":"x","c":null},null])");
  EXPECT_EQ(VazizUDI::EventJson::Write({}), "[]");
}

// ---- The event store

class EventStoreTest : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    PalvoDcs::ResetStatics();
    // The place a started client uses too: the persistent folder is root/data, and Settings names
    // vazizudi/events beneath it. No store is made here, because some tests must put a file there
    // first.
    folder = root / "data/vazizudi/events";
    file = folder / "palvo_es";
  }
  void TearDown() override {
    HalvaneEngine::PlayerLoop::Reset();
    PalvoDcs::ResetStatics();
    Logger::Reset();
    AppFixture::TearDown();
  }
  // Gives the store's events as wire text without removing them. Asking for 1000 when fewer are
  // held returns what there is.
  std::string Contents(const PalvoDcsEventStore& store) {
    return VazizUDI::EventJson::Write(store.GetHeadEvents(1000));
  }
  fs::path folder, file;
};

TEST_F(EventStoreTest, MixedArrayLoadsNonObjectsAsNullAndWritesValuesBackAsRead) {
  // Holds non-objects between the events and numbers that are easily damaged: the largest unsigned
  // 64-bit value, a negative zero, a whole number with a fraction part and a large exponent.
  const std::string stored =
      R"([7,{"eventName":"a","n":1,"big":18446744073709551615,"neg":-4},"text",)"
      R"({"eventName":"b","f":1.5,"e":1e300,"nested":{"k":[1,"\u00e9",null]},"t":true,"z":-0.0,"w":3.0},[1],null])";
  WriteFile(file, stored);
  PalvoDcsEventStore store(folder.string());
  // Non-objects count too. Each keeps its slot as null, so positions still match the file when
  // events are removed from the head.
  ASSERT_EQ(store.Count(), 6u);
  EXPECT_EQ(store.file(), file.string());
  // Numbers read from a file keep their JSON kind: 3.0 stays 3.0 and -0.0 keeps its sign, though a
  // boxed 3.0f is written as 3. Only the spelling of 1e300 changes, to 1e+300.
  EXPECT_EQ(Contents(store),
            R"([null,{"eventName":"a","n":1,"big":18446744073709551615,"neg":-4},null,)"
            R"({"eventName":"b","f":1.5,"e":1e+300,"nested":{"k":[1,"\u00e9",null]},"t":true,"z":-0.0,"w":3.0},null,null])");
  EXPECT_EQ(ReadFile(file), stored) << "loading does not rewrite";

  // Reading the head leaves the events in place; removing them is a separate call, so a batch can
  // be kept when its upload fails.
  EXPECT_EQ(store.GetHeadEvents(2).size(), 2u);
  EXPECT_EQ(store.Count(), 6u);
  // Drops the leading null and event a, then rewrites the file with the four that are left, the
  // non-objects now as null.
  store.RemoveHeadEvents(2);
  EXPECT_EQ(ReadFile(file),
            R"([null,{"eventName":"b","f":1.5,"e":1e+300,"nested":{"k":[1,"\u00e9",null]},"t":true,"z":-0.0,"w":3.0},)"
            R"(null,null])");
  // A count beyond the four left empties the store instead of failing, and the file becomes an
  // empty array rather than being deleted.
  store.RemoveHeadEvents(100);
  EXPECT_EQ(ReadFile(file), "[]");
  EXPECT_EQ(store.Count(), 0u);
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename(), "palvo_es") << "no temporary file is left";
  }
}

TEST_F(EventStoreTest, EmptyOrUnusableFilesLeaveTheStoreEmptyAndTheFileAlone) {
  struct Row {
    const char* text;
    bool logged;
  };
  // The flag tells whether an error is logged. An empty file and valid JSON that is not an array
  // are ignored silently; text that cannot be parsed is reported. In both cases the file keeps its
  // bytes.
  const Row rows[] = {{"", false}, {"[]", false}, {"{\"a\":1}", false}, {"42", false},
                      {"[{\"a\":1},", true}, {"not json", true}, {"\xFF\xFE[]", true}};
  for (const Row& row : rows) {
    // Contains searches the whole captured log, so an error from an earlier row would otherwise
    // count for this one.
    log.Clear();
    WriteFile(file, row.text);
    PalvoDcsEventStore store(folder.string());
    EXPECT_EQ(store.Count(), 0u) << row.text;
    EXPECT_EQ(ReadFile(file), row.text);
    EXPECT_EQ(log.Contains("[VazizUDI] [ERROR] Read stored events got exception: "), row.logged) << row.text;
  }
  // Nesting beyond the limit is refused rather than walked.
  log.Clear();
  // This is well-formed JSON, 5001 arrays deep, so only the depth can be the reason for refusing
  // it.
  WriteFile(file, "[" + std::string(5000, '[') + std::string(5000, ']') + "]");
  PalvoDcsEventStore deep(folder.string());
  EXPECT_EQ(deep.Count(), 0u);
  EXPECT_TRUE(log.Contains("Read stored events got exception: "));
}

TEST_F(EventStoreTest, FolderIsCreatedAndPushedEventsReachTheFile) {
  // The line about creating the folder is a debug line and would be dropped at a higher level.
  Logger::SetLogLevel(Logger::Level::DEBUG);
  PalvoDcsEventStore store(folder.string());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(log.Contains("[VazizUDI] [DEBUG] Directory not found, creating " + folder.string()));
  // The constructor makes the folder but no file; that appears with the first pushed event.
  EXPECT_FALSE(fs::exists(file));
  EventMap event;
  event.Set("eventName", std::string("pushed"));
  store.PushEvent(event);
  store.PushEvent(std::nullopt);
  EXPECT_EQ(ReadFile(file), R"([{"eventName":"pushed"},null])");
  // Clear empties memory only. The second store reads the same file and finds both entries, the
  // null included.
  store.Clear();
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(ReadFile(file), R"([{"eventName":"pushed"},null])") << "Clear leaves the file";
  PalvoDcsEventStore again(folder.string());
  EXPECT_EQ(again.Count(), 2u);
}

TEST_F(EventStoreTest, NoFolderOrAnUnusableOneKeepsTheStoreInMemory) {
  // No path and an empty path mean the same: a store without a file that still takes events.
  PalvoDcsEventStore none(std::nullopt);
  PalvoDcsEventStore empty(std::string(""));
  EXPECT_FALSE(none.file());
  EXPECT_FALSE(empty.file());
  empty.PushEvent(std::nullopt);
  EXPECT_EQ(empty.Count(), 1u);

  // A plain file stands where the parent folder should be, so the events folder cannot be made.
  // The constructor logs this and goes on in memory instead of throwing.
  WriteFile(root / "data/blocker", "a file where a folder should be");
  PalvoDcsEventStore blocked((root / "data/blocker/events").string());
  EXPECT_FALSE(blocked.file());
  EXPECT_TRUE(log.Contains("[VazizUDI] [ERROR] Failed to initialise file stream: "));
}

// ---- The client against the collector

class AnalyticsClient : public AnalyticsFixture {};

TEST_F(AnalyticsClient, EachEventKindReachesTheCollectorByteForByte) {
  PalvoDcs& client = Started();
  client.SetCommonEventParams(42, std::string("store"), std::string("1.2.3"), std::string("udid-1"));
  // SetCommonEventParams has already put actorId and serverId in as 0, so these values land in
  // front of channel in the expected text. 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so any detour through one would show.
  client.SetEventUserInfo(9007199254740993, 7);
  client.SetEventParamIDFA(std::string("idfa-1"));
  client.SetEventParamAndroidId(std::string("adid-1"));
  // A common parameter overrides the device's own field but keeps that field's place: platform
  // stays at the head of the device block while level is added at the end.
  client.SetEventParam(std::string("platform"), std::string("common wins"));
  client.SetEventParam(std::string("level"), int32_t{12});
  client.SendInstallEvent();
  client.SendPurchaseEvent(std::string("gem\xC3\xA9"), std::string("Tab\there"), std::string("USD"), 4.99f);
  client.SendEvent(std::string("boss\x7F"), std::string("\xF0\x9F\x98\x80"), std::nullopt, std::string("x"));
  // SetCommonEventParams again: actorId and serverId back to 0 in their places.
  client.SetCommonEventParams(43, std::string("store"), std::string("1.2.3"), std::string("udid-1"));
  // The five category events differ in the boxed type of their value: 32-bit, 64-bit, float,
  // double and null. Only the double ends up in quotes.
  client.SendCategoryEvent(std::string("normal"), std::string("int"), int32_t{3}, std::nullopt, std::nullopt,
                           std::nullopt);
  client.SendCategoryEvent(std::string("normal"), std::string("long"), int64_t{-5000000000}, std::nullopt,
                           std::nullopt, std::nullopt);
  client.SendCategoryEvent(std::string("normal"), std::string("float"), 0.25f, std::nullopt, std::nullopt,
                           std::nullopt);
  client.SendCategoryEvent(std::string("normal"), std::string("double"), 0.25, std::nullopt, std::nullopt,
                           std::nullopt);
  client.SendCategoryEvent(std::string("normal"), std::string("null"), System::Any(), std::nullopt, std::nullopt,
                           std::nullopt);
  // One install, one purchase, one design and five category events make eight. The install is the
  // one sent by hand, since the stored id matches at the start.
  nlohmann::json posts = WaitForPosts(8);
  ASSERT_EQ(posts.size(), 8u);

  // The expected bodies are put together in the order the client writes them: the event's own
  // parameters, its name and category, this device block, then the common parameters.
  const std::string device =
      R"("platform":"common wins","deviceBrand":"Halvane Headless","deviceModel":"Halvane Headless",)"
      R"("osVersion":"ANDROID 11","language":"en","clientTime":T,"clientTz":"+00","ram":"4.00G","wifi":true,)";
  const std::string common1 =
      R"("gameId":42,"actorId":9007199254740993,"serverId":7,"channel":"store","appVersion":"1.2.3",)"
      R"("udid":"udid-1","idfa":"idfa-1","adid":"adid-1","level":12)";
  const std::string common2 =
      R"("gameId":43,"actorId":0,"serverId":0,"channel":"store","appVersion":"1.2.3",)"
      R"("udid":"udid-1","idfa":"idfa-1","adid":"adid-1","level":12)";
  const std::string expected[] = {
      R"([{"eventName":"install","eventCategory":"install",)" + device + common1 + "}]",
      R"([{"currency":"USD","revenue":4.99,"ext1":"gem\u00e9","ext2":"Tab\there","eventName":"purchase",)"
      R"("eventCategory":"purchase",)" + device + common1 + "}]",
      R"([{"ext1":"\ud83d\ude00","ext2":null,"ext3":"x","eventName":"boss\u007f","eventCategory":"design",)" +
          device + common1 + "}]",
      R"([{"ext1":null,"ext2":null,"ext3":null,"value":3,"eventName":"int","eventCategory":"normal",)" + device +
          common2 + "}]",
      R"([{"ext1":null,"ext2":null,"ext3":null,"value":-5000000000,"eventName":"long","eventCategory":"normal",)" +
          device + common2 + "}]",
      R"([{"ext1":null,"ext2":null,"ext3":null,"value":0.25,"eventName":"float","eventCategory":"normal",)" +
          device + common2 + "}]",
      R"([{"ext1":null,"ext2":null,"ext3":null,"value":"0.25","eventName":"double","eventCategory":"normal",)" +
          device + common2 + "}]",
      R"([{"ext1":null,"ext2":null,"ext3":null,"value":null,"eventName":"null","eventCategory":"normal",)" +
          device + common2 + "}]",
  };
  // Posts of single events may overlap, so they are matched by body, not by arrival.
  std::vector<std::string> bodies;
  for (const auto& post : posts) bodies.push_back(WithoutClientTime(post["body"].get<std::string>()));
  for (const std::string& body : expected) {
    // Exactly one match per body catches both a missing event and one that was posted twice.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), body), 1) << body;
  }
  for (const auto& post : posts) {
    EXPECT_EQ(post["method"], "POST");
    EXPECT_EQ(Header(post, "Authorization"), kToken) << "the token as it is, no scheme word";
    EXPECT_EQ(Header(post, "Content-Type"), "application/json");
    // The body goes out with a known length and not in chunks; the length must equal the body's
    // bytes.
    EXPECT_EQ(Header(post, "Transfer-Encoding"), std::nullopt);
    EXPECT_EQ(Header(post, "Content-Length"), std::to_string(post["body"].get<std::string>().size()));
  }
}

TEST_F(AnalyticsClient, DeviceFieldsFollowTheEngineAndCallerFieldsGiveWay) {
  // The raw values are set before the client exists, because the facts worked out from them are
  // kept after the first read.
  SystemInfo::Values().deviceModel = "Amazon KFTT";
  SystemInfo::Values().operatingSystem = "Android OS 9 / API-28";
  // In megabytes: 5632 / 1024 = 5.5, written as 5.50G.
  SystemInfo::Values().systemMemorySize = 5632;
  Application::SetSystemLanguage(SystemLanguage::German);
  Application::SetInternetReachability(HalvaneEngine::NetworkReachability::ReachableViaCarrierDataNetwork);
  PalvoDcs& client = Started();
  EventMap parameters;
  // Unlike a common parameter, a caller's platform loses to the device's value. It still marks the
  // place, so ANDROID appears first.
  parameters.Set("platform", std::string("caller"));
  parameters.Set("mine", 1);
  EventMap event = client.BuildEvent(parameters, std::string("n"), std::string("c"));
  // The middle part of the expected text uses the raw-string delimiter j, because the brand name's
  // closing bracket followed by a quote would end a plain raw string early.
  EXPECT_EQ(WithoutClientTime(One(event)),
            R"([{"platform":"ANDROID","mine":1,"eventName":"n","eventCategory":"c",)"
            R"j("deviceBrand":"Kindle Fire HD 7 (2nd Gen)","deviceModel":"Amazon KFTT","osVersion":"FIREOS 9",)j"
            R"("language":"de","clientTime":T,"clientTz":"+00","ram":"5.50G","wifi":false}])");
}

TEST_F(AnalyticsClient, FailedPostsAreSentFiveTimesTwoSecondsApartThenReported) {
  // A port without a listener makes each attempt fail without any HTTP status.
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/collect";
  WriteSettings(url);
  HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "d");
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  client->settings()->BackgroundEventUpload = false;
  client->StartSDK(std::string("d"));

  std::vector<StoredEvent> events;
  events.emplace_back(EventMap());
  std::vector<std::pair<bool, int32_t>> outcomes;
  // Starts the posting routine directly, so that its callback can be recorded; it gets the success
  // flag and the HTTP status.
  client->StartCoroutine(client->PostEvents(std::move(events), [&](bool ok, int32_t status) {
    outcomes.emplace_back(ok, status);
  }));
  std::vector<float> attempts;
  TickUntil(
      [&] {
        // Runs once per frame and notes the engine time for each new error line, so the list holds
        // the moment at which each attempt failed.
        while (attempts.size() < LinesWith("[VazizUDI] [ERROR] Error posting events: ")) {
          attempts.push_back(HalvaneEngine::Time::time());
        }
        return !outcomes.empty();
      },
      900);
  // The gaps below mean nothing unless there were exactly five attempts, the client's default.
  ASSERT_EQ(attempts.size(), 5u);
  for (size_t i = 1; i < attempts.size(); ++i) {
    // The lower bound leaves a thousandth of a second for float rounding, the upper one 0.3 s for
    // whole frames and the failing connection itself.
    EXPECT_GE(attempts[i] - attempts[i - 1], 2.0f - 1e-3f) << "attempt " << i;
    EXPECT_LE(attempts[i] - attempts[i - 1], 2.3f) << "attempt " << i;
  }
  // The callback runs once, after the last attempt and not per attempt. Status 0 stands for no
  // HTTP answer.
  EXPECT_EQ(outcomes, (std::vector<std::pair<bool, int32_t>>{{false, 0}}));
  // Gives a surplus attempt or a second report time to show up.
  Ticks(90);
  EXPECT_EQ(LinesWith("Error posting events: "), 5u) << "nothing more after the report";
  EXPECT_TRUE(log.Contains("Cannot connect to destination host"));
}

TEST_F(AnalyticsClient, RejectionsAndFailuresAreRetriedAndWarnedAbout) {
  struct Row {
    int status;
    int32_t retries;
    size_t posts;
    const char* warning;
  };
  // HttpRequestMaxRetries counts attempts in all, not repeats: 2 gives two posts, 1 gives one, and
  // 0 still gives one. A 204 or a 302 ends the upload as a success after a single post, whatever
  // the limit; 400 has a warning of its own.
  const Row rows[] = {
      {400, 2, 2, "[VazizUDI] [WARNING] Collect rejected events, possible corruption."},
      {503, 1, 1, "[VazizUDI] [WARNING] Event upload failed - try again later."},
      {500, 0, 1, "[VazizUDI] [WARNING] Event upload failed - try again later."},
      {204, 5, 1, "[VazizUDI] [DEBUG] Event upload successful."},
      {302, 5, 1, "[VazizUDI] [DEBUG] Event upload successful."},
  };
  for (const Row& row : rows) {
    // A capture name per status keeps the posts of one row out of the next row's count.
    capture = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(row.status);
    log.Clear();
    // There is no restart between rows, so the same client is started again and has to take the
    // new route from the rewritten settings.
    PalvoDcs& client = Started(row.status);
    client.settings()->HttpRequestMaxRetries = row.retries;
    // Shortens the pause from 2 s so that the row with two attempts ends soon.
    client.settings()->HttpRequestRetryDelaySeconds = 0.1f;
    client.SendEvent(std::string("e"), std::nullopt, std::nullopt, std::nullopt);
    // These closing lines come after the last attempt, so the number of posts is final once one is
    // seen.
    TickUntil([&] { return log.Contains(row.warning); });
    EXPECT_EQ(Captured().size(), row.posts) << row.status;
    if (row.status >= 400) {
      EXPECT_TRUE(log.Contains("[VazizUDI] [ERROR] Error posting events: HTTP/1.1 " + std::to_string(row.status)));
      EXPECT_TRUE(log.Contains(" captured " + std::to_string(row.status))) << "the response text follows";
    }
  }
}

TEST_F(AnalyticsClient, InstallEventGoesOutForANewDeviceIdWhichIsSaved) {
  struct Row {
    std::optional<std::string> stored;
    std::optional<std::string> given;
    std::string deviceId;
    bool install;
  };
  // An id passed to StartSDK wins over the device's own, which serves only when none is passed.
  // The install event goes out when the chosen id differs from the stored one or none is stored:
  // with dev-1 stored and nothing passed, device dev-1 stays quiet and device dev-3 posts.
  const Row rows[] = {
      {std::nullopt, std::string("dev-1"), "x", true},
      {std::string("dev-1"), std::string("dev-1"), "x", false},
      {std::string("dev-1"), std::string("dev-2"), "x", true},
      {std::string("dev-1"), std::nullopt, "dev-1", false},
      {std::string("dev-1"), std::nullopt, "dev-3", true},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(n);
    capture = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(n++);
    // Each row is a new run with no client left over; otherwise Instance would return the one
    // already started.
    Restart();
    HalvaneEngine::PreferenceStore::DeleteAll();
    if (row.stored) HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, *row.stored);
    HalvaneEngine::PreferenceStore::Save();
    // Has to follow the restart, which resets the device values.
    SystemInfo::Values().deviceUniqueIdentifier = row.deviceId;
    WriteSettings(CollectUrl());
    System::Ref<PalvoDcs> client = PalvoDcs::Instance();
    client->settings()->BackgroundEventUpload = false;
    client->StartSDK(row.given);
    const std::string expectedId = row.given ? *row.given : row.deviceId;
    if (row.install) {
      nlohmann::json posts = WaitForPosts(1);
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_NE(posts[0]["body"].get<std::string>().find(R"("eventName":"install","eventCategory":"install")"),
                std::string::npos);
      HalvaneEngine::PreferenceStore::Reload();  // what the saved file holds
      EXPECT_EQ(HalvaneEngine::PreferenceStore::GetString(PalvoDcs::PF_KEY_DEVICE_ID), expectedId);
    } else {
      // Nothing is expected here, so there is nothing to wait for; the frames give a wrong install
      // post time to arrive.
      Ticks(20);
      EXPECT_EQ(Captured().size(), 0u);
    }
  }
}

TEST_F(AnalyticsClient, StoredEventsDrainTenAtATimeAndSurviveFailuresAndRestarts) {
  const fs::path file = root / "data/vazizudi/events/palvo_es";
  std::string stored = "[";
  for (int i = 0; i < 23; ++i) {
    if (i > 0) stored += ",";
    // Builds 23 entries named e0 to e22, with plain text at index 4 in place of an event.
    stored += i == 4 ? std::string("\"no object\"") : R"({"eventName":"e)" + std::to_string(i) + R"(","n":)" +
                                                          std::to_string(i) + "}";
  }
  stored += "]";
  // Has to be written before the client starts, because the store reads the file when it is made.
  WriteFile(file, stored);

  // The collector fails: the events stay, in the file too.
  PalvoDcs& failing = Started(500, true);
  // A single attempt lets the failing upload finish without the pauses between retries.
  failing.settings()->HttpRequestMaxRetries = 1;
  ASSERT_TRUE(failing.eventStore());
  EXPECT_EQ(failing.eventStore()->Count(), 23u);
  WaitForPosts(1);
  TickUntil([&] { return !failing.IsUploading(); });
  EXPECT_TRUE(log.Contains("[VazizUDI] [WARNING] Event upload failed - try again later."));
  // Events leave the store only after a successful post. The file is even byte for byte the same:
  // entry 4 is still its text and not null, so nothing has rewritten it.
  EXPECT_EQ(failing.eventStore()->Count(), 23u);
  EXPECT_EQ(ReadFile(file), stored);

  // A restart against a working collector: the first period posts events 0 to 9.
  Restart();
  // The route's address is built from this name, so it has to change before the client is started.
  capture += "-ok";
  log.Clear();
  PalvoDcs& client = Started(200, true);
  EXPECT_EQ(client.eventStore()->Count(), 23u);
  nlohmann::json posts = WaitForPosts(1);
  ASSERT_EQ(posts.size(), 1u);
  std::string first = "[";
  // The expected first batch: ten entries, with the one that was not an object sent as null.
  for (int i = 0; i < 10; ++i) {
    if (i > 0) first += ",";
    first += i == 4 ? std::string("null") : R"({"eventName":"e)" + std::to_string(i) + R"(","n":)" +
                                                std::to_string(i) + "}";
  }
  first += "]";
  EXPECT_EQ(posts[0]["body"], first);
  EXPECT_EQ(Header(posts[0], "Authorization"), kToken);
  // The peer records a post before the client has dealt with the answer, so the removal has to be
  // waited for: 23 - 10 = 13.
  TickUntil([&] { return client.eventStore()->Count() == 13u; });
  // The first 28 characters are exactly the opening bracket, event e10 and its comma, which shows
  // that the removal took the head and was saved.
  EXPECT_EQ(ReadFile(file).substr(0, 28), R"([{"eventName":"e10","n":10},)");
  EXPECT_TRUE(log.Contains("[VazizUDI] [DEBUG] bulkEvent: 10 events: e0, e1, e2, e3, null, e5"));

  // Another restart finds the 13 left; the periods every 5 s take 10, then 3, then nothing.
  Restart();
  // Again a route of its own, so that only the posts of this third run are counted.
  capture += "-again";
  PalvoDcs& restarted = Started(200, true);
  EXPECT_EQ(restarted.eventStore()->Count(), 13u);
  // Needs more frames than the default 300, since the second batch waits for the next 5 s period.
  posts = WaitForPosts(2, 400);
  TickUntil([&] { return restarted.eventStore()->Count() == 0u; });
  EXPECT_EQ(ReadFile(file), "[]");
  // Lets further periods pass over the empty store.
  Ticks(400);
  posts = Captured();
  ASSERT_EQ(posts.size(), 2u) << "an empty store posts nothing";
  EXPECT_EQ(nlohmann::json::parse(posts[0]["body"].get<std::string>()).size(), 10u);
  EXPECT_EQ(posts[1]["body"], R"([{"eventName":"e20","n":20},{"eventName":"e21","n":21},{"eventName":"e22","n":22}])");
  EXPECT_FALSE(restarted.IsUploading());
}

TEST_F(AnalyticsClient, UploadNeedsAStartAndRunsOneAtATime) {
  System::Ref<PalvoDcs> idle = PalvoDcs::Instance();
  // Without a start the call logs an error and leaves the flag unset, so a later upload is not
  // blocked.
  idle->Upload();
  EXPECT_TRUE(log.Contains("[VazizUDI] [ERROR] You must first start the SDK via the StartSDK method."));
  EXPECT_FALSE(idle->IsUploading());

  // An empty store: the upload ends at once.
  PalvoDcs& client = Started();
  client.Upload();
  EXPECT_FALSE(client.IsUploading());

  // A slow failing one holds the flag until its retries are over.
  WriteFile(root / "data/vazizudi/events/palvo_es", R"([{"eventName":"kept"}])");
  // The new run makes a new store, which is what picks up the event just written to the file.
  Restart();
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/collect";
  WriteSettings(url);
  HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "device-under-test");
  System::Ref<PalvoDcs> busy = PalvoDcs::Instance();
  busy->settings()->BackgroundEventUpload = false;
  busy->StartSDK(std::string("device-under-test"));
  busy->Upload();
  EXPECT_TRUE(busy->IsUploading());
  // A few frames in, the first upload is still failing and retrying, so the next call has to be
  // turned away with a warning rather than queued.
  Ticks(3);
  busy->Upload();
  EXPECT_TRUE(log.Contains("[VazizUDI] [WARNING] Event upload already in progress, try again later."));
  TickUntil([&] { return !busy->IsUploading(); }, 900);
  // Five lines are the attempts of one upload; a second one running alongside would have added its
  // own.
  EXPECT_EQ(LinesWith("Error posting events: "), 5u) << "one upload ran";
  // The failed upload kept its event. The next part relies on that, as an empty store would end an
  // upload at once.
  EXPECT_EQ(busy->eventStore()->Count(), 1u);

  // Stopping the routine with its component clears the flag too.
  busy->Upload();
  EXPECT_TRUE(busy->IsUploading());
  // The routine is cut off before its own end, yet the flag must drop; left set, it would turn
  // away each later upload.
  busy->StopAllCoroutines();
  Ticks(1);
  EXPECT_FALSE(busy->IsUploading());
}

TEST_F(AnalyticsClient, StartReportsAMissingOrUnreadableSettingsResource) {
  // The id is already known, so the successful start at the end posts no install event to the endpoint.
  HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "d");
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  // Tries to start and gives the error as its type name and message, or "no error". After a failed
  // start it can be called again on the same client.
  auto message = [&]() -> std::string {
    try {
      client->StartSDK(std::string("d"));
    } catch (const System::Exception& e) {
      return std::string(e.TypeName()) + ": " + e.Message();
    }
    return "no error";
  };
  EXPECT_EQ(message(), "Exception: VazizUDISettings not found.");
  // Prefixes only, since the JSON parser adds its own details after the first part. The rows cover
  // broken text, JSON of the wrong kind, and each of the two required keys missing.
  const std::pair<const char*, const char*> rows[] = {
      {"not json", "Exception: Read VazizUDISettings got error: [json.exception.parse_error.101]"},
      {"[1, 2]", "Exception: Read VazizUDISettings got error: The settings are not a JSON object."},
      {R"({"eventCollectUrl": "https://c.example/x"})",
       "Exception: Read VazizUDISettings got error: The key 'authToken' is missing."},
      {R"({"authToken": "t"})", "Exception: Read VazizUDISettings got error: The key 'eventCollectUrl' is missing."},
  };
  for (const auto& [text, prefix] : rows) {
    Packaged("VazizUDISettings.json", text);
    EXPECT_EQ(message().rfind(prefix, 0), 0u) << text << " gave " << message();
    EXPECT_FALSE(client->HasStarted());
  }
  // The failed starts must not have made a store either.
  EXPECT_FALSE(client->eventStore());
  // A value that is not text is taken in its JSON form.
  Packaged("VazizUDISettings.json", R"({"eventCollectUrl": "https://c.example/x", "authToken": 12345})");
  client->settings()->BackgroundEventUpload = false;
  EXPECT_EQ(message(), "no error");
  EXPECT_TRUE(client->HasStarted());
  // The number 12345 becomes the text 12345, without quotes.
  EXPECT_EQ(PalvoDcs::ReadCollectSettings(R"({"eventCollectUrl":"u","authToken":12345})").authToken, "12345");
}

TEST_F(AnalyticsClient, StartAndStopTurnTheRepeatingUploadOnAndOff) {
  Logger::SetLogLevel(Logger::Level::DEBUG);
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  // Stopping a client that was not started is harmless and leaves only a debug line.
  client->StopSDK();
  EXPECT_TRUE(log.Contains("[VazizUDI] [DEBUG] PalvoDcs SDK not running"));
  PalvoDcs& started = Started(200, true);
  EXPECT_TRUE(started.HasStarted());
  // The repeating upload is scheduled under the method's name, and only because background upload
  // is on for this client.
  EXPECT_TRUE(started.IsInvoking("Upload"));
  EXPECT_TRUE(log.Contains("[VazizUDI] [DEBUG] start PalvoDcs SDK..."));
  started.StopSDK();
  EXPECT_TRUE(log.Contains("[VazizUDI] [INFO] Stopping PalvoDcs SDK"));
  EXPECT_FALSE(started.HasStarted());
  EXPECT_FALSE(started.IsInvoking("Upload"));
}

TEST_F(AnalyticsClient, AnUnwritableStoreFolderTurnsCachingOff) {
  // Takes the folder's place with a file, so the store cannot make its events folder beneath it.
  WriteFile(root / "data/vazizudi", "a file where the folder should be");
  PalvoDcs& client = Started();
  EXPECT_TRUE(log.Contains("[VazizUDI] [WARNING] Event store path unwritable, event caching disabled."));
  // The start itself turns the setting off. The store object still exists, without a file, so
  // events can be held in memory and the client counts as started.
  EXPECT_FALSE(client.settings()->UseEventStore);
  ASSERT_TRUE(client.eventStore());
  EXPECT_FALSE(client.eventStore()->file());
  EXPECT_TRUE(client.HasStarted());
}

TEST_F(AnalyticsClient, InstanceLivesOnItsOwnPersistentObjectUntilQuit) {
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  ASSERT_TRUE(client);
  EXPECT_EQ(PalvoDcs::Instance().get(), client.get());
  EXPECT_EQ(client->sceneObject()->name(), "VazizUDI.PalvoDcs");
  EXPECT_EQ(client->GetType()->FullName(), "VazizUDI.PalvoDcs");
  // Two steps up, because one more type stands between the client and FrameBehaviour.
  EXPECT_EQ(client->GetType()->BaseType()->BaseType(), System::TypeOf<HalvaneEngine::FrameBehaviour>());
  // A client found in the scene is taken as the one.
  PalvoDcs::ResetStatics();
  // The reset forgets the client, but its component is still in the scene; Instance has to find
  // that one instead of making a second.
  EXPECT_EQ(PalvoDcs::Instance().get(), client.get());

  // After the object is destroyed Instance returns null and logs why, so late callers have to
  // expect null.
  HalvaneEngine::EngineObject::DestroyImmediate(client->sceneObject());
  EXPECT_FALSE(PalvoDcs::Instance());
  EXPECT_TRUE(log.Contains("[VazizUDI] [WARNING] [Singleton] Instance 'VazizUDI.PalvoDcs' already destroyed on "
                           "application quit. Won't create again - returning null."));
}

TEST_F(AnalyticsClient, TwoClientsInTheScenesAreReported) {
  System::Ref<PalvoDcs> first = PalvoDcs::Instance();
  auto other = System::MakeRef<HalvaneEngine::SceneObject>("second");
  // Adds a second client directly, past Instance. The reset after it makes Instance search the
  // scene, where it now finds two, warns and returns the first.
  other->AddComponent<PalvoDcs>();
  PalvoDcs::ResetStatics();
  EXPECT_EQ(PalvoDcs::Instance().get(), first.get());
  EXPECT_TRUE(log.Contains("[VazizUDI] [WARNING] [Singleton] Something went really wrong  - there should never be "
                           "more than 1 singleton! Reopening the scene might fix it."));
}

TEST_F(AnalyticsClient, TheTokenTravelsOnlyOverHttpsOrToThisDevice) {
  // Each address is paired with the part the log names. One host merely begins like a loopback
  // address and is a remote name. The ftp address does point to this device and is refused for its
  // scheme, and the last one has no scheme at all.
  const std::pair<std::string, std::string> refused[] = {
      {"http://collect.example.com:8080/c?k=v", "http://collect.example.com"},
      {"http://127.0.0.1.example.com/c", "http://127.0.0.1.example.com"},
      {"ftp://127.0.0.1/c", "ftp://127.0.0.1"},
      {"file:///etc/passwd", "file://"},
      {"127.0.0.1/c", "://127.0.0.1"},
  };
  for (const auto& [url, named] : refused) {
    log.Clear();
    Restart();
    WriteSettings(url);
    HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "d");
    System::Ref<PalvoDcs> client = PalvoDcs::Instance();
    client->settings()->BackgroundEventUpload = false;
    client->StartSDK(std::string("d"));
    std::vector<std::pair<bool, int32_t>> outcomes;
    std::vector<StoredEvent> events;
    events.emplace_back(EventMap());
    client->StartCoroutine(client->PostEvents(std::move(events), [&](bool ok, int32_t status) {
      outcomes.emplace_back(ok, status);
    }));
    // No frame has been ticked since the routine started, so the refusal has to come before its
    // first wait, with no retries and status 0.
    EXPECT_EQ(outcomes, (std::vector<std::pair<bool, int32_t>>{{false, 0}})) << url << ": failed at once";
    EXPECT_TRUE(log.Contains("refused to send events to " + named + ":")) << url;
    EXPECT_FALSE(log.Contains(kToken));
  }
  // Loopback names and https are let through.
  // (Closed loopback ports: nothing is resolved or reached beyond this machine.)
  const std::string port = std::to_string(ClosedPort());
  // Covers the loopback name, the IPv6 form, another address of the loopback block, and an https
  // scheme in capitals, which has to be recognised regardless of case.
  for (const std::string& url : {"http://localhost:" + port + "/c", "http://[::1]:" + port + "/c",
                                 "http://127.8.9.10:" + port + "/c", "HTTPS://127.0.0.1:" + port + "/c"}) {
    log.Clear();
    Restart();
    WriteSettings(url);
    HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "d");
    System::Ref<PalvoDcs> client = PalvoDcs::Instance();
    client->settings()->BackgroundEventUpload = false;
    client->settings()->HttpRequestMaxRetries = 1;
    client->StartSDK(std::string("d"));
    client->SendInstallEvent();
    // The usual upload failure shows that the post got past the check and failed only at the
    // closed port.
    TickUntil([&] { return log.Contains("Event upload failed"); }, 900);
    EXPECT_FALSE(log.Contains("refused to send events")) << url;
  }
}

TEST_F(AnalyticsClient, BeforeStartEveryPostFailsAndNothingIsStored) {
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  // Sending without a start does not throw. The event becomes a post that fails for want of an
  // endpoint, and the store, which belongs to the start, is neither made in memory nor on disk.
  client->SendEvent(std::string("early"), std::nullopt, std::nullopt, std::nullopt);
  TickUntil([&] { return log.Contains("Event upload failed - try again later."); });
  EXPECT_TRUE(log.Contains("[VazizUDI] [ERROR] Error posting events: no event endpoint"));
  EXPECT_FALSE(client->eventStore());
  EXPECT_FALSE(fs::exists(root / "data/vazizudi"));
}

TEST_F(AnalyticsClient, NeitherTheTokenNorTheIdentifiersReachTheLog) {
  PalvoDcs& client = Started();
  client.SetCommonEventParams(1, std::string("ch"), std::string("1"), std::string("udid-secret"));
  client.SetEventParamIDFA(std::string("idfa-secret"));
  client.SetEventParamAndroidId(std::string("adid-secret"));
  client.SendEvent(std::string("visible"), std::nullopt, std::nullopt, std::nullopt);
  WaitForPosts(1);
  // Waits for the closing line as well, so that the log holds what the whole exchange wrote before
  // it is searched.
  TickUntil([&] { return log.Contains("Event upload successful."); });
  // The log gives the number of events and their names, not the body, which would contain the
  // identifiers.
  EXPECT_TRUE(log.Contains("[VazizUDI] [DEBUG] bulkEvent: 1 event: visible"));
  for (const char* secret : {kToken, "udid-secret", "idfa-secret", "adid-secret", "device-under-test"}) {
    EXPECT_FALSE(log.Contains(secret)) << secret;
  }
}

TEST_F(AnalyticsClient, SetEventParamNamesTheTypeAndRefusesNull) {
  HalvaneEngine::LogCapture all;
  const Quick::Log::Level before = Quick::Log::GetLevel();
  // The parameter line goes through the host's log, which has a level of its own, so that is
  // opened fully here.
  Quick::Log::SetLevel(Quick::Log::Level::ALL);
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  client->SetEventParam(std::string("k"), int64_t{5});
  // The line names the key and the value's type, System.Int64.
  EXPECT_TRUE(all.Contains("]: k     value is ====================>    System.Int64")) << ::testing::PrintToString(all.Texts());
  EXPECT_THROW(client->SetEventParam(std::string("n"), System::Any()), System::NullReferenceException);
  // The null was refused before anything was stored, so the key n is absent rather than present
  // with a null value.
  EXPECT_EQ(client->commonEventParams().Find("n"), nullptr);
  EXPECT_NE(client->commonEventParams().Find("k"), nullptr);
  // The host's level outlives the test. The checks above do not end the test when they fail, so
  // this line is still reached.
  Quick::Log::SetLevel(before);
}

}  // namespace
}  // namespace AppTest
