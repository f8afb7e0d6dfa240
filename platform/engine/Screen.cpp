// The engine's screen stand-in and its state.
#include "platform/engine/Screen.h"

#include <mutex>
#include <utility>

#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Keeps one process-wide record of screen settings and answers the static Screen members from it.
// Getters go through Read and setters through Write; both take the same mutex and then hand the
// shared ScreenState to a small lambda. Changes that touch several related fields, such as size
// with safe area or the full-screen flag with its mode, are made inside one Write, so another
// thread cannot see them half done. The state is built on first use, which also registers the
// enumerations' value names.
std::string Resolution::ToString() const {
  return std::to_string(width) + " x " + std::to_string(height) + " @ " + std::to_string(refreshRate) + "Hz";
}

namespace {

// The member initializers are both the starting values and what Reset restores. Width, height and
// safeArea describe the same screen, so a new default size must be changed in all three, and in
// the resolutions entry.
struct ScreenState {
  int32_t width = 1920;
  int32_t height = 1080;
  int32_t refreshRate = 60;
  float dpi = 440.0f;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int32_t sleepTimeout = SleepTimeout::SystemSetting;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  bool fullScreen = true;
  FullScreenMode fullScreenMode = FullScreenMode::FullScreenWindow;
  Rect safeArea{0.0f, 0.0f, 1920.0f, 1080.0f};
  std::vector<Resolution> resolutions{{1920, 1080, 60}};
};

// The player sets the screen from its own thread of control while scripts read it; a lock keeps each read whole.
std::mutex& Lock() {
  // A function-local static is built on first call, so it is ready even when another file's static
  // initializer uses Screen.
  static std::mutex mutex;
  return mutex;
}

ScreenState& State() {
  // The initializer runs once, so each value name is added once. The object is never deleted,
  // which keeps it usable while other statics are being destroyed at exit. Callers hold the lock
  // while they use the reference.
  static ScreenState* state = [] {
    // The enumerations' value names, for ToString and reflection.
    const System::Type* orientation = System::TypeOf<ScreenOrientation>();
    // Writing std::pair on the first element lets the list's type be deduced; the rest follow it.
    // The numbers must match the enumerators in the header.
    for (auto [name, value] : {std::pair{"Unknown", 0}, {"Portrait", 1}, {"PortraitUpsideDown", 2},
                               {"LandscapeLeft", 3}, {"LandscapeRight", 4}, {"AutoRotation", 5}}) {
      orientation->AddEnumValue(name, value);
    }
    const System::Type* mode = System::TypeOf<FullScreenMode>();
    for (auto [name, value] : {std::pair{"ExclusiveFullScreen", 0}, {"FullScreenWindow", 1},
                               {"MaximizedWindow", 2}, {"Windowed", 3}}) {
      mode->AddEnumValue(name, value);
    }
    return new ScreenState();
  }();
  return *state;
}

// Plain auto returns a copy, made before the lock is released, so no reference into the state
// escapes. The mutex is not recursive: f must not call another Screen member.
template <class F>
auto Read(F f) {
  std::lock_guard lock(Lock());
  return f(State());
}

template <class F>
void Write(F f) {
  std::lock_guard lock(Lock());
  f(State());
}

// Unknown and AutoRotation are neither portrait nor landscape, so setting them never turns the
// screen.
bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
bool IsLandscape(ScreenOrientation o) {
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

// The sizes are taken by value on purpose: set_orientation passes s.height and s.width, and with
// references the first assignment would overwrite the second argument.
void Resize(ScreenState& s, int32_t width, int32_t height) {
  s.width = width;
  s.height = height;
  s.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

// Runs before the lock is taken, so a refused size leaves the state untouched.
void CheckSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1) {
    throw System::ArgumentException("Screen size must be positive: " + std::to_string(width) + " x " +
                                    std::to_string(height));
  }
}

}  // namespace

int32_t Screen::width() { return Read([](ScreenState& s) { return s.width; }); }
int32_t Screen::height() { return Read([](ScreenState& s) { return s.height; }); }
float Screen::dpi() { return Read([](ScreenState& s) { return s.dpi; }); }

ScreenOrientation Screen::orientation() { return Read([](ScreenState& s) { return s.orientation; }); }
void Screen::set_orientation(ScreenOrientation value) {
  Write([&](ScreenState& s) {
    s.orientation = value;
    // From 1920 x 1080, Portrait gives 1080 x 1920; PortraitUpsideDown after that changes only the
    // orientation. A square screen is never swapped.
    bool swap = (IsPortrait(value) && s.width > s.height) || (IsLandscape(value) && s.height > s.width);
    if (swap) Resize(s, s.height, s.width);
  });
}

int32_t Screen::sleepTimeout() { return Read([](ScreenState& s) { return s.sleepTimeout; }); }
void Screen::set_sleepTimeout(int32_t value) { Write([&](ScreenState& s) { s.sleepTimeout = value; }); }

bool Screen::autorotateToPortrait() { return Read([](ScreenState& s) { return s.autorotateToPortrait; }); }
void Screen::set_autorotateToPortrait(bool value) { Write([&](ScreenState& s) { s.autorotateToPortrait = value; }); }
bool Screen::autorotateToPortraitUpsideDown() {
  return Read([](ScreenState& s) { return s.autorotateToPortraitUpsideDown; });
}
void Screen::set_autorotateToPortraitUpsideDown(bool value) {
  Write([&](ScreenState& s) { s.autorotateToPortraitUpsideDown = value; });
}
bool Screen::autorotateToLandscapeLeft() { return Read([](ScreenState& s) { return s.autorotateToLandscapeLeft; }); }
void Screen::set_autorotateToLandscapeLeft(bool value) {
  Write([&](ScreenState& s) { s.autorotateToLandscapeLeft = value; });
}
bool Screen::autorotateToLandscapeRight() {
  return Read([](ScreenState& s) { return s.autorotateToLandscapeRight; });
}
void Screen::set_autorotateToLandscapeRight(bool value) {
  Write([&](ScreenState& s) { s.autorotateToLandscapeRight = value; });
}

Resolution Screen::currentResolution() {
  return Read([](ScreenState& s) { return Resolution{s.width, s.height, s.refreshRate}; });
}
bool Screen::fullScreen() { return Read([](ScreenState& s) { return s.fullScreen; }); }
void Screen::set_fullScreen(bool value) {
  Write([&](ScreenState& s) {
    s.fullScreen = value;
    // Keeps the flag and the mode in step. Turning full screen on replaces only Windowed, so an
    // exclusive or maximized mode already set survives.
    if (!value) {
      s.fullScreenMode = FullScreenMode::Windowed;
    } else if (s.fullScreenMode == FullScreenMode::Windowed) {
      s.fullScreenMode = FullScreenMode::FullScreenWindow;
    }
  });
}
FullScreenMode Screen::fullScreenMode() { return Read([](ScreenState& s) { return s.fullScreenMode; }); }
void Screen::set_fullScreenMode(FullScreenMode value) {
  Write([&](ScreenState& s) {
    s.fullScreenMode = value;
    s.fullScreen = value != FullScreenMode::Windowed;
  });
}
Rect Screen::safeArea() { return Read([](ScreenState& s) { return s.safeArea; }); }
std::vector<Resolution> Screen::resolutions() { return Read([](ScreenState& s) { return s.resolutions; }); }

void Screen::SetResolution(int32_t width, int32_t height, FullScreenMode mode, int32_t preferredRefreshRate) {
  CheckSize(width, height);
  Write([&](ScreenState& s) {
    Resize(s, width, height);
    // A negative rate also keeps the current one.
    if (preferredRefreshRate > 0) s.refreshRate = preferredRefreshRate;
    s.fullScreenMode = mode;
    s.fullScreen = mode != FullScreenMode::Windowed;
  });
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate) {
  // The enum argument selects the other overload, since a scoped enum does not convert to bool.
  SetResolution(width, height, fullscreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed,
                preferredRefreshRate);
}

void Screen::SetSize(int32_t width, int32_t height) {
  CheckSize(width, height);
  Write([&](ScreenState& s) {
    Resize(s, width, height);
    // Uses the current refresh rate, so SetSize(1280, 720) on the defaults offers just 1280 x 720
    // at 60.
    s.resolutions = {Resolution{width, height, s.refreshRate}};
  });
}

void Screen::SetDpi(float dpi) { Write([&](ScreenState& s) { s.dpi = dpi; }); }
// A later resize or turn replaces this area with the whole screen, so set the size and orientation
// first.
void Screen::SetSafeArea(const Rect& area) { Write([&](ScreenState& s) { s.safeArea = area; }); }
void Screen::SetResolutions(std::vector<Resolution> resolutions) {
  Write([&](ScreenState& s) { s.resolutions = std::move(resolutions); });
}
void Screen::Reset() { Write([](ScreenState& s) { s = ScreenState(); }); }

}  // namespace HalvaneEngine
