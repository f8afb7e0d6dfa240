// The engine's screen: size, density, orientation, sleep time-out, resolutions and safe area; settable by the
// player and tests, since nothing real is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

enum class ScreenOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};
DRUNE_ENUM("HalvaneEngine", ScreenOrientation);

enum class FullScreenMode : int32_t {
  ExclusiveFullScreen = 0,
  FullScreenWindow = 1,
  MaximizedWindow = 2,
  Windowed = 3,
};
DRUNE_ENUM("HalvaneEngine", FullScreenMode);

// The engine's values for Screen::sleepTimeout.
struct SleepTimeout {
  static constexpr int32_t NeverSleep = -1;
  static constexpr int32_t SystemSetting = -2;
};

struct Resolution {
  DRUNE_STRUCT("HalvaneEngine", Resolution);

  int32_t width = 0;
  int32_t height = 0;
  int32_t refreshRate = 0;

  bool operator==(const Resolution& o) const {
    return width == o.width && height == o.height && refreshRate == o.refreshRate;
  }
  int32_t GetHashCode() const { return System::HashCombine(width, height, refreshRate); }
  // "1920 x 1080 @ 60Hz"
  std::string ToString() const;
};

// All members are static; an instance carries nothing (scripts may still construct one).
//
// Properties follow the project's spelling: `width()` reads, `set_sleepTimeout(v)` writes. The stand-in
// controls at the end (SetSize, SetDpi, SetSafeArea, SetResolutions, Reset) are for the player and tests.
class Screen : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Screen, System::Object);

public:
  static int32_t width();
  static int32_t height();
  static float dpi();

  // Turning between portrait and landscape swaps width and height (and resets the safe area to the whole
  // screen), as a phone does; AutoRotation keeps the current shape.
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation value);

  // SleepTimeout::NeverSleep, SleepTimeout::SystemSetting, or seconds.
  static int32_t sleepTimeout();
  static void set_sleepTimeout(int32_t value);

  static bool autorotateToPortrait();
  static void set_autorotateToPortrait(bool value);
  static bool autorotateToPortraitUpsideDown();
  static void set_autorotateToPortraitUpsideDown(bool value);
  static bool autorotateToLandscapeLeft();
  static void set_autorotateToLandscapeLeft(bool value);
  static bool autorotateToLandscapeRight();
  static void set_autorotateToLandscapeRight(bool value);

  static Resolution currentResolution();
  static bool fullScreen();
  static void set_fullScreen(bool value);
  static FullScreenMode fullScreenMode();
  static void set_fullScreenMode(FullScreenMode value);
  static Rect safeArea();
  // The resolutions the display offers, smallest first; a new vector on every call.
  static std::vector<Resolution> resolutions();

  // A preferred refresh rate of 0 keeps the current one. Width and height below 1 raise ArgumentException.
  static void SetResolution(int32_t width, int32_t height, FullScreenMode mode, int32_t preferredRefreshRate = 0);
  static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate = 0);

  // Stand-in controls. SetSize also makes the whole screen the safe area and the only resolution offered.
  static void SetSize(int32_t width, int32_t height);
  static void SetDpi(float dpi);
  static void SetSafeArea(const Rect& area);
  static void SetResolutions(std::vector<Resolution> resolutions);
  // 1920 x 1080 at 60 Hz, 440 dpi, LandscapeLeft, SystemSetting sleep, auto-rotation on, full screen.
  static void Reset();
};

}  // namespace HalvaneEngine
