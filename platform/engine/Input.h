// The engine's input facade (keys, mouse, touches, sensors) and the injection API that stands in for a device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// The engine's key numbers (a subset: every key a phone or a desktop test sends).
enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Exclaim = 33,
  DoubleQuote = 34,
  Hash = 35,
  Dollar = 36,
  Percent = 37,
  Ampersand = 38,
  Quote = 39,
  LeftParen = 40,
  RightParen = 41,
  Asterisk = 42,
  Plus = 43,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Colon = 58,
  Semicolon = 59,
  Less = 60,
  Equals = 61,
  Greater = 62,
  Question = 63,
  At = 64,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  Caret = 94,
  Underscore = 95,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  KeypadEquals = 272,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
  Numlock = 300,
  CapsLock = 301,
  ScrollLock = 302,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  RightCommand = 309,
  LeftCommand = 310,
  LeftWindows = 311,
  RightWindows = 312,
  AltGr = 313,
  Help = 315,
  Print = 316,
  SysReq = 317,
  Break = 318,
  Menu = 319,
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
};
DRUNE_ENUM("HalvaneEngine", KeyCode);

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
DRUNE_ENUM("HalvaneEngine", TouchPhase);

enum class TouchType : int32_t { Direct = 0, Indirect = 1, Stylus = 2 };
DRUNE_ENUM("HalvaneEngine", TouchType);

enum class IMECompositionMode : int32_t { Auto = 0, On = 1, Off = 2 };
DRUNE_ENUM("HalvaneEngine", IMECompositionMode);

enum class DeviceOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};
DRUNE_ENUM("HalvaneEngine", DeviceOrientation);

struct Touch {
  DRUNE_STRUCT("HalvaneEngine", Touch);

  int32_t fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  float deltaTime = 0.0f;
  int32_t tapCount = 0;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1.0f;
  float maximumPossiblePressure = 1.0f;
  TouchType type = TouchType::Direct;
  float altitudeAngle = 0.0f;
  float azimuthAngle = 0.0f;
  float radius = 0.0f;
  float radiusVariance = 0.0f;

  bool operator==(const Touch& o) const;
  int32_t GetHashCode() const;
};

struct AccelerationEvent {
  DRUNE_STRUCT("HalvaneEngine", AccelerationEvent);

  Vector3 acceleration;
  float deltaTime = 0.0f;

  bool operator==(const AccelerationEvent& o) const {
    return acceleration == o.acceleration && System::FloatEquals(deltaTime, o.deltaTime);
  }
  int32_t GetHashCode() const { return System::HashCombine(acceleration.GetHashCode(), System::FloatHash(deltaTime)); }
};

// The device compass; its reading is whatever the stand-in was given.
class Compass : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Compass, System::Object);

public:
  bool enabled() const { return _enabled; }
  void set_enabled(bool value) { _enabled = value; }
  float magneticHeading() const { return _magneticHeading; }
  float trueHeading() const { return _trueHeading; }
  float headingAccuracy() const { return _headingAccuracy; }
  Vector3 rawVector() const { return _rawVector; }
  double timestamp() const { return _timestamp; }

  void SetReading(float magneticHeading, float trueHeading, float headingAccuracy, Vector3 rawVector,
                  double timestamp);

private:
  bool _enabled = false;
  float _magneticHeading = 0.0f;
  float _trueHeading = 0.0f;
  float _headingAccuracy = 0.0f;
  Vector3 _rawVector;
  double _timestamp = 0.0;
};

// The device gyroscope; its reading is whatever the stand-in was given.
class Gyroscope : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Gyroscope, System::Object);

public:
  bool enabled() const { return _enabled; }
  void set_enabled(bool value) { _enabled = value; }
  float updateInterval() const { return _updateInterval; }
  Quaternion attitude() const { return _attitude; }
  Vector3 rotationRate() const { return _rotationRate; }
  Vector3 gravity() const { return _gravity; }
  Vector3 userAcceleration() const { return _userAcceleration; }

  void SetReading(Quaternion attitude, Vector3 rotationRate, Vector3 gravity, Vector3 userAcceleration);

private:
  bool _enabled = false;
  float _updateInterval = 0.0167f;
  Quaternion _attitude = Quaternion::identity;
  Vector3 _rotationRate;
  Vector3 _gravity{0.0f, 0.0f, -1.0f};
  Vector3 _userAcceleration;
};

// All members are static. What a device would report is injected (Inject*) at any time, from any thread, and
// becomes visible at the next BeginFrame, which the frame loop calls once at the start of every frame: so a
// key pressed between frames reads as GetKeyDown for exactly one frame, then GetKey until it is released.
// Each key, mouse button and finger changes at most once a frame; a press and release injected between the
// same two frames show on two frames (down, then up), never cancel out. Successive moves of one finger in a
// frame add up to one move.
class Input : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Input, System::Object);

public:
  // -- what scripts read --------------------------------------------------------------------------------------
  static bool simulateMouseWithTouches();
  static void set_simulateMouseWithTouches(bool value);
  static bool anyKey();
  static bool anyKeyDown();
  static std::string inputString();
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static IMECompositionMode imeCompositionMode();
  static void set_imeCompositionMode(IMECompositionMode value);
  static std::string compositionString();
  static bool imeIsSelected();
  static Vector2 compositionCursorPos();
  static void set_compositionCursorPos(Vector2 value);
  static bool mousePresent();
  static int32_t touchCount();
  static bool touchPressureSupported();
  static bool stylusTouchSupported();
  static bool touchSupported();
  // Off: a second finger on the screen is ignored until every finger has left.
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool value);
  static DeviceOrientation deviceOrientation();
  static Vector3 acceleration();
  static bool compensateSensors();
  static void set_compensateSensors(bool value);
  static int32_t accelerationEventCount();
  static bool backButtonLeavesApp();
  static void set_backButtonLeavesApp(bool value);
  static System::Ref<Compass> compass();
  static System::Ref<Gyroscope> gyro();
  static std::vector<Touch> touches();
  static std::vector<AccelerationEvent> accelerationEvents();

  // Axes: "Horizontal" and "Vertical" (arrow keys and WASD, -1 to 1), "Mouse X", "Mouse Y" (the mouse's move
  // this frame, times 0.1), "Mouse ScrollWheel" (the scroll this frame, times 0.1). No smoothing, so GetAxis
  // equals GetAxisRaw. Another name raises ArgumentException ("Input Axis <name> is not setup.").
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);
  // Buttons: "Fire1" (left ctrl, mouse 0), "Fire2" (left alt, mouse 1), "Fire3" (left shift, mouse 2),
  // "Jump" (space), "Submit" (return, keypad enter), "Cancel" (escape), "Horizontal", "Vertical". Another name
  // raises ArgumentException ("Input Button <name> is not setup.").
  static bool GetButton(std::string_view buttonName);
  static bool GetButtonDown(std::string_view buttonName);
  static bool GetButtonUp(std::string_view buttonName);
  // Buttons 0 to 6; any other number is never pressed.
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  // Everything reads as released and still until new input arrives.
  static void ResetInputAxes();
  static std::vector<std::string> GetJoystickNames();
  // Raises ArgumentException ("Index out of bounds.") outside 0 .. touchCount - 1.
  static Touch GetTouch(int32_t index);
  static AccelerationEvent GetAccelerationEvent(int32_t index);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  // The engine's key names: "a", "1", "space", "return", "escape", "up", "left shift", "[1]" (keypad),
  // "mouse 0", "f1", ... A name it does not know raises ArgumentException ("Input Key named: <name> is unknown").
  static bool GetKey(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static KeyCode KeyFromName(std::string_view name);

  // -- what a device does ---------------------------------------------------------------------------------------
  static void InjectKeyDown(KeyCode key);
  static void InjectKeyUp(KeyCode key);
  static void InjectMouseButtonDown(int32_t button);
  static void InjectMouseButtonUp(int32_t button);
  static void InjectMousePosition(Vector3 position);
  static void InjectScroll(Vector2 delta);
  static void InjectText(std::string_view text);
  static void InjectTouchBegan(int32_t fingerId, Vector2 position);
  static void InjectTouchMoved(int32_t fingerId, Vector2 position);
  static void InjectTouchEnded(int32_t fingerId);
  static void InjectTouchCanceled(int32_t fingerId);
  static void InjectAcceleration(Vector3 acceleration);
  static void SetDeviceOrientation(DeviceOrientation orientation);
  static void SetComposition(std::string text, bool imeSelected);
  static void SetMousePresent(bool present);

  // The frame loop's hook: makes what was injected since the last call current. `deltaTime` is the frame's
  // unscaled duration, given to touches and acceleration samples.
  static void BeginFrame(float deltaTime = 0.0f);
  // Forgets all state and pending input (tests).
  static void Reset();
};

}  // namespace HalvaneEngine
