// The screen stand-in: geometry that follows orientation and resolution changes.
#include <gtest/gtest.h>

#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Screen keeps its state in statics, so every test here starts from and leaves behind the
// defaults; without the resets a size or orientation set by one test would leak into the next,
// including SystemInfoTest, which reads Screen without this fixture.
class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, TurningToPortraitSwapsTheSides) {
  // An inset of 80 on both sides of the 1920-wide landscape screen (80 + 1760 + 80). The turn
  // replaces it with the whole 1080 x 1920 screen instead of rotating it.
  Screen::SetSafeArea(Rect(80, 0, 1760, 1080));
  Screen::set_orientation(ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));
  // Already portrait: nothing moves.
  Screen::set_orientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::width(), 1080);
  // AutoRotation names no side, so the current portrait size stays.
  Screen::set_orientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::width(), 1080);
  Screen::set_orientation(ScreenOrientation::LandscapeRight);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
}

TEST_F(ScreenTest, SetResolutionFormsSetSizeModeAndRate) {
  Screen::SetResolution(800, 600, FullScreenMode::ExclusiveFullScreen);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // No rate was passed, so 60 is reported.
  EXPECT_EQ(Screen::currentResolution(), (Resolution{800, 600, 60}));
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::ExclusiveFullScreen);

  Screen::SetResolution(1024, 768, false, 30);
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1024, 768, 30}));
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
  EXPECT_EQ(Screen::currentResolution().ToString(), "1024 x 768 @ 30Hz");

  // A refused size must leave the earlier one in place: the width is still 1024.
  EXPECT_THROW(Screen::SetResolution(0, 600, true), System::ArgumentException);
  EXPECT_EQ(Screen::width(), 1024);
}

TEST_F(ScreenTest, PlayerControlsAndDefaults) {
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
  Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), -1);
  Screen::SetSize(720, 1280);
  Screen::SetDpi(320);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_FLOAT_EQ(Screen::dpi(), 320.0f);
  // ASSERT stops the test here on an empty list, before element 0 is read.
  ASSERT_EQ(Screen::resolutions().size(), 1u);
  EXPECT_EQ(Screen::resolutions()[0], (Resolution{720, 1280, 60}));
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
}

TEST(SystemInfoTest, ReportsItsTableWhichTestsMayChange) {
  SystemInfo::Values().deviceModel = "Amazon KFTT";
  SystemInfo::Values().deviceUniqueIdentifier = std::nullopt;
  EXPECT_EQ(SystemInfo::deviceModel(), "Amazon KFTT");
  EXPECT_FALSE(SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(SystemInfo::unsupportedIdentifier(), "n/a");
  // Values() hands out the shared table itself, so the edits above last until this call.
  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::deviceModel(), "Halvane Headless");
  EXPECT_TRUE(SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(System::Any(SystemInfo::deviceType()).ToString(), "Handheld");
  EXPECT_EQ(System::Any(SystemInfo::npotSupport()).ToString(), "Full");
  EXPECT_EQ(System::Any(Screen::orientation()).ToString(), "LandscapeLeft");
}

}  // namespace
}  // namespace HalvaneEngine
