// The engine's input state: pending device events, applied once a frame.
#include "platform/engine/Input.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Turns device events into per-frame input state that scripts can poll. The Inject calls only
// queue events or store pending values; BeginFrame then applies keys, mouse position and touches
// in that order, lets the first touch act as the mouse, and takes over scroll, text and
// acceleration. Getters copy values out of that one shared state, and access to it goes through
// With, which holds a mutex. Settings and the Set calls for orientation, composition and mouse
// presence skip the queue and show at once. The compass and gyroscope are separate shared objects
// outside this state.
bool Touch::operator==(const Touch& o) const {
  using System::FloatEquals;
  return fingerId == o.fingerId && position == o.position && rawPosition == o.rawPosition &&
         deltaPosition == o.deltaPosition && FloatEquals(deltaTime, o.deltaTime) && tapCount == o.tapCount &&
         phase == o.phase && FloatEquals(pressure, o.pressure) &&
         FloatEquals(maximumPossiblePressure, o.maximumPossiblePressure) && type == o.type &&
         FloatEquals(altitudeAngle, o.altitudeAngle) && FloatEquals(azimuthAngle, o.azimuthAngle) &&
         FloatEquals(radius, o.radius) && FloatEquals(radiusVariance, o.radiusVariance);
}

// Hashes a subset of the fields that equality compares. Touches that differ only in an omitted
// field, such as pressure or radius, share a hash but still compare unequal.
int32_t Touch::GetHashCode() const {
  return System::HashCombine(fingerId, position.GetHashCode(), deltaPosition.GetHashCode(), tapCount,
                             static_cast<int32_t>(phase));
}

// Replaces the whole reading at once, whether or not the compass is enabled. It does not wait for
// BeginFrame, and Input::Reset leaves it as it is.
void Compass::SetReading(float magneticHeading, float trueHeading, float headingAccuracy, Vector3 rawVector,
                         double timestamp) {
  _magneticHeading = magneticHeading;
  _trueHeading = trueHeading;
  _headingAccuracy = headingAccuracy;
  _rawVector = rawVector;
  _timestamp = timestamp;
}

// Like the compass reading, this is visible immediately and independent of the enabled flag; the
// update interval stays unchanged.
void Gyroscope::SetReading(Quaternion attitude, Vector3 rotationRate, Vector3 gravity, Vector3 userAcceleration) {
  _attitude = attitude;
  _rotationRate = rotationRate;
  _gravity = gravity;
  _userAcceleration = userAcceleration;
}

namespace {

enum class TouchEventKind { Began, Moved, Ended, Canceled };

// For Ended and Canceled the position is a default value and is not read; the touch keeps the last
// position it had.
struct TouchEvent {
  TouchEventKind kind;
  int32_t fingerId;
  Vector2 position;
};

struct KeyEvent {
  KeyCode key;
  bool pressed;
};

// The first group is what getters see and the second is what injection fills. Apart from settings
// and values set directly, the first group changes in BeginFrame, ResetInputAxes and Reset.
// Default member values double as the state after Reset.
struct InputState {
  // Current frame.
  std::set<KeyCode> held, down, up;
  std::string inputString;
  Vector3 mousePosition;
  Vector3 mouseDelta;
  Vector2 scrollDelta;
  // In the order the fingers came down, which matters because SimulateMouse follows the front
  // element.
  std::vector<Touch> touches;
  std::vector<AccelerationEvent> accelerationEvents;
  Vector3 acceleration{0.0f, 0.0f, -1.0f};
  DeviceOrientation deviceOrientation = DeviceOrientation::Portrait;
  bool simulateMouseWithTouches = true;
  bool multiTouchEnabled = true;
  bool compensateSensors = true;
  bool backButtonLeavesApp = false;
  bool mousePresent = true;
  IMECompositionMode imeCompositionMode = IMECompositionMode::Auto;
  std::string compositionString;
  bool imeIsSelected = false;
  Vector2 compositionCursorPos;

  // Injected, waiting for the next frame.
  std::vector<KeyEvent> pendingKeys;
  std::vector<TouchEvent> pendingTouches;
  // Optional, so that a frame without a mouse event keeps the old position, while a move to the
  // origin still counts as a move.
  std::optional<Vector3> pendingMousePosition;
  Vector2 pendingScroll;
  std::string pendingText;
  std::optional<Vector3> pendingAcceleration;
};

// A function-local static, built on first use, so input calls made from other static initialisers
// find a constructed mutex.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// Runs once, when State is first reached. The numbers repeat the enumerators declared in the
// header by hand, so a change to one of those enumerations has to be made here as well.
void NameValues() {
  auto name = [](const System::Type* type, std::initializer_list<std::pair<const char*, int>> values) {
    for (const auto& [n, v] : values) type->AddEnumValue(n, v);
  };
  name(System::TypeOf<TouchPhase>(), {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
  name(System::TypeOf<TouchType>(), {{"Direct", 0}, {"Indirect", 1}, {"Stylus", 2}});
  name(System::TypeOf<IMECompositionMode>(), {{"Auto", 0}, {"On", 1}, {"Off", 2}});
  name(System::TypeOf<DeviceOrientation>(), {{"Unknown", 0}, {"Portrait", 1}, {"PortraitUpsideDown", 2},
                                             {"LandscapeLeft", 3}, {"LandscapeRight", 4}, {"FaceUp", 5},
                                             {"FaceDown", 6}});
}

// The state is allocated once and not deleted, so the reference stays valid even while static
// objects are being destroyed. Callers must hold Lock(); With is the way to get both.
InputState& State() {
  static InputState* state = [] {
    NameValues();  // the enumerations' value names, for ToString and reflection
    return new InputState();
  }();
  return *state;
}

// Runs f on the state under the lock. The mutex is not recursive, so f must not call an Input
// method that itself uses With, or the thread would block on itself. The plain auto return type
// drops references, so results leave as copies, and the lock is released even when f throws, as
// GetTouch does for a bad index.
template <class F>
auto With(F f) {
  std::lock_guard lock(Lock());
  return f(State());
}

// Depends on Mouse0 to Mouse6 being consecutive: button 2 gives 323 + 2 = 325, which is Mouse2.
// There is no range check here, so callers test ValidMouseButton first or pass a constant range.
KeyCode MouseKey(int32_t button) { return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button); }
bool ValidMouseButton(int32_t button) { return button >= 0 && button <= 6; }

// Builds the name table on first use and keeps it for the life of the process. Lookup is exact and
// case-sensitive: "a" is found, "A" is not.
const std::unordered_map<std::string, KeyCode>& KeyNames() {
  static const auto* names = [] {
    auto* m = new std::unordered_map<std::string, KeyCode>();
    auto add = [&](const std::string& name, KeyCode key) { (*m)[name] = key; };
    // This loop and the numbered ones below rely on consecutive enumerators, so "c" is 97 + 2 =
    // 99, KeyCode::C. Inserting a value inside such a run would shift the names after it.
    for (int i = 0; i < 26; ++i) {
      add(std::string(1, static_cast<char>('a' + i)), static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + i));
    }
    for (int i = 0; i < 10; ++i) {
      add(std::string(1, static_cast<char>('0' + i)),
          static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + i));
      // Brackets tell the keypad digit from the one in the top row: "5" is Alpha5, while "[5]" is
      // 256 + 5 = 261, Keypad5.
      add("[" + std::to_string(i) + "]", static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Keypad0) + i));
    }
    for (int i = 0; i < 15; ++i) {
      add("f" + std::to_string(i + 1), static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + i));
    }
    for (int i = 0; i <= 6; ++i) add("mouse " + std::to_string(i), MouseKey(i));
    // Several keys exist twice under different names: "return" and "=" are the main keys, "enter"
    // and "equals" the keypad ones.
    const std::pair<const char*, KeyCode> named[] = {
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"clear", KeyCode::Clear},
        {"return", KeyCode::Return}, {"pause", KeyCode::Pause}, {"escape", KeyCode::Escape},
        {"space", KeyCode::Space}, {"delete", KeyCode::Delete}, {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow}, {"right", KeyCode::RightArrow}, {"left", KeyCode::LeftArrow},
        {"insert", KeyCode::Insert}, {"home", KeyCode::Home}, {"end", KeyCode::End},
        {"page up", KeyCode::PageUp}, {"page down", KeyCode::PageDown}, {"numlock", KeyCode::Numlock},
        {"caps lock", KeyCode::CapsLock}, {"scroll lock", KeyCode::ScrollLock},
        {"right shift", KeyCode::RightShift}, {"left shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl}, {"left ctrl", KeyCode::LeftControl},
        {"right alt", KeyCode::RightAlt}, {"left alt", KeyCode::LeftAlt}, {"right cmd", KeyCode::RightCommand},
        {"left cmd", KeyCode::LeftCommand}, {"alt gr", KeyCode::AltGr}, {"help", KeyCode::Help},
        {"print screen", KeyCode::Print}, {"sys req", KeyCode::SysReq}, {"break", KeyCode::Break},
        {"menu", KeyCode::Menu}, {"enter", KeyCode::KeypadEnter}, {"[.]", KeyCode::KeypadPeriod},
        {"[/]", KeyCode::KeypadDivide}, {"[*]", KeyCode::KeypadMultiply}, {"[-]", KeyCode::KeypadMinus},
        {"[+]", KeyCode::KeypadPlus}, {"equals", KeyCode::KeypadEquals}, {"!", KeyCode::Exclaim},
        {"\"", KeyCode::DoubleQuote}, {"#", KeyCode::Hash}, {"$", KeyCode::Dollar}, {"%", KeyCode::Percent},
        {"&", KeyCode::Ampersand}, {"'", KeyCode::Quote}, {"(", KeyCode::LeftParen}, {")", KeyCode::RightParen},
        {"*", KeyCode::Asterisk}, {"+", KeyCode::Plus}, {",", KeyCode::Comma}, {"-", KeyCode::Minus},
        {".", KeyCode::Period}, {"/", KeyCode::Slash}, {":", KeyCode::Colon}, {";", KeyCode::Semicolon},
        {"<", KeyCode::Less}, {"=", KeyCode::Equals}, {">", KeyCode::Greater}, {"?", KeyCode::Question},
        {"@", KeyCode::At}, {"[", KeyCode::LeftBracket}, {"\\", KeyCode::Backslash},
        {"]", KeyCode::RightBracket}, {"^", KeyCode::Caret}, {"_", KeyCode::Underscore},
        {"`", KeyCode::BackQuote},
    };
    for (const auto& [name, key] : named) add(name, key);
    return m;
  }();
  return *names;
}

// Each direction counts once however many of its keys are held, and opposite directions cancel:
// right arrow with D gives 1, right arrow with A gives 0.
float KeyAxis(const InputState& s, std::initializer_list<KeyCode> positive, std::initializer_list<KeyCode> negative) {
  float value = 0.0f;
  if (std::any_of(positive.begin(), positive.end(), [&](KeyCode k) { return s.held.count(k) != 0; })) value += 1.0f;
  if (std::any_of(negative.begin(), negative.end(), [&](KeyCode k) { return s.held.count(k) != 0; })) value -= 1.0f;
  return value;
}

// Key axes read the held set, so they stay within -1 to 1. Mouse and scroll axes have no such
// bound: a move of 30 to the right reads as 3.
float Axis(const InputState& s, std::string_view name) {
  if (name == "Horizontal") return KeyAxis(s, {KeyCode::RightArrow, KeyCode::D}, {KeyCode::LeftArrow, KeyCode::A});
  if (name == "Vertical") return KeyAxis(s, {KeyCode::UpArrow, KeyCode::W}, {KeyCode::DownArrow, KeyCode::S});
  if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
  if (name == "Mouse ScrollWheel") return s.scrollDelta.y * 0.1f;
  throw System::ArgumentException("Input Axis " + std::string(name) + " is not setup.");
}

// Any one of the returned keys is enough for the button. For "Horizontal" and "Vertical" both
// directions are listed, so the button tells that the axis is in use but not which way.
std::vector<KeyCode> ButtonKeys(std::string_view name) {
  if (name == "Fire1") return {KeyCode::LeftControl, KeyCode::Mouse0};
  if (name == "Fire2") return {KeyCode::LeftAlt, KeyCode::Mouse1};
  if (name == "Fire3") return {KeyCode::LeftShift, KeyCode::Mouse2};
  if (name == "Jump") return {KeyCode::Space};
  if (name == "Submit") return {KeyCode::Return, KeyCode::KeypadEnter};
  if (name == "Cancel") return {KeyCode::Escape};
  if (name == "Horizontal") return {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D};
  if (name == "Vertical") return {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W, KeyCode::S};
  throw System::ArgumentException("Input Button " + std::string(name) + " is not setup.");
}

// Keys are tested independently of each other, so the answer for down or up concerns single keys,
// not the button as a whole. With left ctrl held, releasing mouse 0 makes "Fire1" read as up while
// it is still held.
bool AnyIn(const std::set<KeyCode>& set, const std::vector<KeyCode>& keys) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return set.count(k) != 0; });
}

// Keys and mouse buttons: at most one change per key a frame; later events for a key wait for later frames.
void ApplyKeys(InputState& s) {
  // Down and up describe one frame only, so they are emptied before new events are applied; held
  // carries over.
  s.down.clear();
  s.up.clear();
  std::set<KeyCode> changed;
  std::vector<KeyEvent> waiting;
  for (const KeyEvent& e : s.pendingKeys) {
    // Once a key has changed, its later events queue up behind that change. Down, up, down
    // injected together therefore plays out over three frames, in that order.
    if (changed.count(e.key) != 0) {
      waiting.push_back(e);
      continue;
    }
    // An event that would not alter the held state, such as a repeated press or a release of a key
    // that is not down, is dropped. It does not use up the key's one change for the frame.
    bool isHeld = s.held.count(e.key) != 0;
    if (e.pressed && !isHeld) {
      s.held.insert(e.key);
      s.down.insert(e.key);
      changed.insert(e.key);
    } else if (!e.pressed && isHeld) {
      s.held.erase(e.key);
      s.up.insert(e.key);
      changed.insert(e.key);
    }
  }
  // The waiting events keep their order and precede whatever is injected before the next frame.
  s.pendingKeys = std::move(waiting);
}

// Ages the existing touches first, then applies the queued events. A finger that lifts stays in
// the list for that frame with its final phase, so scripts can see it.
void ApplyTouches(InputState& s, float deltaTime) {
  // Removal must come before the events are applied. If a finger lifts and lands again between two
  // frames, the landing waits one frame, and by then the old touch with the same id has to be gone
  // for the new one to be accepted.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    // Stationary with no movement is the starting assumption; an event for the finger below
    // overrides it.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2();
    t.deltaTime = deltaTime;
  }
  std::set<int32_t> changed;
  std::vector<TouchEvent> waiting;
  for (const TouchEvent& e : s.pendingTouches) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    // Consecutive moves are the exception to one change per frame and merge into one. A move that
    // follows a landing in the same frame still waits, because the phase is then Began, and
    // scripts get to see the touch at its landing point.
    bool moreMoves = it != s.touches.end() && it->phase == TouchPhase::Moved && e.kind == TouchEventKind::Moved;
    if (changed.count(e.fingerId) != 0 && !moreMoves) {
      waiting.push_back(e);
      continue;
    }
    if (e.kind == TouchEventKind::Began) {
      if (it != s.touches.end()) continue;  // already down: a repeated began means nothing
      // With multi-touch off a second finger is never down, so its moves and lift find nothing below.
      if (!s.multiTouchEnabled && !s.touches.empty()) continue;
      Touch t;
      t.fingerId = e.fingerId;
      t.position = t.rawPosition = e.position;
      t.deltaTime = deltaTime;
      // Each landing counts as a single tap; quick repeated taps are not added up.
      t.tapCount = 1;
      t.phase = TouchPhase::Began;
      s.touches.push_back(t);
      changed.insert(e.fingerId);
      continue;
    }
    if (it == s.touches.end()) continue;  // not down (or ignored): nothing to move or lift
    if (e.kind == TouchEventKind::Moved) {
      // Adds to the delta instead of replacing it, so it spans the whole frame: from (10, 10) to
      // (13, 10) and then to (15, 12) gives (3, 0) + (2, 2) = (5, 2). The delta must be taken
      // before the position is overwritten.
      it->deltaPosition += e.position - it->position;
      it->position = it->rawPosition = e.position;
      it->phase = TouchPhase::Moved;
    } else {
      // Position is left alone, and the delta is still the zero set at the start of the frame,
      // since a lift that follows a move in the same frame waits for the next one.
      it->phase = e.kind == TouchEventKind::Ended ? TouchPhase::Ended : TouchPhase::Canceled;
    }
    changed.insert(e.fingerId);
  }
  s.pendingTouches = std::move(waiting);
}

// The first finger acts as the left mouse button, as the engine does on a phone.
void SimulateMouse(InputState& s) {
  if (!s.simulateMouseWithTouches || s.touches.empty()) return;
  const Touch& t = s.touches.front();
  // If a real mouse event has already changed the left button this frame, the touch moves the
  // pointer but leaves the button alone, which keeps the button to one change per frame.
  bool mouseChanged = s.down.count(KeyCode::Mouse0) != 0 || s.up.count(KeyCode::Mouse0) != 0;
  s.mousePosition = Vector3(t.position.x, t.position.y, 0.0f);
  if (mouseChanged) return;
  // The insert reports whether the button was newly added, so a button that is already held does
  // not produce a second down. The erase below does the same for up.
  if (t.phase == TouchPhase::Began && s.held.insert(KeyCode::Mouse0).second) {
    s.down.insert(KeyCode::Mouse0);
  } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && s.held.erase(KeyCode::Mouse0)) {
    s.up.insert(KeyCode::Mouse0);
  }
}

}  // namespace

bool Input::simulateMouseWithTouches() { return With([](InputState& s) { return s.simulateMouseWithTouches; }); }
void Input::set_simulateMouseWithTouches(bool value) {
  With([&](InputState& s) { s.simulateMouseWithTouches = value; });
}
// Mouse buttons live in the same set as keys, so a click, or a touch acting as one, counts here
// too.
bool Input::anyKey() { return With([](InputState& s) { return !s.held.empty(); }); }
bool Input::anyKeyDown() { return With([](InputState& s) { return !s.down.empty(); }); }
std::string Input::inputString() { return With([](InputState& s) { return s.inputString; }); }
Vector3 Input::mousePosition() { return With([](InputState& s) { return s.mousePosition; }); }
Vector2 Input::mouseScrollDelta() { return With([](InputState& s) { return s.scrollDelta; }); }
IMECompositionMode Input::imeCompositionMode() { return With([](InputState& s) { return s.imeCompositionMode; }); }
void Input::set_imeCompositionMode(IMECompositionMode value) {
  With([&](InputState& s) { s.imeCompositionMode = value; });
}
std::string Input::compositionString() { return With([](InputState& s) { return s.compositionString; }); }
bool Input::imeIsSelected() { return With([](InputState& s) { return s.imeIsSelected; }); }
Vector2 Input::compositionCursorPos() { return With([](InputState& s) { return s.compositionCursorPos; }); }
void Input::set_compositionCursorPos(Vector2 value) { With([&](InputState& s) { s.compositionCursorPos = value; }); }
bool Input::mousePresent() { return With([](InputState& s) { return s.mousePresent; }); }
int32_t Input::touchCount() { return With([](InputState& s) { return static_cast<int32_t>(s.touches.size()); }); }
bool Input::touchPressureSupported() { return false; }
bool Input::stylusTouchSupported() { return false; }
bool Input::touchSupported() { return true; }
bool Input::multiTouchEnabled() { return With([](InputState& s) { return s.multiTouchEnabled; }); }
void Input::set_multiTouchEnabled(bool value) { With([&](InputState& s) { s.multiTouchEnabled = value; }); }
DeviceOrientation Input::deviceOrientation() { return With([](InputState& s) { return s.deviceOrientation; }); }
Vector3 Input::acceleration() { return With([](InputState& s) { return s.acceleration; }); }
bool Input::compensateSensors() { return With([](InputState& s) { return s.compensateSensors; }); }
void Input::set_compensateSensors(bool value) { With([&](InputState& s) { s.compensateSensors = value; }); }
int32_t Input::accelerationEventCount() {
  return With([](InputState& s) { return static_cast<int32_t>(s.accelerationEvents.size()); });
}
bool Input::backButtonLeavesApp() { return With([](InputState& s) { return s.backButtonLeavesApp; }); }
void Input::set_backButtonLeavesApp(bool value) { With([&](InputState& s) { s.backButtonLeavesApp = value; }); }

// Every call hands out the same object, so a reading or enabled flag set through one reference is
// seen through the others.
System::Ref<Compass> Input::compass() {
  static System::Ref<Compass>* compass = new System::Ref<Compass>(System::MakeRef<Compass>());
  return *compass;
}

System::Ref<Gyroscope> Input::gyro() {
  static System::Ref<Gyroscope>* gyro = new System::Ref<Gyroscope>(System::MakeRef<Gyroscope>());
  return *gyro;
}

// A snapshot: later frames do not alter the returned vector.
std::vector<Touch> Input::touches() { return With([](InputState& s) { return s.touches; }); }
std::vector<AccelerationEvent> Input::accelerationEvents() {
  return With([](InputState& s) { return s.accelerationEvents; });
}

float Input::GetAxis(std::string_view axisName) { return GetAxisRaw(axisName); }
float Input::GetAxisRaw(std::string_view axisName) {
  return With([&](InputState& s) { return Axis(s, axisName); });
}
// The name is resolved before the lock is taken, so an unknown button throws without touching the
// state.
bool Input::GetButton(std::string_view buttonName) {
  auto keys = ButtonKeys(buttonName);
  return With([&](InputState& s) { return AnyIn(s.held, keys); });
}
bool Input::GetButtonDown(std::string_view buttonName) {
  auto keys = ButtonKeys(buttonName);
  return With([&](InputState& s) { return AnyIn(s.down, keys); });
}
bool Input::GetButtonUp(std::string_view buttonName) {
  auto keys = ButtonKeys(buttonName);
  return With([&](InputState& s) { return AnyIn(s.up, keys); });
}

// The range test comes first and short-circuits, so MouseKey never forms a key outside the mouse
// range. Reading a bad button gives false, whereas injecting one throws.
bool Input::GetMouseButton(int32_t button) { return ValidMouseButton(button) && GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int32_t button) { return ValidMouseButton(button) && GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int32_t button) { return ValidMouseButton(button) && GetKeyUp(MouseKey(button)); }

// Touches and queued events are not affected. A key that is physically still down reads as
// released until its next press, and its eventual release is dropped by ApplyKeys because the key
// is no longer held.
void Input::ResetInputAxes() {
  With([](InputState& s) {
    s.held.clear();
    s.down.clear();
    s.up.clear();
    s.mouseDelta = Vector3();
    s.scrollDelta = Vector2();
  });
}

std::vector<std::string> Input::GetJoystickNames() { return {}; }

// The list changes only in BeginFrame and Reset, so an index checked against touchCount stays
// valid for the rest of the frame on the thread that runs the frame loop.
Touch Input::GetTouch(int32_t index) {
  return With([&](InputState& s) {
    if (index < 0 || index >= static_cast<int32_t>(s.touches.size())) {
      throw System::ArgumentException("Index out of bounds.");
    }
    return s.touches[static_cast<size_t>(index)];
  });
}

AccelerationEvent Input::GetAccelerationEvent(int32_t index) {
  return With([&](InputState& s) {
    if (index < 0 || index >= static_cast<int32_t>(s.accelerationEvents.size())) {
      throw System::ArgumentException("Index out of bounds.");
    }
    return s.accelerationEvents[static_cast<size_t>(index)];
  });
}

bool Input::GetKey(KeyCode key) { return With([&](InputState& s) { return s.held.count(key) != 0; }); }
bool Input::GetKeyUp(KeyCode key) { return With([&](InputState& s) { return s.up.count(key) != 0; }); }
bool Input::GetKeyDown(KeyCode key) { return With([&](InputState& s) { return s.down.count(key) != 0; }); }
bool Input::GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }

KeyCode Input::KeyFromName(std::string_view name) {
  const auto& names = KeyNames();
  auto it = names.find(std::string(name));
  if (it == names.end()) throw System::ArgumentException("Input Key named: " + std::string(name) + " is unknown");
  return it->second;
}

// Queued without looking at the current state; ApplyKeys decides later whether the event changes
// anything.
void Input::InjectKeyDown(KeyCode key) { With([&](InputState& s) { s.pendingKeys.push_back({key, true}); }); }
void Input::InjectKeyUp(KeyCode key) { With([&](InputState& s) { s.pendingKeys.push_back({key, false}); }); }
void Input::InjectMouseButtonDown(int32_t button) {
  if (!ValidMouseButton(button)) throw System::ArgumentOutOfRangeException("Mouse buttons are 0 to 6.", "button");
  InjectKeyDown(MouseKey(button));
}
void Input::InjectMouseButtonUp(int32_t button) {
  if (!ValidMouseButton(button)) throw System::ArgumentOutOfRangeException("Mouse buttons are 0 to 6.", "button");
  InjectKeyUp(MouseKey(button));
}
// Only the last position before a frame counts, while scroll amounts add up and text is appended:
// scrolls of 1 and 2 arrive as 3, or 0.3 on the "Mouse ScrollWheel" axis.
void Input::InjectMousePosition(Vector3 position) { With([&](InputState& s) { s.pendingMousePosition = position; }); }
void Input::InjectScroll(Vector2 delta) { With([&](InputState& s) { s.pendingScroll += delta; }); }
void Input::InjectText(std::string_view text) { With([&](InputState& s) { s.pendingText += text; }); }
void Input::InjectTouchBegan(int32_t fingerId, Vector2 position) {
  With([&](InputState& s) { s.pendingTouches.push_back({TouchEventKind::Began, fingerId, position}); });
}
void Input::InjectTouchMoved(int32_t fingerId, Vector2 position) {
  With([&](InputState& s) { s.pendingTouches.push_back({TouchEventKind::Moved, fingerId, position}); });
}
void Input::InjectTouchEnded(int32_t fingerId) {
  With([&](InputState& s) { s.pendingTouches.push_back({TouchEventKind::Ended, fingerId, {}}); });
}
void Input::InjectTouchCanceled(int32_t fingerId) {
  With([&](InputState& s) { s.pendingTouches.push_back({TouchEventKind::Canceled, fingerId, {}}); });
}
// Later samples replace earlier ones, so a frame sees at most one new value.
void Input::InjectAcceleration(Vector3 acceleration) {
  With([&](InputState& s) { s.pendingAcceleration = acceleration; });
}
// Written straight into the current state, so it can change in the middle of a frame, unlike the
// injected events above.
void Input::SetDeviceOrientation(DeviceOrientation orientation) {
  With([&](InputState& s) { s.deviceOrientation = orientation; });
}
void Input::SetComposition(std::string text, bool imeSelected) {
  With([&](InputState& s) {
    s.compositionString = std::move(text);
    s.imeIsSelected = imeSelected;
  });
}
void Input::SetMousePresent(bool present) { With([&](InputState& s) { s.mousePresent = present; }); }

// The order matters. ApplyKeys empties the down and up sets, so it has to run before SimulateMouse
// adds to them, and SimulateMouse needs the touches of this frame.
void Input::BeginFrame(float deltaTime) {
  With([&](InputState& s) {
    ApplyKeys(s);
    // Saved before either a mouse event or a touch can move the pointer, so the delta covers both.
    // Going from x = 10 to x = 25 gives 15, which "Mouse X" reports as 1.5.
    Vector3 previous = s.mousePosition;
    if (s.pendingMousePosition) s.mousePosition = *s.pendingMousePosition;
    s.pendingMousePosition.reset();
    ApplyTouches(s, deltaTime);
    SimulateMouse(s);
    s.mouseDelta = s.mousePosition - previous;
    // Taking the value and clearing the pending one in a single step makes scroll and text last
    // one frame; without new input the next frame reads zero and an empty string.
    s.scrollDelta = std::exchange(s.pendingScroll, Vector2());
    s.inputString = std::exchange(s.pendingText, std::string());
    // Unlike scroll, the last acceleration stays current until another is injected.
    if (s.pendingAcceleration) s.acceleration = *s.pendingAcceleration;
    s.pendingAcceleration.reset();
    // Exactly one sample per frame, repeated even when nothing new arrived; the list is empty only
    // before the first frame after start or Reset.
    s.accelerationEvents = {AccelerationEvent{s.acceleration, deltaTime}};
  });
}

// Settings such as multiTouchEnabled return to their defaults as well. The compass and gyroscope
// keep their readings, since they are not part of this state.
void Input::Reset() {
  With([](InputState& s) { s = InputState(); });
}

}  // namespace HalvaneEngine
