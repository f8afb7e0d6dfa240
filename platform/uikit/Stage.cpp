// The stage: its size, touch table, focus, keyboard, cursors, sounds and panel order.
#include "platform/uikit/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using HalvaneEngine::Vector2;
using System::Ref;

// ---- RecordingKeyboard -----------------------------------------------------------------------------------------

void RecordingKeyboard::Open(const std::optional<std::string>& t, bool autocorr, bool multi, bool sec, bool al,
                             const std::optional<std::string>& placeholder, int32_t type, bool hide) {
  // Nothing is shown on screen: each call overwrites the arguments kept from the last one, and
  // openCount lets a caller tell a second open from the first.
  text = t;
  autocorrection = autocorr;
  multiline = multi;
  secure = sec;
  alert = al;
  textPlaceholder = placeholder;
  keyboardType = type;
  hideInput = hide;
  _open = true;
  ++openCount;
}

// Pending text is handed out once. An empty buffer gives nullopt rather than an empty string, so
// polling again after a read reports no input.
std::optional<std::string> RecordingKeyboard::GetInput() {
  if (_pending.empty()) return std::nullopt;
  std::string s = std::move(_pending);
  // A moved-from string has no guaranteed content, so it is cleared explicitly; otherwise old text
  // could be read twice.
  _pending.clear();
  return s;
}

// ---- Stage: the instance, size, sounds -------------------------------------------------------------------------

namespace {
// The static lives inside the function, so it is built on first use and does not depend on the
// initialization order of other files. Callers get a reference because they also replace or empty
// the slot.
Ref<Stage>& StageSlot() {
  static Ref<Stage> stage;
  return stage;
}
}  // namespace

Stage::Stage() {
  _isStage = true;
  name = "Stage";
  _keyboard = Ref<IKeyboard>(new RecordingKeyboard());
  CheckSize();
}

Stage::~Stage() = default;

// A disposed stage is replaced by a new one here, so a pointer obtained earlier must not be cached
// across Dispose. The slot is filled before the updater starts, so code reached from there finds
// this stage.
Stage* Stage::inst() {
  Ref<Stage>& s = StageSlot();
  if (s == nullptr || s->isDisposed()) {
    s = Ref<Stage>(new Stage());
    WidgetUpdater::EnsureRunning();
  }
  return s.get();
}

Stage* Stage::instOrNull() {
  Ref<Stage>& s = StageSlot();
  return s != nullptr && !s->isDisposed() ? s.get() : nullptr;
}

// Asks through instOrNull, so the question never creates a stage. A touch or hover whose target is
// the stage itself counts as empty space, not as UI.
bool Stage::isTouchOnUI() {
  Stage* s = instOrNull();
  if (s == nullptr) return false;
  for (auto& t : s->_touches)
    if (t.began && t.target != nullptr && t.target.get() != s) return true;
  return s->_hover != nullptr && s->_hover.get() != s;
}

int32_t Stage::stageWidth() const { return HalvaneEngine::Screen::width(); }
int32_t Stage::stageHeight() const { return HalvaneEngine::Screen::height(); }

void Stage::CheckSize() {
  int32_t w = stageWidth(), h = stageHeight();
  if (w == _w && h == _h) return;
  // A negative _w marks a stage that has not been measured yet. The first measurement sets the
  // size without raising the resize event.
  bool first = _w < 0;
  // Stored before SetSize and the event, so a nested CheckSize from a listener sees equal sizes
  // and returns at once.
  _w = w;
  _h = h;
  SetSize(static_cast<float>(w), static_cast<float>(h));
  if (!first) {
    // Raised ahead of the event so that listeners already read the new version.
    ++StageCamera::screenSizeVer;
    DispatchEvent(std::string("onStageResized"));
  }
}

Ref<WidgetEventListener> Stage::onStageResized() {
  if (_onStageResized == nullptr) _onStageResized = WidgetEventListener::MakeOwned(this, "onStageResized");
  return _onStageResized;
}

void Stage::PlayOneShotSound(HalvaneEngine::AudioClip* clip, float volumeScale) {
  if (!_soundEnabled || clip == nullptr) return;
  // The holder can be destroyed from outside while this pointer stays set, so liveness is tested
  // as well as null, and holder and source are rebuilt together.
  if (_audioSource == nullptr || !HalvaneEngine::IsAlive(_audioSource)) {
    _soundHolder = Ref<HalvaneEngine::SceneObject>(new HalvaneEngine::SceneObject("[UISound]"));
    HalvaneEngine::EngineObject::DontDestroyOnLoad(_soundHolder.get());
    _audioSource = _soundHolder->AddComponent<HalvaneEngine::AudioSource>();
  }
  _audioSource->set_clip(Ref<HalvaneEngine::AudioClip>(clip));
  // The two volumes multiply: soundVolume 0.5 with volumeScale 0.5 plays at 0.25. The source is
  // shared, so each call replaces the clip and volume of the one before.
  _audioSource->set_volume(soundVolume * volumeScale);
  _audioSource->Play();
}

void Stage::Dispose() {
  if (isDisposed()) return;
  // Holds the stage until the end of the method, even if a step below drops the last outside
  // reference.
  Ref<Stage> keep(this);
  ResetInputState();
  _focus = nullptr;
  if (_onStageResized != nullptr) _onStageResized->Detach();
  if (_soundHolder != nullptr && HalvaneEngine::IsAlive(_soundHolder))
    HalvaneEngine::EngineObject::Destroy(_soundHolder.get());
  _soundHolder = nullptr;
  _audioSource = nullptr;
  DisplayContainer::Dispose();
}

// ---- Keyboard, cursors, textures, panels -----------------------------------------------------------------------

void Stage::OpenKeyboard(const std::optional<std::string>& text, bool autocorrection, bool multiline, bool secure,
                         bool alert, const std::optional<std::string>& textPlaceholder, int32_t keyboardType,
                         bool hideInput) {
  if (_keyboard != nullptr)
    _keyboard->Open(text, autocorrection, multiline, secure, alert, textPlaceholder, keyboardType, hideInput);
}

void Stage::CloseKeyboard() {
  if (_keyboard != nullptr) _keyboard->Close();
}

// Text reaches a field only when the focused display object maps to a TextInputWidget; with no
// root, no focus or another kind of widget it is dropped. For "ab\bc" the field gets "ab", then a
// Backspace key, then "c".
void Stage::InputString(const std::optional<std::string>& value) {
  if (!value || value->empty()) return;
  WidgetRoot* root = WidgetRoot::instOrNull();
  Widget* w = root != nullptr && _focus != nullptr ? root->DisplayObjectToWidget(_focus) : nullptr;
  auto* input = dynamic_cast<TextInputWidget*>(w);
  if (input == nullptr) return;
  // Change handlers run inside the loop and may remove the field, so a reference is held until the
  // last character is delivered.
  Ref<Widget> keep(input);
  // Typed characters go through the field's own input (limits, restriction, change events); a backspace is
  // its editing key.
  std::string run;
  for (char ch : *value) {
    if (ch != '\b') {
      run.push_back(ch);
      continue;
    }
    // The collected run must go in before the key, or the backspace would act ahead of the
    // characters typed before it.
    if (!run.empty()) input->ReceiveInput(run);
    run.clear();
    input->HandleKey(HalvaneEngine::KeyCode::Backspace, 0);
  }
  if (!run.empty()) input->ReceiveInput(run);
}

void Stage::RegisterCursor(const std::optional<std::string>& cursorName, HalvaneEngine::Texture2D* texture,
                           Vector2 hotspot) {
  if (!cursorName) throw System::ArgumentNullException("A cursor needs a name.", "cursorName");
  // A null texture unregisters the name; a name already present gets its texture and hotspot
  // replaced.
  if (texture == nullptr) {
    _cursors.erase(*cursorName);
    return;
  }
  _cursors[*cursorName] = Cursor{Ref<HalvaneEngine::Texture2D>(texture), hotspot};
}

// Walks from the hovered object towards the root and takes the first cursor found, so the
// innermost setting wins. On one level the display object's own cursor comes before that of its
// widget.
std::optional<std::string> Stage::activeCursor() const {
  for (const DisplayObject* d = _hover.get(); d != nullptr; d = d->parent()) {
    if (d->cursor) return d->cursor;
    if (d->gOwner != nullptr && d->gOwner->cursor) return d->gOwner->cursor;
  }
  return std::nullopt;
}

void Stage::MonitorTexture(WidgetTexture* texture) {
  if (texture == nullptr) return;
  for (auto& t : _monitoredTextures)
    if (t.get() == texture) return;
  _monitoredTextures.emplace_back(texture);
}

// Works only for direct children of the stage, and expects the other children to be in ascending
// order already, since counting stops at the first higher one. With others at 0, 5 and 10, a
// target of order 5 gets index 2, after its equals.
void Stage::ApplyPanelOrder(DisplayContainer* target) {
  if (target == nullptr || target->parent() != this) return;
  int32_t order = target->renderingOrder();
  int32_t pos = 0;
  std::vector<Ref<DisplayObject>> children = GetChildren();
  for (auto& c : children) {
    // The target is left out of the count, so its present place does not shift the result.
    if (c.get() == target) continue;
    if (c->renderingOrder() > order) break;
    ++pos;
  }
  SetChildIndex(target, pos);
}

// Gathers the world-space panels of one sorting order, notes the indices they occupy, and deals
// those indices out again by depth. Panels with z 1, 5, 3 at indices 2, 3, 4 end up as 5, 3, 1.
// The stable sort keeps panels of equal depth in their present order.
void Stage::SortWorldSpacePanelsByZOrder(int32_t panelSortingOrder) {
  std::vector<Ref<DisplayObject>> children = GetChildren();
  std::vector<int32_t> slots;
  std::vector<std::pair<float, Ref<DisplayObject>>> panels;
  for (size_t i = 0; i < children.size(); ++i) {
    auto* c = dynamic_cast<DisplayContainer*>(children[i].get());
    if (c == nullptr || c->renderMode != DisplayContainer::WorldSpace || c->renderingOrder() != panelSortingOrder)
      continue;
    slots.push_back(static_cast<int32_t>(i));
    HalvaneEngine::Transform* t = c->cachedTransform();
    // A panel with a transform is compared by its transform's position; without one, its own z
    // stands in.
    panels.emplace_back(t != nullptr ? t->position().z : c->z(), children[i]);
  }
  // Farther from the camera (larger z) first, so nearer panels draw over them.
  std::stable_sort(panels.begin(), panels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t k = 0; k < panels.size(); ++k) SetChildIndex(panels[k].second.get(), slots[k]);
}

// ---- Touches, monitors, focus ----------------------------------------------------------------------------------

Stage::TouchInfo& Stage::Touch(int32_t touchId) {
  // Creates the entry on first use, so it never fails for an unknown id. The reference points into
  // _touches and must not be held across ResetInputState, which clears the table.
  if (TouchInfo* t = FindTouch(touchId)) return *t;
  TouchInfo t;
  t.touchId = touchId;
  t.evt = Ref<InputEvent>(new InputEvent());
  _touches.push_back(std::move(t));
  return _touches.back();
}

Stage::TouchInfo* Stage::FindTouch(int32_t touchId) {
  for (auto& t : _touches)
    if (t.touchId == touchId) return &t;
  return nullptr;
}

const Stage::TouchInfo* Stage::FindTouch(int32_t touchId) const {
  for (auto& t : _touches)
    if (t.touchId == touchId) return &t;
  return nullptr;
}

// Entries can exist for touches that are not down, for example one made by AddTouchMonitor, so the
// table's size is not the count.
int32_t Stage::touchCount() const {
  int32_t n = 0;
  for (auto& t : _touches)
    if (t.began) ++n;
  return n;
}

Vector2 Stage::GetTouchPosition(int32_t touchId) const {
  const TouchInfo* t = FindTouch(touchId);
  // An id without an entry falls back to the stage's general touch position.
  return t != nullptr ? t->pos : touchPosition;
}

DisplayObject* Stage::GetTouchTarget(int32_t touchId) const {
  const TouchInfo* t = FindTouch(touchId);
  return t != nullptr && t->began ? t->target.get() : nullptr;
}

std::optional<std::vector<int32_t>> Stage::GetAllTouch(const std::optional<std::vector<int32_t>>& result) const {
  (void)result;
  std::vector<int32_t> ids;
  for (auto& t : _touches)
    if (t.began) ids.push_back(t.touchId);
  // The optional always holds a list, which is empty when nothing is down.
  return ids;
}

// Drops all input state without raising events. Touch monitors go too, because they live in the
// touch entries. Focus is not part of this, so Dispose and ResetForTests clear it themselves.
void Stage::ResetInputState() {
  _touches.clear();
  _hover = nullptr;
  _hoverChain.clear();
  _touchTarget = nullptr;
  _dragWidget = nullptr;
  _dragTouchId = -1;
  _custom = CustomInput();
  _customHeld = false;
  for (bool& h : _mouseHeld) h = false;
}

void Stage::CancelClick(int32_t touchId) {
  // Only marks an existing touch; an unknown id is ignored and gets no entry.
  if (TouchInfo* t = FindTouch(touchId)) t->clickCancelled = true;
}

void Stage::AddTouchMonitor(int32_t touchId, WidgetEventDispatcher* target) {
  if (target == nullptr) throw System::ArgumentNullException("A dispatcher to monitor the touch is needed.", "target");
  TouchInfo& t = Touch(touchId);
  // A target is kept once per touch, so adding it twice still needs only one removal.
  for (auto& m : t.monitors)
    if (m.get() == target) return;
  t.monitors.emplace_back(target);
}

void Stage::RemoveTouchMonitor(WidgetEventDispatcher* target) {
  // Takes no touch id: the target is removed from every touch it was monitoring.
  for (auto& t : _touches) std::erase_if(t.monitors, [&](const auto& m) { return m.get() == target; });
}

bool Stage::IsTouchMonitoring(WidgetEventDispatcher* target) const {
  for (auto& t : _touches)
    for (auto& m : t.monitors)
      if (m.get() == target) return true;
  return false;
}

void Stage::SetFocus(DisplayObject* newFocus, bool byKey) {
  (void)byKey;
  // Climbs from the given object to the nearest focusable one. A widget's focusable flag counts
  // only on the widget's own display object, not on inner parts that share the same gOwner. If
  // nothing qualifies, the target stays null and focus is cleared.
  DisplayObject* target = nullptr;
  for (DisplayObject* d = newFocus; d != nullptr; d = d->parent())
    if (d->focusable || (d->gOwner != nullptr && d->gOwner->focusable && d->gOwner->displayObject() == d)) {
      target = d;
      break;
    }
  if (target == _focus) return;
  // _focus holds no reference, so both objects are kept here while handlers run, which may release
  // either of them.
  Ref<DisplayObject> old(_focus);
  Ref<DisplayObject> keep(target);
  // Set before the events, so a handler that asks for the focus sees the new object.
  _focus = target;
  if (old != nullptr && !old->isDisposed()) old->DispatchEvent(std::string("onFocusOut"));
  if (target != nullptr) target->DispatchEvent(std::string("onFocusIn"));
  if (_syncingFocus) return;
  if (WidgetRoot* root = WidgetRoot::instOrNull()) {
    // While the flag is set OnRootFocusChanged returns at once, so the root's reaction to this
    // change does not come back as another one. It is reset on an exception too, or the two sides
    // would stop syncing for good.
    _syncingFocus = true;
    try {
      root->set_focus(target != nullptr ? root->DisplayObjectToWidget(target) : nullptr);
    } catch (...) {
      _syncingFocus = false;
      throw;
    }
    _syncingFocus = false;
  }
}

// The opposite direction of SetFocus: the root has changed and the stage follows. The widget's
// display object is taken as it is, with no climb to a focusable ancestor.
void Stage::OnRootFocusChanged(Widget* w) {
  if (_syncingFocus) return;
  _syncingFocus = true;
  try {
    DisplayObject* d = w != nullptr ? w->displayObject() : nullptr;
    if (d != _focus) {
      Ref<DisplayObject> old(_focus);
      _focus = d;
      if (old != nullptr && !old->isDisposed()) old->DispatchEvent(std::string("onFocusOut"));
      if (d != nullptr) d->DispatchEvent(std::string("onFocusIn"));
    }
  } catch (...) {
    _syncingFocus = false;
    throw;
  }
  _syncingFocus = false;
}

namespace {
bool IsTabStop(DisplayObject* d) {
  return d->tabStop || (d->gOwner != nullptr && d->gOwner->tabStop && d->gOwner->displayObject() == d);
}
// Collects depth first in child order, so a container that is a stop precedes the stops inside it.
// An invisible or disposed child is skipped with its whole subtree.
void CollectTabStops(DisplayContainer* c, std::vector<DisplayObject*>& out) {
  for (auto& child : c->GetChildren()) {
    if (!child->visible || child->isDisposed()) continue;
    if (IsTabStop(child.get())) out.push_back(child.get());
    if (auto* cc = dynamic_cast<DisplayContainer*>(child.get())) CollectTabStops(cc, out);
  }
}
}  // namespace

void Stage::DoKeyNavigate(bool backward) {
  std::vector<DisplayObject*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  int32_t n = static_cast<int32_t>(stops.size());
  int32_t cur = -1;
  for (int32_t i = 0; i < n; ++i)
    if (stops[static_cast<size_t>(i)] == _focus) cur = i;
  // The focus may sit inside a stop rather than be one. The loop runs on after a match, and since
  // outer containers are listed first, the innermost enclosing stop wins.
  if (cur < 0 && _focus != nullptr)
    for (int32_t i = 0; i < n; ++i)
      if (auto* c = dynamic_cast<DisplayContainer*>(stops[static_cast<size_t>(i)]); c != nullptr && c->Contains(_focus))
        cur = i;
  // Stepping back adds n - 1 to avoid a negative remainder. With 4 stops, forward from 3 gives (3
  // + 1) % 4 = 0 and backward from 0 gives (0 + 3) % 4 = 3. With no current stop, it starts at the
  // first or the last.
  int32_t next = cur < 0 ? (backward ? n - 1 : 0) : (cur + (backward ? n - 1 : 1)) % n;
  DisplayObject* target = stops[static_cast<size_t>(next)];
  if (target == _focus) return;
  Ref<DisplayObject> old(_focus);
  Ref<DisplayObject> keep(target);
  // Assigned directly because a tab stop need not be focusable; SetFocus would climb past such a
  // stop to an ancestor.
  _focus = target;
  if (old != nullptr && !old->isDisposed()) old->DispatchEvent(std::string("onFocusOut"));
  target->DispatchEvent(std::string("onFocusIn"));
  if (WidgetRoot* root = WidgetRoot::instOrNull(); root != nullptr && !_syncingFocus) {
    _syncingFocus = true;
    try {
      root->set_focus(root->DisplayObjectToWidget(target));
    } catch (...) {
      _syncingFocus = false;
      throw;
    }
    _syncingFocus = false;
  }
}

// _focus is a plain pointer and would dangle if not cleared here; the other fields are references
// that would keep the disposed object alive and reachable as a target. No onFocusOut is raised.
void Stage::OnObjectDisposed(DisplayObject* d) {
  if (_focus == d) _focus = nullptr;
  if (_touchTarget.get() == d) _touchTarget = nullptr;
  if (_hover.get() == d) _hover = nullptr;
  std::erase_if(_hoverChain, [&](const auto& x) { return x.get() == d; });
  for (auto& t : _touches) {
    if (t.target.get() == d) t.target = nullptr;
    if (t.lastTarget.get() == d) t.lastTarget = nullptr;
    if (t.lastClickTarget.get() == d) t.lastClickTarget = nullptr;
    std::erase_if(t.monitors, [&](const auto& m) { return m.get() == d; });
  }
}

void Stage::ResetForTests() {
  Ref<Stage> s = std::move(StageSlot());
  // The slot is emptied before the teardown, so instOrNull reports no stage while children and
  // listeners are being removed; the local reference keeps the old one alive until the end.
  StageSlot() = nullptr;
  if (s != nullptr) {
    s->ResetInputState();
    s->_focus = nullptr;
    if (s->_onStageResized) s->_onStageResized->Detach();
    if (s->_soundHolder != nullptr && HalvaneEngine::IsAlive(s->_soundHolder))
      HalvaneEngine::EngineObject::DestroyImmediate(s->_soundHolder.get());
    s->_soundHolder = nullptr;
    s->_audioSource = nullptr;
    s->RemoveChildren();
    s->RemoveEventListeners();
  }
  // These settings are restored even when no stage existed.
  touchScreen = false;
  keyboardInput = false;
  devicePixelRatio = 1;
  StageCamera::ResetForTests();
}

}  // namespace Lumerel
