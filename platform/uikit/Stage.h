// The top of the display tree: the stage, its input (touches, mouse, keys, focus), keyboard, cursors, sounds and
// panel order.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

class WidgetTexture;

// The on-screen keyboard as the stage drives it.
class IKeyboard : public System::Object {
  DRUNE_ABSTRACT_CLASS("Lumerel", IKeyboard, System::Object);

public:
  virtual void Open(const std::optional<std::string>& text, bool autocorrection, bool multiline, bool secure,
                    bool alert, const std::optional<std::string>& textPlaceholder, int32_t keyboardType,
                    bool hideInput) = 0;
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  // What was typed since the last call (the stage passes it to the focused input), or nothing.
  virtual std::optional<std::string> GetInput() = 0;
};

// The headless keyboard: it records what it was opened with; tests type into it with Type.
class RecordingKeyboard : public IKeyboard {
  DRUNE_CLASS("Lumerel", RecordingKeyboard, IKeyboard);

public:
  RecordingKeyboard() = default;
  void Open(const std::optional<std::string>& text, bool autocorrection, bool multiline, bool secure, bool alert,
            const std::optional<std::string>& textPlaceholder, int32_t keyboardType, bool hideInput) override;
  void Close() override { _open = false; }
  bool isOpen() const override { return _open; }
  std::optional<std::string> GetInput() override;
  void Type(const std::string& s) { _pending += s; }

  std::optional<std::string> text, textPlaceholder;
  bool autocorrection = false, multiline = false, secure = false, alert = false, hideInput = false;
  int32_t keyboardType = 0;
  int32_t openCount = 0;

private:
  bool _open = false;
  std::string _pending;
};

// The stage: global coordinates are its own, in screen pixels with y down (the engine's screen has y up). It
// takes its size from the engine screen. Each frame it reads the engine's injected mouse (or, when fingers are
// down, the touches) and keys, hit-tests, and raises the input events on the object hit; they bubble up its
// parents, each display object followed by the widget that owns it, until a handler stops the propagation.
//
// The mouse is touch 0. A click is the end of a touch over the object it began on (or inside it), no farther
// than WidgetConfig::clickDragSensitivity from where it began; the right button gives a right click. A second
// click within a third of a second and a few pixels counts on (click count 2, a double click). Roll over and
// out follow the mouse: out on the objects it left (innermost first), over on those it entered (outermost
// first); they do not bubble. The wheel's delta is positive when the wheel turns down.
class Stage : public DisplayContainer {
  DRUNE_CLASS("Lumerel", Stage, DisplayContainer);

public:
  Stage();
  ~Stage() override;

  static Stage* inst();
  static Stage* instOrNull();
  static void Instantiate() { inst(); }
  // Public static fields.
  static inline bool touchScreen = false;
  static inline bool keyboardInput = false;
  static inline float devicePixelRatio = 1;
  // A touch is down on something other than the stage itself.
  static bool isTouchOnUI();

  int32_t stageWidth() const;
  int32_t stageHeight() const;
  // Follows the screen when it changes size; fires "onStageResized".
  void CheckSize();
  System::Ref<WidgetEventListener> onStageResized();

  float soundVolume = 1;
  // The last touch position, in global coordinates.
  HalvaneEngine::Vector2 touchPosition;
  // What the last touch began on (the stage itself when nothing else), or null.
  DisplayObject* touchTarget() const { return _touchTarget.get(); }
  DisplayObject* focus() const { return _focus; }
  void set_focus(DisplayObject* d) { SetFocus(d, false); }
  int32_t touchCount() const;
  IKeyboard* keyboard() const { return _keyboard.get(); }
  void set_keyboard(const System::Ref<IKeyboard>& k) { _keyboard = k; }
  // The cursor of what the pointer is over (the nearest one set up the tree), or null.
  std::optional<std::string> activeCursor() const;

  void Dispose() override;
  // Focus goes to the nearest focusable object at or above newFocus (null when none); onFocusOut and onFocusIn
  // fire on the objects, and the root's widget focus follows.
  void SetFocus(DisplayObject* newFocus, bool byKey);
  // Moves the focus to the next (or previous) tab stop in display order, wrapping round.
  void DoKeyNavigate(bool backward);
  HalvaneEngine::Vector2 GetTouchPosition(int32_t touchId) const;
  DisplayObject* GetTouchTarget(int32_t touchId) const;
  // A new array of the ids of the touches that are down, whatever array is passed.
  std::optional<std::vector<int32_t>> GetAllTouch(const std::optional<std::vector<int32_t>>& result) const;
  // Forgets every touch, capture, hover and pending click.
  void ResetInputState();
  // The touch's end gives no click.
  void CancelClick(int32_t touchId);
  void EnableSound() { _soundEnabled = true; }
  void DisableSound() { _soundEnabled = false; }
  bool soundEnabled() const { return _soundEnabled; }
  // Plays on the stage's audio source at soundVolume times volumeScale.
  void PlayOneShotSound(HalvaneEngine::AudioClip* clip) { PlayOneShotSound(clip, 1); }
  void PlayOneShotSound(HalvaneEngine::AudioClip* clip, float volumeScale);
  HalvaneEngine::AudioSource* audioSource() const { return _audioSource.get(); }
  void OpenKeyboard(const std::optional<std::string>& text, bool autocorrection, bool multiline, bool secure,
                    bool alert, const std::optional<std::string>& textPlaceholder, int32_t keyboardType,
                    bool hideInput);
  void CloseKeyboard();
  // Types the text into the focused text input, if any.
  void InputString(const std::optional<std::string>& value);
  // Stands in for the mouse at the next update: a position in screen pixels (y up) and the button held; the
  // three-value form says whether the button went down and up in that step.
  void SetCustomInput(HalvaneEngine::Vector2 screenPos, bool buttonDown);
  void SetCustomInput(HalvaneEngine::Vector2 screenPos, bool buttonDown, bool buttonUp);
  // Runs the input step now.
  void ForceUpdate();
  // Puts the panel container among the stage's children by its rendering order (the panel's sorting order).
  void ApplyPanelOrder(DisplayContainer* target);
  // World-space panels of that sorting order go back to front by their distance.
  void SortWorldSpacePanelsByZOrder(int32_t panelSortingOrder);
  void MonitorTexture(WidgetTexture* texture);
  // The dispatcher receives the touch's later moves and its end wherever they land.
  void AddTouchMonitor(int32_t touchId, WidgetEventDispatcher* target);
  void RemoveTouchMonitor(WidgetEventDispatcher* target);
  bool IsTouchMonitoring(WidgetEventDispatcher* target) const;
  void RegisterCursor(const std::optional<std::string>& cursorName, HalvaneEngine::Texture2D* texture,
                      HalvaneEngine::Vector2 hotspot);

  // The frame step (the toolkit's ticker calls it): size, input, then the display tree's update.
  void InternalUpdate();
  void OnObjectDisposed(DisplayObject* d);
  // The root's widget focus changed (the stage's follows).
  void OnRootFocusChanged(Widget* w);

  static void ResetForTests();

private:
  struct TouchInfo {
    int32_t touchId = 0;
    bool began = false;
    HalvaneEngine::Vector2 pos, downPos;
    int32_t button = 0;
    float beginTime = 0;
    System::Ref<DisplayObject> target;     // what the touch began on
    System::Ref<DisplayObject> lastTarget;  // what it is over now
    bool clickCancelled = false;
    int32_t clickCount = 0;
    float lastClickTime = -1;
    HalvaneEngine::Vector2 lastClickPos;
    System::Ref<DisplayObject> lastClickTarget;
    int32_t lastClickButton = 0;
    std::vector<System::Ref<WidgetEventDispatcher>> monitors;
    System::Ref<Widget> dragCandidate;
    System::Ref<InputEvent> evt;
  };
  struct Delivery {
    bool stopped = false;
    bool prevented = false;
    std::vector<WidgetEventDispatcher*> capturers;
  };

  TouchInfo& Touch(int32_t touchId);
  TouchInfo* FindTouch(int32_t touchId);
  const TouchInfo* FindTouch(int32_t touchId) const;
  DisplayObject* HitAt(HalvaneEngine::Vector2 stagePoint);
  static std::vector<System::Ref<WidgetEventDispatcher>> Chain(DisplayObject* d);
  Delivery Deliver(const std::vector<System::Ref<WidgetEventDispatcher>>& chain, const std::string& type,
                   InputEvent* evt, bool bubble, const System::Any& initiator);
  void FillEvent(TouchInfo& t, int32_t button);
  int32_t Modifiers() const;

  void ProcessInput();
  void ProcessMouse();
  void ProcessTouches();
  void ProcessKeys();
  void PointerDown(TouchInfo& t, HalvaneEngine::Vector2 pos, int32_t button);
  void PointerMove(TouchInfo& t, HalvaneEngine::Vector2 pos);
  void PointerUp(TouchInfo& t, HalvaneEngine::Vector2 pos);
  void UpdateHover(DisplayObject* over, InputEvent* evt);
  void HandleDrags(TouchInfo& t, HalvaneEngine::Vector2 from, HalvaneEngine::Vector2 to);

  System::Ref<WidgetEventListener> _onStageResized;
  int32_t _w = -1, _h = -1;
  // A deque: a touch's record stays where it is while others are added.
  std::deque<TouchInfo> _touches;
  System::Ref<DisplayObject> _touchTarget;
  DisplayObject* _focus = nullptr;
  bool _syncingFocus = false;
  System::Ref<DisplayObject> _hover;
  std::vector<System::Ref<WidgetEventDispatcher>> _hoverChain;
  System::Ref<IKeyboard> _keyboard;
  bool _soundEnabled = true;
  System::Ref<HalvaneEngine::SceneObject> _soundHolder;
  System::Ref<HalvaneEngine::AudioSource> _audioSource;
  std::vector<System::Ref<WidgetTexture>> _monitoredTextures;
  struct Cursor {
    System::Ref<HalvaneEngine::Texture2D> texture;
    HalvaneEngine::Vector2 hotspot;
  };
  std::map<std::string, Cursor> _cursors;
  // The mouse as last seen (screen pixels, y up) and whether it was seen at all.
  HalvaneEngine::Vector2 _lastMouse;
  bool _mouseSeen = false;
  bool _mouseHeld[3] = {false, false, false};
  struct CustomInput {
    bool set = false;
    HalvaneEngine::Vector2 pos;
    bool down = false, up = false, held = false, explicitEdges = false;
  } _custom;
  bool _customHeld = false;
  // The widget a touch drags (by its draggable flag or by StartDrag), and which touch.
  System::Ref<Widget> _dragWidget;
  int32_t _dragTouchId = -1;
  int32_t _frame = 0;
};

}  // namespace Lumerel
