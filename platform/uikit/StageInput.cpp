// The stage's input step: injected mouse, touches, keys and custom input turned into toolkit events, with clicks,
// captures, roll over and out, wheel, tab navigation, widget drags and drops.
#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Stage.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using HalvaneEngine::Input;
using HalvaneEngine::KeyCode;
using HalvaneEngine::Vector2;
using System::Ref;

namespace {
// Turns one step of engine input into toolkit events: key presses first, then a single pointer
// source (custom input, else touches, else the mouse), then typed text. Whatever the source,
// positions are flipped to y down and end in PointerMove, PointerDown and PointerUp, which keep a
// record per touch and send events along the path built by Chain through Deliver. Handlers may
// reset that record in the middle of a step, so it is looked up again by touch id after events
// have gone out. Drags, popups, window order and focus follow from the same three methods.
constexpr float kDoubleClickTime = 0.35f;
constexpr float kDoubleClickDistance = 10;

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool InChain(const std::vector<Ref<WidgetEventDispatcher>>& chain, const WidgetEventDispatcher* d) {
  return std::any_of(chain.begin(), chain.end(), [&](const auto& x) { return x.get() == d; });
}

// Shift changes letters only: code 97 gives 'a', or 97 - 32 = 65, 'A', with shift, while shift and
// 1 still give '1'. Keypad digits count up from '0', and a key with no printable character gives
// 0.
char16_t CharacterOf(KeyCode code, bool shift) {
  int32_t k = static_cast<int32_t>(code);
  if (k >= static_cast<int32_t>(KeyCode::A) && k <= static_cast<int32_t>(KeyCode::Z))
    return static_cast<char16_t>(shift ? k - 32 : k);
  if (k >= static_cast<int32_t>(KeyCode::Keypad0) && k <= static_cast<int32_t>(KeyCode::Keypad9))
    return static_cast<char16_t>('0' + (k - static_cast<int32_t>(KeyCode::Keypad0)));
  if (k >= 32 && k <= 126) return static_cast<char16_t>(k);
  return 0;
}
}  // namespace

// Input runs before the tree's update, so what handlers change is part of the same frame's update.
// ForceUpdate runs the input step alone and leaves the frame number as it is.
void Stage::InternalUpdate() {
  if (isDisposed()) return;
  ProcessInput();
  Ref<UpdateContext> ctx(new UpdateContext());
  ctx->frameId = ++_frame;
  Update(ctx.get());
}

void Stage::ForceUpdate() { ProcessInput(); }

// Stores a button level; ProcessInput finds the press or release by comparing it with the level of
// the step before. A later call replaces a request that has not been consumed yet.
void Stage::SetCustomInput(Vector2 screenPos, bool buttonDown) {
  _custom = CustomInput();
  _custom.set = true;
  _custom.pos = screenPos;
  _custom.held = buttonDown;
}

// Stores the edges themselves, so a press and a release can both fall in one step and make a whole
// click.
void Stage::SetCustomInput(Vector2 screenPos, bool buttonDown, bool buttonUp) {
  _custom = CustomInput();
  _custom.set = true;
  _custom.pos = screenPos;
  _custom.down = buttonDown;
  _custom.up = buttonUp;
  _custom.explicitEdges = true;
}

// A bit mask: 1 shift, 2 control, 4 alt, 8 command or Windows. Control with shift gives 3.
int32_t Stage::Modifiers() const {
  int32_t m = 0;
  if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift)) m |= 1;
  if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl)) m |= 2;
  if (Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt) || Input::GetKey(KeyCode::AltGr)) m |= 4;
  if (Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand) ||
      Input::GetKey(KeyCode::LeftWindows) || Input::GetKey(KeyCode::RightWindows))
    m |= 8;
  return m;
}

DisplayObject* Stage::HitAt(Vector2 stagePoint) {
  DisplayObject* hit = HitTest(stagePoint, true);
  // Empty space counts as a hit on the stage, so callers never get null and the stage's own
  // listeners hear such touches.
  return hit != nullptr ? hit : this;
}

// Lists the path from the innermost object outwards, each widget right after its display object.
// The path is fixed before any handler runs, so reparenting during delivery does not change who
// gets the event, and the references hold the objects meanwhile.
std::vector<Ref<WidgetEventDispatcher>> Stage::Chain(DisplayObject* d) {
  std::vector<Ref<WidgetEventDispatcher>> chain;
  for (DisplayObject* p = d; p != nullptr; p = p->parent()) {
    chain.emplace_back(p);
    if (p->gOwner != nullptr && !InChain(chain, p->gOwner)) chain.emplace_back(p->gOwner);
  }
  return chain;
}

// Sends one shared context along the chain. Without bubble there is no capture pass and only the
// first entry is called, which is how roll events and touch monitors are served.
Stage::Delivery Stage::Deliver(const std::vector<Ref<WidgetEventDispatcher>>& chain, const std::string& type,
                               InputEvent* evt, bool bubble, const System::Any& initiator) {
  Delivery out;
  Ref<EventContext> c = EventContext::Get();
  c->type = type;
  c->_initiator = initiator;
  c->_inputEvent = evt;
  // A handler asks for the touch by setting a flag on the context. Clearing it after each
  // dispatcher keeps the next one from being credited with the same request.
  auto noteCapture = [&](WidgetEventDispatcher* d) {
    if (!c->_touchCapture) return;
    out.capturers.push_back(d);
    c->_touchCapture = false;
  };
  try {
    // Captures from the top down, then the handlers from the object hit up, as a bubbled event goes.
    if (bubble)
      for (auto it = chain.rbegin(); it != chain.rend() && !c->stopsPropagation(); ++it)
        if (EventBridge* b = (*it)->TryGetEventBridge(type)) {
          c->_sender = it->get();
          b->CallCaptureInternal(c.get());
          noteCapture(it->get());
        }
    for (auto& d : chain) {
      // Also ends delivery when the capture pass stopped it. A display object and its owner are
      // separate entries, so stopping at the first keeps the event from the second.
      if (c->stopsPropagation()) break;
      if (EventBridge* b = d->TryGetEventBridge(type)) {
        c->_sender = d.get();
        b->CallInternal(c.get());
        noteCapture(d.get());
      }
      if (!bubble) break;
    }
  } catch (...) {
    // The context goes back even when a handler throws.
    EventContext::Return(c);
    throw;
  }
  // The results are read before the context is handed back for reuse.
  out.stopped = c->stopsPropagation();
  out.prevented = c->isDefaultPrevented();
  EventContext::Return(c);
  return out;
}

// Refills the touch's one event object, so position, click count and began must be up to date
// before the call. It zeroes the wheel, so a wheel delta has to be set afterwards.
void Stage::FillEvent(TouchInfo& t, int32_t button) {
  t.evt->Set(t.pos.x, t.pos.y, t.touchId, button, t.clickCount);
  t.evt->SetKey(KeyCode::None, 0, Modifiers());
  t.evt->SetWheel(0);
  t.evt->SetHoldTime(t.began ? HalvaneEngine::Time::unscaledTime() - t.beginTime : 0);
}

void Stage::ProcessInput() {
  ProcessKeys();
  if (_custom.set) {
    CustomInput c = _custom;
    // Cleared before any event goes out, so a handler can queue the next custom input, and a
    // nested ForceUpdate does not replay this one.
    _custom = CustomInput();
    // With a stage 600 high, a screen y of 100 becomes 500.
    Vector2 pos(c.pos.x, static_cast<float>(stageHeight()) - c.pos.y);
    TouchInfo& t = Touch(0);
    bool down, up;
    if (c.explicitEdges) {
      down = c.down;
      up = c.up;
      // Keeps the level in step with explicit edges, so a later call of the two-value form
      // compares with the right state. With neither edge, the level stays.
      _customHeld = (down && !up) || (_customHeld && !up);
    } else {
      down = c.held && !_customHeld;
      up = !c.held && _customHeld;
      _customHeld = c.held;
    }
    // While no touch is down the move is made even at an unchanged position, which brings the
    // hover up to date before a press.
    if (pos.x != t.pos.x || pos.y != t.pos.y || !t.began) PointerMove(t, pos);
    if (down) PointerDown(Touch(0), pos, 0);
    // Not an alternative to the press: both may happen in the same step, press first.
    if (up) PointerUp(Touch(0), pos);
  } else if (Input::touchCount() > 0 || touchScreen) {
    ProcessTouches();
  } else if (Input::mousePresent()) {
    ProcessMouse();
  }
  // Text comes after the pointer, so it goes to the input that a touch in this step has just
  // focused.
  if (_keyboard != nullptr)
    if (std::optional<std::string> typed = _keyboard->GetInput()) InputString(typed);
  if (std::string typed = Input::inputString(); !typed.empty()) InputString(typed);
}

void Stage::ProcessMouse() {
  HalvaneEngine::Vector3 mp = Input::mousePosition();
  Vector2 screen(mp.x, mp.y);
  // The first sighting of the mouse is not a move, as there is no earlier position to compare
  // with.
  bool moved = _mouseSeen && (screen.x != _lastMouse.x || screen.y != _lastMouse.y);
  _mouseSeen = true;
  _lastMouse = screen;
  Vector2 pos(screen.x, static_cast<float>(stageHeight()) - screen.y);
  bool any = moved;
  for (int32_t b = 0; b < 3; ++b) any = any || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
  Vector2 wheel = Input::mouseScrollDelta();
  any = any || wheel.x != 0 || wheel.y != 0;
  // Nothing happened: the last touch position stays where the toolkit (or a test) put it.
  if (!any) return;
  // The first event of any kind also makes a move, so that touch 0 gets a position and a hover
  // target.
  if (moved || FindTouch(0) == nullptr) PointerMove(Touch(0), pos);
  for (int32_t b = 0; b < 3; ++b)
    if (Input::GetMouseButtonDown(b)) {
      _mouseHeld[b] = true;
      // All three buttons share touch 0. A second button pressed while one is held is ignored by
      // PointerDown.
      PointerDown(Touch(0), pos, b);
    }
  if (wheel.y != 0 || wheel.x != 0) {
    TouchInfo& t = Touch(0);
    t.pos = pos;
    DisplayObject* over = HitAt(pos);
    FillEvent(t, t.button);
    // The sign is turned so that a downward turn is positive. This follows FillEvent, which resets
    // the wheel.
    t.evt->SetWheel(-wheel.y);
    Deliver(Chain(over), "onMouseWheel", t.evt.get(), true, System::Any(Ref<System::Object>(over)));
  }
  for (int32_t b = 0; b < 3; ++b)
    if (Input::GetMouseButtonUp(b)) {
      _mouseHeld[b] = false;
      TouchInfo& t = Touch(0);
      // Only the button that began the touch ends it: with left held, pressing and releasing right
      // leaves the touch down.
      if (t.began && t.button == b) PointerUp(t, pos);
    }
}

void Stage::ProcessTouches() {
  float h = static_cast<float>(stageHeight());
  for (const HalvaneEngine::Touch& touch : Input::touches()) {
    Vector2 pos(touch.position.x, h - touch.position.y);
    switch (touch.phase) {
      case HalvaneEngine::TouchPhase::Began:
        PointerDown(Touch(touch.fingerId), pos, 0);
        break;
      case HalvaneEngine::TouchPhase::Moved:
      case HalvaneEngine::TouchPhase::Stationary: {
        TouchInfo& t = Touch(touch.fingerId);
        // A finger whose beginning was not recorded, for instance after ResetInputState, begins
        // its touch here.
        if (!t.began) PointerDown(t, pos, 0);
        else if (pos.x != t.pos.x || pos.y != t.pos.y) PointerMove(t, pos);
        break;
      }
      case HalvaneEngine::TouchPhase::Ended:
      case HalvaneEngine::TouchPhase::Canceled: {
        TouchInfo& t = Touch(touch.fingerId);
        if (!t.began) break;
        // The last stretch counts as a move first, so drags and the click distance include it.
        if (pos.x != t.pos.x || pos.y != t.pos.y) PointerMove(t, pos);
        // A cancelled touch still ends for its listeners and monitors, but gives no click.
        if (touch.phase == HalvaneEngine::TouchPhase::Canceled) t.clickCancelled = true;
        PointerUp(Touch(touch.fingerId), pos);
        break;
      }
    }
  }
}

void Stage::ProcessKeys() {
  if (!Input::anyKeyDown()) return;
  int32_t mods = Modifiers();
  // The range skips code 0 and stops before the mouse buttons, which are handled as pointer input.
  for (int32_t k = 1; k < static_cast<int32_t>(KeyCode::Mouse0); ++k) {
    auto code = static_cast<KeyCode>(k);
    if (!Input::GetKeyDown(code)) continue;
    Ref<InputEvent> evt(new InputEvent());
    // Touch id -1 marks an event that belongs to no touch.
    evt->Set(touchPosition.x, touchPosition.y, -1, 0, 0);
    evt->SetKey(code, CharacterOf(code, (mods & 1) != 0), mods);
    // Read anew for each key, so if one key moves the focus, the next key of the same step goes to
    // the new target.
    Ref<DisplayObject> target(_focus != nullptr ? _focus : static_cast<DisplayObject*>(this));
    Delivery d = Deliver(Chain(target.get()), "onKeyDown", evt.get(), true, System::Any(Ref<System::Object>(target.get())));
    // Tab navigation is the default action; a handler turns it off by preventing the default.
    if (code == KeyCode::Tab && !d.prevented) DoKeyNavigate((mods & 1) != 0);
  }
}

// Compares the old and new paths and notifies only the entries found in one of them. Moving from
// child A to child B of the same panel rolls out of A and over B, and the panel hears nothing.
void Stage::UpdateHover(DisplayObject* over, InputEvent* evt) {
  if (over == _hover.get()) return;
  std::vector<Ref<WidgetEventDispatcher>> next = Chain(over);
  std::vector<Ref<WidgetEventDispatcher>> old = std::move(_hoverChain);
  // The new hover is stored before any event, so a handler that triggers another move compares
  // with the current state.
  _hover = over;
  _hoverChain = next;
  for (auto& d : old)
    if (!InChain(next, d.get())) Deliver({d}, "onRollOut", evt, false, System::Any(Ref<System::Object>(d.get())));
  for (auto it = next.rbegin(); it != next.rend(); ++it)
    if (!InChain(old, it->get())) Deliver({*it}, "onRollOver", evt, false, System::Any(Ref<System::Object>(it->get())));
}

void Stage::PointerMove(TouchInfo& t, Vector2 pos) {
  int32_t touchId = t.touchId;
  Vector2 from = t.pos;
  t.pos = pos;
  touchPosition = pos;
  DisplayObject* over = HitAt(pos);
  t.lastTarget = over;
  FillEvent(t, t.button);
  // Roll over and out belong to the mouse; fingers do not change the hover.
  if (t.touchId == 0 && Input::touchCount() == 0) UpdateHover(over, t.evt.get());
  if (!t.began) return;
  // Once the pointer has gone too far the click stays cancelled, even if it comes back to where it
  // began.
  if (Distance(pos, t.downPos) > static_cast<float>(WidgetConfig::clickDragSensitivity)) t.clickCancelled = true;
  std::vector<Ref<WidgetEventDispatcher>> chain = Chain(over);
  // A copy, because handlers may add or remove monitors during delivery. Monitors already on the
  // path are skipped below, so none hears the same move twice.
  auto monitors = t.monitors;
  Ref<InputEvent> evt = t.evt;
  Deliver(chain, "onTouchMove", evt.get(), true, System::Any(Ref<System::Object>(over)));
  for (auto& m : monitors)
    if (!InChain(chain, m.get())) Deliver({m}, "onTouchMove", evt.get(), false, System::Any(Ref<System::Object>(over)));
  // A handler may have reset the input state.
  if (TouchInfo* tp = FindTouch(touchId); tp != nullptr && tp->began) HandleDrags(*tp, from, pos);
}

void Stage::PointerDown(TouchInfo& t, Vector2 pos, int32_t button) {
  if (t.began) return;
  float now = HalvaneEngine::Time::unscaledTime();
  t.began = true;
  t.button = button;
  t.pos = t.downPos = pos;
  t.beginTime = now;
  t.clickCancelled = false;
  t.monitors.clear();
  touchPosition = pos;
  Ref<DisplayObject> hit(HitAt(pos));
  t.target = hit;
  t.lastTarget = hit;
  _touchTarget = hit;
  // The time runs from the previous release to this press. A click that ended at 10.0 s followed
  // by a press at 10.2 s, 4 pixels away on the same target with the same button, counts 2; at 10.5
  // s it would count 1 again. The count keeps rising, so a third quick click gives 3.
  bool again = t.lastClickTime >= 0 && now - t.lastClickTime < kDoubleClickTime &&
               Distance(pos, t.lastClickPos) < kDoubleClickDistance && t.lastClickTarget == hit &&
               t.lastClickButton == button;
  t.clickCount = again ? t.clickCount + 1 : 1;
  FillEvent(t, button);
  int32_t touchId = t.touchId;
  Ref<InputEvent> evt = t.evt;
  std::vector<Ref<WidgetEventDispatcher>> chain = Chain(hit.get());
  Delivery d = Deliver(chain, "onTouchBegin", evt.get(), true, System::Any(Ref<System::Object>(hit.get())));
  for (WidgetEventDispatcher* c : d.capturers) AddTouchMonitor(touchId, c);
  TouchInfo* tp = FindTouch(touchId);
  if (tp == nullptr || !tp->began) return;  // a handler reset the input state

  // Drags start from the nearest draggable widget once the touch has moved far enough.
  for (auto& x : chain)
    if (auto* w = dynamic_cast<Widget*>(x.get()); w != nullptr && w->draggable()) {
      // Only a candidate for now: HandleDrags starts the drag later, so a plain click on a
      // draggable widget still works.
      tp->dragCandidate = w;
      break;
    }
  WidgetRoot* root = WidgetRoot::instOrNull();
  // Without a root there are no popups or windows to handle, and the focus stays as it is.
  if (root == nullptr) return;
  // Popups close on a touch outside them.
  std::vector<Ref<Widget>> popups = root->popups();
  for (auto& p : popups)
    if (!InChain(chain, p.get()) && !root->closeUntilUpEvent()) root->HidePopup(p.get());
  // Windows come to the front on a touch.
  if (WidgetConfig::bringWindowToFrontOnClick)
    for (auto& x : chain)
      if (auto* win = dynamic_cast<Window*>(x.get()); win != nullptr) {
        if (win->bringToFontOnClick) win->BringToFront();
        // Only the nearest window is considered: if it does not want to come forward, the windows
        // around it stay put too.
        break;
      }
  SetFocus(hit.get(), false);
}

void Stage::PointerUp(TouchInfo& t, Vector2 pos) {
  if (!t.began) return;
  t.pos = pos;
  touchPosition = pos;
  int32_t touchId = t.touchId;
  Ref<DisplayObject> over(HitAt(pos));
  // What the rest of the method needs is copied out first, because the end handlers may reset the
  // touch record.
  Ref<DisplayObject> begin = t.target;
  Ref<InputEvent> evt = t.evt;
  int32_t button = t.button;
  bool clickCancelled = t.clickCancelled;
  // Done while began is still set; otherwise the hold time would come out as 0.
  FillEvent(t, button);
  auto monitors = t.monitors;
  t.began = false;  // the touch is over for everything the handlers ask
  std::vector<Ref<WidgetEventDispatcher>> chain = Chain(over.get());
  Deliver(chain, "onTouchEnd", evt.get(), true, System::Any(Ref<System::Object>(over.get())));
  for (auto& m : monitors)
    if (!InChain(chain, m.get())) Deliver({m}, "onTouchEnd", evt.get(), false, System::Any(Ref<System::Object>(over.get())));

  // A drag by the drag agent drops onto the nearest composite under the pointer that takes drops.
  DragDropManager* dm = DragDropManager::inst();
  if (dm->dragging()) {
    // Taken before Cancel ends the drag. If nothing on the path listens for "onDrop", the drag
    // ends without a drop.
    System::Any data = dm->sourceData();
    dm->Cancel();
    for (auto& x : chain)
      if (auto* c = dynamic_cast<CompositeWidget*>(x.get()); c != nullptr && c->hasEventListeners(std::string("onDrop"))) {
        c->DispatchEvent(std::string("onDrop"), data);
        break;
      }
  }
  if (_dragWidget != nullptr && _dragTouchId == touchId) {
    // The stage lets go of the drag before StopDrag, so code run from there finds no drag held
    // here. Ending a drag never counts as a click.
    Ref<Widget> w = std::move(_dragWidget);
    _dragWidget = nullptr;
    _dragTouchId = -1;
    w->StopDrag();
    clickCancelled = true;
  }
  if (WidgetRoot* root = WidgetRoot::instOrNull(); root != nullptr && root->closeUntilUpEvent()) {
    std::vector<Ref<Widget>> popups = root->popups();
    for (auto& p : popups)
      if (!InChain(chain, p.get())) root->HidePopup(p.get());
  }

  TouchInfo* tp = FindTouch(touchId);
  // The release may be on the object where the touch began or anywhere inside it. Pressing a
  // button's background and releasing on its label clicks; pressing the label and releasing on the
  // background does not.
  bool overBegin = begin != nullptr && over != nullptr &&
                   (over == begin || (dynamic_cast<DisplayContainer*>(begin.get()) != nullptr &&
                                      static_cast<DisplayContainer*>(begin.get())->Contains(over.get())));
  if (!clickCancelled && overBegin && !begin->isDisposed() && (button == 0 || button == 1)) {
    // Noted before the click handlers run, for the double click test in PointerDown.
    if (tp != nullptr) {
      tp->lastClickTime = HalvaneEngine::Time::unscaledTime();
      tp->lastClickPos = pos;
      tp->lastClickTarget = begin;
      tp->lastClickButton = button;
    }
    Deliver(Chain(begin.get()), button == 1 ? "onRightClick" : "onClick", evt.get(), true,
            System::Any(Ref<System::Object>(begin.get())));
  } else if (tp != nullptr) {
    // A touch that gives no click breaks the series, so the next click counts from 1.
    tp->lastClickTime = -1;
  }
  // Looked up once more because a click handler may have reset the input; then the references held
  // for this touch are dropped.
  if ((tp = FindTouch(touchId)) != nullptr) {
    tp->target = nullptr;
    tp->monitors.clear();
    tp->dragCandidate = nullptr;
  }
}

void Stage::HandleDrags(TouchInfo& t, Vector2 from, Vector2 to) {
  int32_t touchId = t.touchId;
  // The mouse and fingers have separate drag thresholds.
  float sensitivity = static_cast<float>(t.touchId == 0 && Input::touchCount() == 0 ? WidgetConfig::clickDragSensitivity
                                                                                   : WidgetConfig::touchDragSensitivity);
  if (t.dragCandidate != nullptr && _dragWidget == nullptr && Distance(to, t.downPos) > sensitivity) {
    Ref<Widget> w = std::move(t.dragCandidate);
    t.dragCandidate = nullptr;
    t.clickCancelled = true;
    if (!w->isDisposed() && w->draggable()) {
      // The widget catches up with the pointer from where the touch began.
      from = t.downPos;
      // StartDrag may not take effect, so the stage adopts the widget only if it is the dragging
      // object afterwards. With a threshold of 10, a touch that began at x 100 and is now at 115
      // moves the widget by 15, not just by the last step.
      w->StartDrag(touchId);
      if (Widget::draggingObject() == w.get()) {
        _dragWidget = w;
        _dragTouchId = touchId;
      }
    }
  }
  // A drag begun by a script (StartDrag) goes with the first touch that moves.
  Widget* dw = Widget::draggingObject();
  // Also drops the stage's hold when a script has ended the drag, since there is no dragging
  // object then.
  if (dw != _dragWidget.get()) {
    _dragWidget = dw;
    _dragTouchId = dw != nullptr ? touchId : -1;
  }
  if (_dragWidget != nullptr && _dragTouchId == touchId && (from.x != to.x || from.y != to.y)) {
    Ref<Widget> w = _dragWidget;
    DisplayObject* space = w->displayObject() != nullptr ? w->displayObject()->parent() : nullptr;
    // Both points are converted to the parent's space, so the widget keeps up with the pointer
    // under scaling: in a parent scaled by 2, a move of 20 pixels is 10 units.
    Vector2 a = space != nullptr ? space->GlobalToLocal(from) : from;
    Vector2 b = space != nullptr ? space->GlobalToLocal(to) : to;
    float nx = w->x() + b.x - a.x, ny = w->y() + b.y - a.y;
    if (w->hasDragBounds) {
      // The bounds hold the widget's whole rectangle, in its parent's coordinates.
      const HalvaneEngine::Rect& r = w->dragBounds;
      // The distance from the widget's left and top edges to its position, which need not
      // coincide; the edges are clamped and the distance added back.
      float offX = w->x() - w->xMin(), offY = w->y() - w->yMin();
      float minX = nx - offX, minY = ny - offY;
      // With bounds from 0 to 300 and a width of 100, a left edge of 250 becomes 200 and one of
      // -20 becomes 0. If the widget is larger than the bounds, the outer max wins and it rests at
      // their left or top edge.
      minX = std::max(r.x, std::min(minX, r.x + r.width - w->actualWidth()));
      minY = std::max(r.y, std::min(minY, r.y + r.height - w->actualHeight()));
      nx = minX + offX;
      ny = minY + offY;
    }
    w->SetXY(nx, ny);
    w->DispatchEvent(std::string("onDragMove"));
  }
  DragDropManager* dm = DragDropManager::inst();
  if (dm->dragging() && dm->dragAgent() != nullptr) {
    LoaderWidget* agent = dm->dragAgent();
    Widget* parent = agent->parent();
    // The agent is placed at the pointer itself, in its parent's coordinates, rather than moved by
    // a difference.
    Vector2 p = parent != nullptr ? parent->GlobalToLocal(to) : to;
    agent->SetXY(p.x, p.y);
  }
}

}  // namespace Lumerel
