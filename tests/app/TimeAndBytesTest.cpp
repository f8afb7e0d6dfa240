// Dates and their texts, the time, transform and byte utilities, at known instants and on small trees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/FormatUtil.h"
#include "app/TimeUtil.h"
#include "app/TransfromUtils.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/DateTime.h"
#include "platform/system/Exception.h"

namespace AppTest {
namespace {

using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

// A fixed zone, 5 h 30 min east of UTC and without summer time, for the span of one test.
class FixedZone {
public:
  // In a POSIX TZ value the offset is what must be added to local time to get UTC, so "-5:30"
  // means east of Greenwich.
  FixedZone() {
    const char* old = std::getenv("TZ");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // run.
    if (old) _old = old;
    _had = old != nullptr;
    ::setenv("TZ", "IST-5:30", 1);
    ::tzset();
  }
  // Puts the process-wide zone back for the tests that follow. The closing tzset makes the C
  // library take up the restored value.
  ~FixedZone() {
    if (_had) ::setenv("TZ", _old.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

private:
  std::string _old;
  // Tells an unset TZ from one set to an empty string, as _old is empty in both cases.
  bool _had = false;
};

TEST(DateTimeTest, FieldsAndPatternsAtKnownInstants) {
  const DateTime epoch = TimeUtil::MillisecondsToDate(0);
  EXPECT_EQ(epoch.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::DateToMilliseconds(epoch), 0);
  EXPECT_EQ(TimeUtil::Format(epoch, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 00:00:00");

  // The fields are chosen to expose padding and the 12-hour clock: 45 milliseconds must print as
  // 045, and hour 13 as 1 with PM.
  const DateTime leap(2024, 2, 29, 13, 5, 9, 45);
  // The patterns follow .NET: the number of repeated letters sets the width, and quotes or a
  // backslash mark literal text. A single letter is a standard format, so "s" gives the whole
  // sortable form, while "%d" makes d a custom pattern for the day.
  struct Row {
    const char* pattern;
    const char* text;
  } rows[] = {
      {"yyyy-MM-dd HH:mm:ss.fff", "2024-02-29 13:05:09.045"},
      {"yy/M/d h:m:s tt", "24/2/29 1:5:9 PM"},
      {"dddd, dd MMMM yyyy", "Thursday, 29 February 2024"},
      {"ddd MMM", "Thu Feb"},
      {"HH'h'mm \\m", "13h05 m"},
      {"ss.FFF", "09.045"},
      {"%d", "29"},
      {"s", "2024-02-29T13:05:09"},
  };
  for (const Row& row : rows) EXPECT_EQ(leap.ToString(row.pattern), row.text) << row.pattern;
  EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0).ToString("ss.FFF"), "00") << "an all-zero F group drops its point";
  // An unclosed quote and an unknown single letter are both refused instead of being copied into
  // the result.
  EXPECT_THROW(leap.ToString("'open"), System::FormatException);
  EXPECT_THROW(leap.ToString("Q"), System::FormatException);
  EXPECT_THROW(DateTime(2023, 2, 29), System::ArgumentOutOfRangeException);
  // Days of the week count from Sunday as 0, so Monday is 1.
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1) << "0001-01-01 was a Monday";
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).Year(), 9999);
}

TEST(TimeUtilTest, SpansMillisecondsAndTheLocalOffset) {
  // Has to come before the first conversion below, as the local results depend on TZ.
  FixedZone zone;
  EXPECT_EQ(TimeUtil::Format(int64_t{90000}, "HH:mm:ss"), "00:01:30");
  EXPECT_EQ(TimeUtil::Format(TimeSpan::FromTicks(90000 * TimeSpan::TicksPerMillisecond), "HH:mm:ss"), "00:01:30");
  // 5 h 30 min is 5 * 60 + 30 = 330 minutes.
  EXPECT_EQ(TimeUtil::LocalTimeZoneOffset(), TimeSpan::FromMinutes(330));
  // 90000 ms is 00:01:30 in UTC, and adding 5:30 gives 05:31:30.
  EXPECT_EQ(TimeUtil::FormatLocalTime(90000, "HH:mm:ss"), "05:31:30");
  EXPECT_EQ(TimeUtil::EndMillseconds(1700000000123), 1700000000123);
  EXPECT_EQ(TimeUtil::DateToMilliseconds(DateTime(1969, 12, 31, 23, 59, 59, 999)), -1)
      << "before 1970 too, truncated toward zero";
  // Despite its name the constant is in milliseconds: 24 * 60 * 60 * 1000. Halfhour uses the same
  // unit, 30 * 60 * 1000.
  EXPECT_EQ(TimeUtil::OneDaySecond, 86400000);
  EXPECT_EQ(TimeUtil::Halfhour, 1800000);
  // A local date's K and z name the zone's offset; a UTC one's K is Z.
  EXPECT_EQ(DateTime(2024, 6, 1, 0, 0, 0, 0, DateTimeKind::Local).ToString("zzz K"), "+05:30 +05:30");
  EXPECT_EQ(TimeUtil::MillisecondsToDate(0).ToString("%K"), "Z");

  const int64_t before = TimeUtil::Milliseconds();
  const int64_t seconds = TimeUtil::Seconds();
  // Guards the unit: the present time in seconds would be about a thousand times too small to
  // pass.
  EXPECT_GT(before, 1600000000000);
  // The two calls read the clock one after the other, so a second may turn over between them. The
  // tolerance absorbs that.
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(before / 1000), 2.0);
}

TEST(TimeUtilTest, ChangeDateTimeBuildsUnspecifiedDatesAndRefusesInvalidOnes) {
  // Carries 500 ms and the kind Utc so that the test can see both dropped from the result.
  const DateTime base(2020, 5, 17, 8, 30, 0, 500, DateTimeKind::Utc);
  DateTime moved = TimeUtil::ChangeDateTime(base, 23, 59, 58);
  EXPECT_EQ(moved.ToString("yyyy-MM-dd HH:mm:ss.fff"), "2020-05-17 23:59:58.000");
  EXPECT_EQ(moved.Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(TimeUtil::ChangeDateTime(base, 2001, 2, 3, 4, 5, 6).ToString("yyyy-MM-dd HH:mm:ss"), "2001-02-03 04:05:06");
  EXPECT_THROW(TimeUtil::ChangeDateTime(base, 2001, 13, 1, 0, 0, 0), System::ArgumentOutOfRangeException);
  // Hours run from 0 to 23, so 24 does not roll over to the next day.
  EXPECT_THROW(TimeUtil::ChangeDateTime(base, 24, 0, 0), System::ArgumentOutOfRangeException);
}

TEST(FormatUtilTest, LittleEndianNumbersSlicesAndHex) {
  using B = FormatUtil::Bytes;
  // The lowest byte comes first: -2 as 16 bits is 0xFFFE and gives FE FF, and 1.0f has the bits
  // 0x3F800000 and gives 00 00 80 3F.
  EXPECT_EQ(FormatUtil::GetBytes(int32_t{0x01020304}), (B{4, 3, 2, 1}));
  EXPECT_EQ(FormatUtil::GetBytes(int16_t{-2}), (B{0xFE, 0xFF}));
  EXPECT_EQ(FormatUtil::GetBytes(1.0f), (B{0, 0, 0x80, 0x3F}));
  // Holds a two-byte unsigned number, a four-byte integer and a four-byte float back to back. Each
  // read moves pos past what it took, from 0 to 2, 6 and 10.
  B data{0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F};
  int32_t pos = 0;
  EXPECT_EQ(FormatUtil::GetUint(data, pos), 0x1234u);
  EXPECT_EQ(pos, 2) << "two bytes, not four";
  EXPECT_EQ(FormatUtil::GetInt(data, pos), -1);
  EXPECT_EQ(FormatUtil::GetFloat(data, pos), 1.0f);
  EXPECT_EQ(pos, 10);
  // pos now stands at the end of the data. A read needs all its bytes inside the buffer, and a
  // negative position is refused as well.
  EXPECT_THROW(FormatUtil::GetShort(data, pos), System::ArgumentOutOfRangeException);
  pos = -1;
  EXPECT_THROW(FormatUtil::GetInt(data, pos), System::ArgumentOutOfRangeException);

  EXPECT_EQ(FormatUtil::Combine(B{1}, B{2, 3}), (B{1, 2, 3}));
  // An empty part adds nothing. The number overloads below write each element in its own width,
  // low byte first.
  EXPECT_EQ(FormatUtil::Combine(std::vector<B>{{1}, {}, {2}}), (B{1, 2}));
  EXPECT_EQ(FormatUtil::Combine(std::vector<int16_t>{1, 2}), (B{1, 0, 2, 0}));
  EXPECT_EQ(FormatUtil::Combine(std::vector<int32_t>{-1}), (B{0xFF, 0xFF, 0xFF, 0xFF}));
  // The arguments are start and count, and without a count the slice runs to the end. A count that
  // reaches past the end throws; the result is not shortened.
  EXPECT_EQ(FormatUtil::Sub(B{1, 2, 3, 4}, 1, 2), (B{2, 3}));
  EXPECT_EQ(FormatUtil::Sub(B{1, 2, 3, 4}, 3), (B{4}));
  EXPECT_THROW(FormatUtil::Sub(B{1, 2}, 1, 5), System::ArgumentException);
  EXPECT_EQ(FormatUtil::Reverse(B{1, 2, 3}), (B{3, 2, 1}));

  // One byte more than a row of sixteen, to force the line break. The values are i * 16 + 1 cut to
  // eight bits: i = 15 gives F1, and i = 16 gives 257, which becomes 01.
  B seventeen(17);
  for (size_t i = 0; i < seventeen.size(); ++i) seventeen[i] = static_cast<uint8_t>(i * 16 + 1);
  std::string dump = FormatUtil::Bytes2HexStrLinefeed(seventeen);
  // Every byte is followed by a space, the last of a row included, and the break comes after that
  // space.
  EXPECT_EQ(dump, "01 11 21 31 41 51 61 71 81 91 A1 B1 C1 D1 E1 F1 \n01 ");
  EXPECT_EQ(FormatUtil::Bytes2HexStr(B{0x0A, 0xFF}), "0A FF ");
  EXPECT_EQ(FormatUtil::Bytes2HexStr(std::nullopt), "");
  // Both letter cases are read and spaces are ignored. An odd number of digits and characters that
  // are not hex digits throw.
  EXPECT_EQ(FormatUtil::HexStr2Bytes("0a FF 10"), (B{0x0A, 0xFF, 0x10}));
  EXPECT_THROW(FormatUtil::HexStr2Bytes("ABC"), System::FormatException);
  EXPECT_THROW(FormatUtil::HexStr2Bytes("zz"), System::FormatException);

  // The letter é is U+00E9: E9 00 in little-endian UTF-16 and C3 A9 in UTF-8. ASCII has no such
  // character and puts a question mark in its place.
  EXPECT_EQ(FormatUtil::GetBytes("é", FormatUtil::TextEncoding::Unicode), (B{0xE9, 0}));
  EXPECT_EQ(FormatUtil::GetBytes("aé", FormatUtil::TextEncoding::ASCII), (B{'a', '?'}));
  EXPECT_EQ(FormatUtil::GetString(B{0xE9, 0}, FormatUtil::TextEncoding::Unicode), "é");
  EXPECT_EQ(FormatUtil::GetString(B{0xC3, 0xA9}, FormatUtil::TextEncoding::UTF8), "é");
}

class TransformTree : public ::testing::Test {
protected:
  void SetUp() override { HalvaneEngine::PlayerLoop::Reset(); }
  // Layer names are shared by the whole process, so the name given to layer 9 must not reach other
  // tests.
  void TearDown() override {
    HalvaneEngine::LayerMask::ResetLayerNames();
    HalvaneEngine::PlayerLoop::Reset();
  }
};

TEST_F(TransformTree, FindChildLayersAndReset) {
  using HalvaneEngine::SceneObject;
  auto root = System::MakeRef<SceneObject>("root");
  auto a = System::MakeRef<SceneObject>("a");
  auto b = System::MakeRef<SceneObject>("b");
  // Has the same name as the child of the root but sits one level deeper and is inactive, so a
  // lookup of "b" shows the search order and that inactive objects are searched.
  auto deep = System::MakeRef<SceneObject>("b");
  // Attached before b, so the search goes through the whole subtree of a first.
  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(root->transform());
  deep->transform()->SetParent(a->transform());
  deep->SetActive(false);

  // The search includes the transform it starts from.
  EXPECT_EQ(TransfromUtils::FindChild(root->transform(), "root"), root->transform());
  EXPECT_EQ(TransfromUtils::FindChild(root->transform(), "b"), deep->transform()) << "depth first, pre-order";
  EXPECT_EQ(TransfromUtils::FindChild(root->transform(), "none"), nullptr);

  HalvaneEngine::LayerMask::SetLayerName(9, "Effects");
  TransfromUtils::SetTransforLayer(root.get(), "Effects", false);
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(a->layer(), 0) << "without the flag only the object itself";
  TransfromUtils::SetTransforLayer(root.get(), "Effects", true);
  EXPECT_EQ(deep->layer(), 9) << "inactive descendants too";
  TransfromUtils::SetTransforLayer(root.get(), "NoSuchLayer", true);
  EXPECT_EQ(root->layer(), 9) << "an unknown name changes nothing";

  // Gives b values that differ from the defaults, so that the reset has something to undo.
  b->transform()->set_localPosition(HalvaneEngine::Vector3(5, 6, 7));
  b->transform()->set_localScale(HalvaneEngine::Vector3(2, 2, 2));
  b->transform()->set_localEulerAngles(HalvaneEngine::Vector3(0, 90, 0));
  // Moves a away from the origin along with the root. Otherwise the last check could not tell a
  // reset of the local position from a reset of the world position.
  root->transform()->set_position(HalvaneEngine::Vector3(10, 0, 0));
  // The new parent comes first and the child second.
  TransfromUtils::SetParentAndReset(a->transform(), b->transform());
  EXPECT_EQ(b->transform()->parent(), a->transform());
  EXPECT_EQ(b->transform()->localPosition(), HalvaneEngine::Vector3(0, 0, 0));
  EXPECT_EQ(b->transform()->localScale(), HalvaneEngine::Vector3(1, 1, 1));
  EXPECT_EQ(b->transform()->position(), a->transform()->position());
}

}  // namespace
}  // namespace AppTest
