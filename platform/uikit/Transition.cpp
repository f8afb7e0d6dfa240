// Transitions: reading the description, placing the items on the timeline and playing them on the tweener.
//
// Every item of a pass is one tweener that this transition listens to: a tweened item runs its tween, an instant
// item is a delayed call that applies its value when it fires. A pass ends when its last tweener ends; then the
// next pass starts, or the play completes.
#include "platform/uikit/Transition.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"
#include "platform/uikit/Filters.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/system/JsonDepth.h"

namespace Lumerel {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;
using nlohmann::json;
using System::Any;
using System::Ref;

namespace {

// The index of a name here is cast straight to TransitionActionType, so the order has to match the
// enum. A kind inserted in only one of the two places would shift the meaning of the names after
// it.
const char* const kKindNames[] = {"XY",    "Size",  "Scale",      "Pivot",       "Alpha", "Rotation",
                                  "Color", "Animation", "Visible", "Sound",       "Transition", "Shake",
                                  "ColorFilter", "Skew", "Text",   "Icon"};

// Matches the exact spelling, case included. Setup turns an empty result into a format error that
// names the item.
std::optional<TransitionActionType> KindOf(const std::string& name) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKindNames)); ++i)
    if (name == kKindNames[i]) return static_cast<TransitionActionType>(i);
  return std::nullopt;
}

// The reverse of KindOf, used for error messages. The bounds check covers enum values that have no
// entry in the table.
const char* KindName(TransitionActionType t) {
  auto i = static_cast<size_t>(t);
  return i < std::size(kKindNames) ? kKindNames[i] : "Unknown";
}

// Kinds whose value can run on a tween.
bool Tweenable(TransitionActionType t) {
  // Setup refuses a "tween" on a kind that is false here, and Stop uses the same answer to pick
  // the instant items whose effect is made of numbers.
  switch (t) {
    case TransitionActionType::XY:
    case TransitionActionType::Size:
    case TransitionActionType::Scale:
    case TransitionActionType::Pivot:
    case TransitionActionType::Alpha:
    case TransitionActionType::Rotation:
    case TransitionActionType::Color:
    case TransitionActionType::ColorFilter:
    case TransitionActionType::Skew: return true;
    default: return false;
  }
}

// Like the kind names, an index into this table is cast to EaseType in Setup, so the order must
// follow that enum.
const char* const kEaseNames[] = {
    "Linear",    "SineIn",    "SineOut",    "SineInOut",    "QuadIn",     "QuadOut",     "QuadInOut",
    "CubicIn",   "CubicOut",  "CubicInOut", "QuartIn",      "QuartOut",   "QuartInOut",  "QuintIn",
    "QuintOut",  "QuintInOut", "ExpoIn",    "ExpoOut",      "ExpoInOut",  "CircIn",      "CircOut",
    "CircInOut", "ElasticIn", "ElasticOut", "ElasticInOut", "BackIn",     "BackOut",     "BackInOut",
    "BounceIn",  "BounceOut", "BounceInOut"};

// A whole number from an item's number (play times, frames), NaN as 0 and the rest kept within int range.
int32_t WholeOf(float v) {
  // NaN is the one value that differs from itself. The clamp has to come before the cast, because
  // converting a float outside the int range is undefined; 2.7 becomes 2, and 5e12 becomes
  // 1000000000.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -1e9f, 1e9f));
}

// A deterministic jitter in -1..1 for shakes.
float Jitter(uint32_t& seed) {
  // A linear congruential step in wrapping unsigned arithmetic. The caller's seed is advanced, so
  // successive calls differ.
  seed = seed * 1664525u + 1013904223u;
  // The lowest 8 bits are dropped, as they vary least in this kind of generator. The remainder is
  // 0..20000: 0 gives -1, 10000 gives 0 and 20000 gives 1.
  return static_cast<float>((seed >> 8) % 20001u) / 10000.0f - 1.0f;
}

}  // namespace

// One item's value: up to four numbers (each may be left to the target's current value), a flag, a text or an
// object.
struct TransitionValue {
  // What a slot holds depends on the item's type: x and y, width and height, red to alpha, or
  // brightness to hue. Shake keeps its amplitude in 0 and its duration in 1; Animation, Sound and
  // Transition use slot 0 for the frame, the volume and the play times.
  float f[4] = {0, 0, 0, 0};
  bool has[4] = {false, false, false, false};
  bool flag = false;
  std::string text;
  Any object;
  // Marks the slot as given, which is what makes Resolve prefer it to the target's current value.
  void Set(int i, float v) {
    f[i] = v;
    has[i] = true;
  }
};

// One entry of the timeline together with its state while a pass runs. Items are held by
// unique_ptr, so a raw Item pointer stays valid when the vector grows, but not once the item is
// erased or Setup replaces the list.
struct Transition::Item {
  float time = 0;
  std::string targetId;
  Ref<Widget> target;  // set by SetTarget, else found by targetId as a pass starts
  // Tells a target given by SetTarget from one to be looked up by targetId, so TargetOf does not
  // have to read a null target as "not set".
  bool targetSet = false;
  TransitionActionType type = TransitionActionType::Unknown;
  std::string label;
  TransitionValue value;
  bool tweened = false;
  float duration = 0;
  EaseType ease = EaseType::QuadOut;
  // Runs after the first one, so 2 means three runs in all.
  int32_t repeat = 0;
  bool yoyo = false;
  std::string endLabel;
  TransitionValue endValue;
  // While a pass runs.
  Ref<WidgetTweener> tweener;
  // The target's position as the shake starts. The offsets are added to this and not to the
  // current position, so they do not pile up from frame to frame.
  Vector2 shakeBase;
  uint32_t shakeSeed = 0;
  // The item's length on the timeline.
  float length() const {
    // A shake carries its duration in its value and not in the tween fields, so it has to be
    // handled before the test for tweened.
    if (type == TransitionActionType::Shake) return std::max(value.f[1], 0.0f);
    if (!tweened) return 0;
    // A duration of 0.5 with repeat 2 gives 0.5 * 3 = 1.5. A negative repeat counts as a single
    // run here.
    return std::max(duration, 0.0f) * (repeat > 0 ? static_cast<float>(repeat) + 1 : 1);
  }
};

namespace {

// The current values of what the kind drives, so that a value left out keeps them.
void CurrentOf(TransitionActionType type, Widget* t, float out[4]) {
  // Colour is not read through Widget itself, so the known widget types are tried in turn; for
  // others opaque white stands in.
  auto colorOf = [](Widget* w) -> Color {
    if (auto* i = dynamic_cast<ImageWidget*>(w)) return i->color();
    if (auto* s = dynamic_cast<ShapeWidget*>(w)) return s->color();
    if (auto* tf = dynamic_cast<TextFieldWidget*>(w)) return tf->color();
    if (auto* l = dynamic_cast<LoaderWidget*>(w)) return l->color();
    return Color(1, 1, 1, 1);
  };
  // Only the slots the kind uses are written, and ApplyNumbers reads the same slots in the same
  // order. A new numeric kind needs a case in both.
  switch (type) {
    case TransitionActionType::XY: out[0] = t->x(), out[1] = t->y(); break;
    case TransitionActionType::Size: out[0] = t->width(), out[1] = t->height(); break;
    case TransitionActionType::Scale: out[0] = t->scaleX(), out[1] = t->scaleY(); break;
    case TransitionActionType::Pivot: out[0] = t->pivotX(), out[1] = t->pivotY(); break;
    case TransitionActionType::Skew: out[0] = t->skew().x, out[1] = t->skew().y; break;
    case TransitionActionType::Alpha: out[0] = t->alpha(); break;
    case TransitionActionType::Rotation: out[0] = t->rotation(); break;
    case TransitionActionType::Color: {
      Color c = colorOf(t);
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
      break;
    }
    default: break;
  }
}

// Sets what the kind drives from four numbers.
void ApplyNumbers(TransitionActionType type, Widget* t, const float v[4]) {
  // Takes complete numbers, so callers run Resolve first or pass the tweener's interpolated value.
  switch (type) {
    case TransitionActionType::XY: t->SetXY(v[0], v[1]); break;
    case TransitionActionType::Size: t->SetSize(v[0], v[1]); break;
    case TransitionActionType::Scale: t->SetScale(v[0], v[1]); break;
    // The anchor flag is handed back as it is, so that moving the pivot does not change how the
    // widget treats it.
    case TransitionActionType::Pivot: t->SetPivot(v[0], v[1], t->pivotAsAnchor()); break;
    case TransitionActionType::Skew: t->set_skew(Vector2(v[0], v[1])); break;
    case TransitionActionType::Alpha: t->set_alpha(v[0]); break;
    case TransitionActionType::Rotation: t->set_rotation(v[0]); break;
    // A target that is none of these four widget types is left as it was.
    case TransitionActionType::Color: {
      Color c(v[0], v[1], v[2], v[3]);
      if (auto* i = dynamic_cast<ImageWidget*>(t)) i->set_color(c);
      else if (auto* s = dynamic_cast<ShapeWidget*>(t)) s->set_color(c);
      else if (auto* tf = dynamic_cast<TextFieldWidget*>(t)) tf->set_color(c);
      else if (auto* l = dynamic_cast<LoaderWidget*>(t)) l->set_color(c);
      break;
    }
    // Reuses a ColorFilter already on the target and installs a new one otherwise, which also
    // replaces a filter of another type. Reset comes before the four adjustments on each update,
    // as the same filter object is used again from frame to frame.
    case TransitionActionType::ColorFilter: {
      Ref<ColorFilter> filter(dynamic_cast<ColorFilter*>(t->filter().get()));
      if (filter == nullptr) {
        filter = Ref<ColorFilter>(new ColorFilter());
        t->set_filter(filter);
      }
      filter->Reset();
      filter->AdjustBrightness(v[0]);
      filter->AdjustContrast(v[1]);
      filter->AdjustSaturation(v[2]);
      filter->AdjustHue(v[3]);
      break;
    }
    default: break;
  }
}

// The value's numbers with the left-out ones taken from the target now.
void Resolve(TransitionActionType type, Widget* t, const TransitionValue& value, float out[4]) {
  // The current values go in first and the given ones overwrite them: an XY value with only x =
  // 100, on a target at (20, 30), gives (100, 30).
  CurrentOf(type, t, out);
  for (int i = 0; i < 4; ++i)
    if (value.has[i]) out[i] = value.f[i];
}

}  // namespace

// ---- Construction and the owner -----------------------------------------------------------------------------

Transition::Transition(CompositeWidget* o) { SetOwner(o); }

// The listeners capture this, so they have to be removed before the object goes.
Transition::~Transition() { ListenToOwner(false); }

void Transition::SetOwner(CompositeWidget* newOwner) {
  // Returns early only if the owner is the same and the listening state already fits it; the same
  // owner without listeners is registered again.
  if (newOwner == owner && (_addedListener != nullptr) == (owner != nullptr)) return;
  // The order matters: the old owner's listeners go first, then the pointer changes, because
  // ListenToOwner registers with whatever owner holds at that moment.
  ListenToOwner(false);
  owner = newOwner;
  ListenToOwner(owner != nullptr);
}

// The listener's own owner() turning null is the sign that the widget has gone. It is checked
// before the stored pointer is handed out, so code that needs the owner should come through here.
CompositeWidget* Transition::LiveOwner() const {
  if (owner == nullptr || (_addedListener != nullptr && _addedListener->owner() == nullptr)) return nullptr;
  return owner;
}

// Removes the present registration whether listen is true or false, so repeated calls do not
// register twice. This object's address is the key for both Add and Remove.
void Transition::ListenToOwner(bool listen) {
  if (_addedListener != nullptr) {
    _addedListener->Remove(this);  // a listener whose owner has gone ignores it
    _removedListener->Remove(this);
    _addedListener = _removedListener = nullptr;
  }
  if (!listen || owner == nullptr) return;
  _addedListener = owner->GetListener(Widget::AddedToStage);
  _removedListener = owner->GetListener(Widget::RemovedFromStage);
  // The auto-play fields are read when the event arrives and not captured, so SetAutoPlay and
  // Setup can change them without registering again.
  _addedListener->Add(this, [this] {
    if (_autoPlay) Play(_autoPlayTimes, _autoPlayDelay, nullptr);
  });
  // With auto-play on, leaving the stage ends the running play even if it was started by hand.
  // Widgets stay where they are and the completion callback is dropped.
  _removedListener->Add(this, [this] {
    if (_autoPlay) Stop(false, false);
  });
}

// Stops first, while the items still have their tweeners, then cuts the links to the owner, the
// hooks and the targets. No end values are applied and no callback runs.
void Transition::Dispose() {
  Stop(false, false);
  ListenToOwner(false);
  owner = nullptr;
  _hooks.clear();
  for (auto& item : _items) item->target = nullptr;
}

// ---- Settings -----------------------------------------------------------------------------------------------

void Transition::set_timeScale(float value) {
  // Stored for the tweeners that later passes create, and handed on to those that already exist.
  _timeScale = value;
  for (auto& item : _items)
    if (item->tweener != nullptr) item->tweener->SetTimeScale(value);
}

void Transition::set_ignoreEngineTimeScale(bool value) {
  _ignoreEngineTimeScale = value;
  for (auto& item : _items)
    if (item->tweener != nullptr) item->tweener->SetIgnoreEngineTimeScale(value);
}

void Transition::SetAutoPlay(bool autoPlay, int32_t times, float delay) {
  _autoPlay = autoPlay;
  _autoPlayTimes = times;
  _autoPlayDelay = delay;
  // Off the stage only the settings are stored, and the added-to-stage listener acts on them
  // later. On the stage they take effect at once.
  CompositeWidget* o = LiveOwner();
  if (o == nullptr || !o->onStage()) return;
  if (autoPlay) {
    // A play that is already running is left alone and not restarted with the new times and delay.
    if (!_playing) Play(times, delay, nullptr);
  } else if (_playing) {
    Stop(false, false);
  }
}

// PassComplete reads this as a pass ends, so the number includes the pass now running: 3 means
// this pass and two more. A negative number repeats until stopped, and 0 or 1 makes this pass the
// last.
void Transition::ChangePlayTimes(int32_t value) { _totalTimes = value; }

// Has an effect only during a play. The flag is kept because StartPass must also pause the
// tweeners it creates if a new pass begins while paused; PlayFrom clears it.
void Transition::SetPaused(bool paused) {
  if (!_playing || _paused == paused) return;
  _paused = paused;
  for (auto& item : _items)
    if (item->tweener != nullptr) item->tweener->SetPaused(paused);
}

// ---- Labels -------------------------------------------------------------------------------------------------

Transition::Item* Transition::StartLabelItem(const std::string& label) const {
  // If several items share a label, the first in description order is returned, whatever their
  // times are.
  for (auto& item : _items)
    if (item->label == label) return item.get();
  return nullptr;
}

// Start labels win over end labels, even if the item with the end label comes earlier in the list.
// atEnd tells the caller which side of the item was meant.
Transition::Item* Transition::AnyLabelItem(const std::string& label, bool& atEnd) const {
  atEnd = false;
  if (Item* item = StartLabelItem(label)) return item;
  for (auto& item : _items)
    if (item->tweened && item->endLabel == label) {
      atEnd = true;
      return item.get();
    }
  return nullptr;
}

namespace {
// Being noreturn, it lets callers use the item after their null check without another branch.
[[noreturn]] void NoLabel(const std::string& name, const std::string& label) {
  throw System::ArgumentException("Transition '" + name + "' has no item labelled '" + label + "'.", "label");
}

// Accepts the numeric kinds a caller may pass and gives no value for the rest.
std::optional<double> NumberOf(const Any& a) {
  switch (a.Kind()) {
    case System::AnyKind::Single: return a.As<float>();
    case System::AnyKind::Double: return a.As<double>();
    // A bool is turned away before the integer tests below, so true cannot pass as 1.
    case System::AnyKind::Bool: return std::nullopt;
    default: break;
  }
  if (a.Is<int64_t>()) return static_cast<double>(a.As<int64_t>());
  if (a.Is<int32_t>()) return static_cast<double>(a.As<int32_t>());
  return std::nullopt;
}
}  // namespace

// Changes the start or the end value of one item. The new value is used when the item next starts
// or fires; a tween under way keeps the numbers it read in OnTweenStart.
void Transition::SetValue(const std::string& label, const std::vector<Any>& params) {
  bool atEnd = false;
  Item* item = AnyLabelItem(label, atEnd);
  if (item == nullptr) NoLabel(_name, label);
  // Works on a copy that is written back only at the end, so parameters that fail halfway leave
  // the item unchanged. It also lets an optional parameter that is left out keep its earlier
  // value.
  TransitionValue v = atEnd ? item->endValue : item->value;
  // Throws on each call, so the code after a failed check, such as reading params[i], is not
  // reached.
  auto fail = [&](const char* what) {
    throw System::ArgumentException("The values of '" + label + "' (" + KindName(item->type) + ") are " + what + ".",
                                    "aParams");
  };
  auto number = [&](size_t i, const char* what) -> float {
    if (i >= params.size()) fail(what);
    std::optional<double> d = NumberOf(params[i]);
    if (!d) fail(what);
    // The clamp keeps the conversion to float in range, since a float ends near 3.4e38.
    return static_cast<float>(std::clamp(*d, -1e30, 1e30));
  };
  auto text = [&](size_t i, const char* what) -> std::string {
    if (i >= params.size() || params[i].Kind() != System::AnyKind::String) fail(what);
    return params[i].AsString();
  };
  auto flag = [&](size_t i, const char* what) -> bool {
    if (i >= params.size() || params[i].Kind() != System::AnyKind::Bool) fail(what);
    return params[i].As<bool>();
  };
  switch (item->type) {
    case TransitionActionType::XY:
    case TransitionActionType::Size:
    case TransitionActionType::Scale:
    case TransitionActionType::Pivot:
    case TransitionActionType::Skew: {
      const char* what = "two numbers (null keeps the current one)";
      if (params.size() != 2) fail(what);
      for (size_t i = 0; i < 2; ++i) {
        // Clearing the mark is enough: Resolve then ignores the old number and reads the target.
        if (params[i].IsNull()) {
          v.has[i] = false;
          continue;
        }
        v.Set(static_cast<int>(i), number(i, what));
      }
      break;
    }
    case TransitionActionType::Alpha:
    case TransitionActionType::Rotation:
      if (params.size() != 1) fail("one number");
      v.Set(0, number(0, "one number"));
      break;
    case TransitionActionType::Color: {
      if (params.size() != 1) fail("one colour");
      const Any& c = params[0];
      if (c.Is<Color>()) {
        Color col = c.As<Color>();
        v.Set(0, col.r), v.Set(1, col.g), v.Set(2, col.b), v.Set(3, col.a);
      } else if (std::optional<double> rgb = NumberOf(c)) {
        auto bits = static_cast<uint32_t>(std::clamp(*rgb, 0.0, 16777215.0));
        v.Set(0, static_cast<float>((bits >> 16) & 0xff) / 255), v.Set(1, static_cast<float>((bits >> 8) & 0xff) / 255);
        v.Set(2, static_cast<float>(bits & 0xff) / 255), v.Set(3, 1);
      } else {
        fail("one colour");
      }
      break;
    }
    case TransitionActionType::ColorFilter: {
      const char* what = "four numbers (brightness, contrast, saturation, hue)";
      if (params.size() != 4) fail(what);
      for (size_t i = 0; i < 4; ++i) v.Set(static_cast<int>(i), number(i, what));
      break;
    }
    case TransitionActionType::Animation:
      if (params.size() != 2) fail("playing and a frame");
      v.flag = flag(0, "playing and a frame");
      v.Set(0, number(1, "playing and a frame"));
      break;
    case TransitionActionType::Visible:
      if (params.size() != 1) fail("one boolean");
      v.flag = flag(0, "one boolean");
      break;
    case TransitionActionType::Sound: {
      const char* what = "a URL or clip and a volume";
      if (params.empty() || params.size() > 2) fail(what);
      // Text and object exclude each other, so setting one clears the other. A clip object left
      // behind would win over the new URL when the item fires.
      if (params[0].Kind() == System::AnyKind::String) {
        v.text = params[0].AsString();
        v.object = Any();
      } else if (params[0].HoldsObject()) {
        v.object = params[0];
        v.text.clear();
      } else {
        fail(what);
      }
      // Without a second parameter the volume set earlier stays.
      if (params.size() == 2) v.Set(0, number(1, what));
      break;
    }
    // Only the name is stored. The nested transition is looked up on the target when the item
    // fires, so a name that does not exist is not reported here.
    case TransitionActionType::Transition:
      if (params.empty() || params.size() > 2) fail("a transition name and play times");
      v.text = text(0, "a transition name and play times");
      if (params.size() == 2) v.Set(0, number(1, "a transition name and play times"));
      break;
    case TransitionActionType::Shake:
      if (params.size() != 2) fail("an amplitude and a duration");
      v.Set(0, number(0, "an amplitude and a duration"));
      v.Set(1, number(1, "an amplitude and a duration"));
      break;
    case TransitionActionType::Text:
    case TransitionActionType::Icon:
      if (params.size() != 1) fail("one text");
      v.text = text(0, "one text");
      break;
    case TransitionActionType::Unknown: break;
  }
  (atEnd ? item->endValue : item->value) = std::move(v);
  // A new shake duration can move the end of the timeline.
  UpdateTotalDuration();
}

// Keeps one hook per label: a second call replaces it and an empty callback removes it. The label
// is not checked against the items, so hooks may be set before Setup.
void Transition::SetHook(const std::string& label, TransitionHook callback) {
  auto it = std::find_if(_hooks.begin(), _hooks.end(), [&](const auto& h) { return h.first == label; });
  if (!callback) {
    if (it != _hooks.end()) _hooks.erase(it);
    return;
  }
  if (it != _hooks.end())
    it->second = std::move(callback);
  else
    _hooks.emplace_back(label, std::move(callback));
}

void Transition::ClearHooks() { _hooks.clear(); }

// Items without a label pass an empty string, which is turned away first.
void Transition::CallHook(const std::string& label) {
  if (label.empty()) return;
  for (auto& [l, hook] : _hooks)
    if (l == label) {
      TransitionHook copy = hook;  // the hook may replace or clear the hooks
      copy();
      // Must return and not go on with the loop, because the hook may have changed _hooks and left
      // the iteration invalid.
      return;
    }
}

// Applies to all items with this start label, unlike SetValue, which changes only the first. A
// null target goes back to the lookup by targetId. End labels are not searched.
void Transition::SetTarget(const std::string& label, Widget* newTarget) {
  bool found = false;
  for (auto& item : _items)
    if (item->label == label) {
      item->target = newTarget;
      item->targetSet = newTarget != nullptr;
      found = true;
    }
  if (!found) NoLabel(_name, label);
}

// Changes all items with the label that have a duration, in the tween or in the shake's value, and
// passes over the instant ones. A tweener already created keeps its old length until the next
// pass.
void Transition::SetDuration(const std::string& label, float value) {
  bool found = false;
  for (auto& item : _items) {
    if (item->label != label) continue;
    if (item->tweened) {
      item->duration = value;
      found = true;
    } else if (item->type == TransitionActionType::Shake) {
      item->value.Set(1, value);
      found = true;
    }
  }
  if (!found) {
    // Separates a label that exists but belongs only to instant items from one that is not there
    // at all.
    if (StartLabelItem(label) != nullptr)
      throw System::ArgumentException("The item labelled '" + label + "' has no duration.", "label");
    NoLabel(_name, label);
  }
  UpdateTotalDuration();
}

// An end label gives the moment the item ends: time 1, duration 0.5 and repeat 1 give 1 + 0.5 * 2
// = 2. Times are those of forward play, even during a reverse one.
float Transition::GetLabelTime(const std::string& label) const {
  bool atEnd = false;
  Item* item = AnyLabelItem(label, atEnd);
  if (item == nullptr) NoLabel(_name, label);
  return atEnd ? item->time + item->length() : item->time;
}

// The end of the item that finishes last: items covering 0 to 1.5 and an instant one at 2 give 2.
// Reverse play mirrors start times around this value, so whatever changes an item's length must
// call it.
void Transition::UpdateTotalDuration() {
  _totalDuration = 0;
  for (auto& item : _items) _totalDuration = std::max(_totalDuration, item->time + item->length());
}

// ---- Playing ------------------------------------------------------------------------------------------------

void Transition::Play(int32_t times, float delay, PlayCompleteCallback onComplete) {
  // The range from 0 to -1 stands for the whole timeline, as StartPass reads a negative end as the
  // total duration.
  PlayFrom(times, delay, 0, -1, std::move(onComplete), false);
}

void Transition::Play(int32_t times, float delay, float startTime, float endTime, PlayCompleteCallback onComplete) {
  PlayFrom(times, delay, startTime, endTime, std::move(onComplete), false);
}

void Transition::PlayReverse(int32_t times, float delay, PlayCompleteCallback onComplete) {
  PlayFrom(times, delay, 0, -1, std::move(onComplete), true);
}

// Looked up afresh on each call and not stored in the item, so a child replaced during a play is
// found by its id or name. Callers have to expect null.
Widget* Transition::TargetOf(Item& item) const {
  if (item.targetSet) return item.target.get();
  CompositeWidget* o = LiveOwner();
  if (o == nullptr) return nullptr;
  // An item without a target id acts on the owner itself. For others an id match comes before a
  // match by name.
  if (item.targetId.empty()) return o;
  Widget* child = o->GetChildById(item.targetId);
  if (child == nullptr) child = o->GetChild(item.targetId);
  return child;
}

void Transition::PlayFrom(int32_t times, float delay, float startTime, float endTime, PlayCompleteCallback onComplete,
                          bool reversed) {
  // Widget setters and hooks run inside this call and may release the last outside reference, so
  // one is held until the return.
  Ref<Transition> keep(this);
  // Items of the old play that are running or still waiting are moved to their end state first, so
  // the new play does not start from a half-finished pose.
  Stop(true, false);  // a new play replaces the running one, whose callback is dropped
  // Zero counts as one play, while a negative number repeats until stopped.
  if (times == 0) times = 1;
  _playing = true;
  _paused = false;
  _reversed = reversed;
  _totalTimes = times;
  _startTime = std::max(startTime, 0.0f);
  _endTime = endTime;
  // Stored only after Stop, which clears the callback it finds here.
  _onComplete = std::move(onComplete);
  StartPass(std::max(delay, 0.0f), true);
}

// Creates a tweener for each item in the range and counts them in _pendingTasks; OnTweenComplete
// counts down. The first pass runs items due at once inside this call, later ones leave all of
// them to the tweener's clock.
void Transition::StartPass(float passDelay, bool first) {
  Ref<Transition> keep(this);
  _pendingTasks = 0;
  // Worked out anew for each pass, so a duration changed in between is taken into account.
  float endTime = _endTime < 0 ? _totalDuration : std::min(_endTime, _totalDuration);
  std::vector<Item*> order;
  for (auto& item : _items) order.push_back(item.get());
  // In reverse an item starts where it would have ended: with a total of 3, an item at 0.5 of
  // length 1 starts at 3 - 1.5 = 1.5.
  auto startOf = [&](const Item* it) { return _reversed ? _totalDuration - (it->time + it->length()) : it->time; };
  // Sorted so that, where several items drive the same property, the later one is applied last.
  // The stable sort leaves items with equal starts in description order.
  std::stable_sort(order.begin(), order.end(), [&](Item* a, Item* b) { return startOf(a) < startOf(b); });
  std::vector<Ref<WidgetTweener>> now;
  for (Item* item : order) {
    float start = startOf(item);
    float length = item->length();
    Widget* target = TargetOf(*item);
    bool spanning = item->tweened || item->type == TransitionActionType::Shake;
    // An item that starts exactly at the end of the range still plays, and one that starts inside
    // it runs its full length, past the end if need be.
    if (start > endTime) continue;
    // Playing from 2, a tween from 0 to 1 is already over and only its result is applied. A tween
    // from 1 to 3 goes on below and is entered partway.
    if (start + length < _startTime || (!spanning && start < _startTime)) {
      // Before the played range: the item's effect holds at once, without its hooks, sounds or nested plays.
      if (target == nullptr) continue;
      if (item->tweened) {
        float v[4];
        // A yoyo with an odd repeat ends where it began: repeat 1 goes out and back, repeat 2 goes
        // out, back and out again. Playing in reverse swaps the answer, hence the comparison of
        // two booleans.
        bool endsAtStart = _reversed != (item->yoyo && item->repeat % 2 == 1);
        Resolve(item->type, target, endsAtStart ? item->value : item->endValue, v);
        ApplyNumbers(item->type, target, v);
      } else if (item->type != TransitionActionType::Sound && item->type != TransitionActionType::Transition &&
                 item->type != TransitionActionType::Shake) {
        float v[4];
        Resolve(item->type, target, item->value, v);
        ApplyNumbers(item->type, target, v);
        if (item->type == TransitionActionType::Visible) target->set_visible(item->value.flag);
      }
      continue;
    }
    // Moves the item from timeline time to time from now: a pass delay of 1, a start of 2 and a
    // range beginning at 0.5 give 1 + 1.5 = 2.5.
    float at = passDelay + std::max(start - _startTime, 0.0f);
    Ref<WidgetTweener> t;
    if (item->tweened) {
      // The values are set as the tween starts (OnTweenStart).
      t = WidgetTween::To(HalvaneEngine::Vector4(), HalvaneEngine::Vector4(), item->duration);
      t->SetEase(item->ease)->SetRepeat(item->repeat, item->yoyo);
    } else if (item->type == TransitionActionType::Shake) {
      // Serves as a clock only: OnTweenUpdate reads its normalized time for the fade, not its
      // value.
      t = WidgetTween::To(0.0f, 1.0f, std::max(item->value.f[1], 0.0f));
      t->SetEase(EaseType::Linear);
    } else {
      t = WidgetTween::DelayedCall(0);
    }
    // Being the listener is what brings OnTweenStart, OnTweenUpdate and OnTweenComplete back to
    // this object.
    t->SetDelay(at)->SetTimeScale(_timeScale)->SetIgnoreEngineTimeScale(_ignoreEngineTimeScale)->SetListener(this);
    if (_paused) t->SetPaused(true);
    // This link is how the callbacks find their item through ItemOf, so it has to be in place
    // before the tweener is run.
    item->tweener = t;
    ++_pendingTasks;
    // Limited to the first pass because running items here can end the pass inside this call. A
    // timeline of zero length that repeats without end would otherwise start pass after pass
    // recursively.
    if (first && (at <= 0 || start < _startTime)) now.push_back(t);
  }
  if (_pendingTasks == 0) {
    // Nothing to wait for: the pass ends in the next frame, not inside this call.
    Ref<WidgetTweener> t = WidgetTween::DelayedCall(0);
    t->SetListener(this);
    ++_pendingTasks;
    _items.emplace_back(new Item());  // a placeholder task, removed as it ends
    // The type Unknown marks the placeholder for OnTweenComplete and Stop, which both remove it.
    _items.back()->type = TransitionActionType::Unknown;
    _items.back()->tweener = t;
    if (_paused) t->SetPaused(true);
    return;
  }
  // Items at the very start (or already under way at the range's start) run now, once every task of the pass is
  // counted, so none of them can end the pass early.
  for (auto& t : now) {
    // A hook run by an earlier tweener in this loop may have stopped the play and killed the
    // others.
    if (t->killed()) continue;
    Item* item = ItemOf(t.get());
    // How far the item has already run when the range begins: a start of 1.5 with a range from 2
    // seeks to 0.5. Items starting later in the range give 0.
    float into = item != nullptr ? std::max(_startTime - startOf(item), 0.0f) : 0.0f;
    t->SetDelay(0);
    t->Seek(into);
  }
}

// Finds the item by the identity of its tweener. Stop and OnTweenComplete clear the link, so a
// late callback gets null and is ignored. Null is refused first, as it would match an item that
// has no tweener.
Transition::Item* Transition::ItemOf(WidgetTweener* tweener) const {
  if (tweener == nullptr) return nullptr;
  for (auto& item : _items)
    if (item->tweener.get() == tweener) return item.get();
  return nullptr;
}

// Has work only for tweens and shakes; instant items act in OnTweenComplete.
void Transition::OnTweenStart(WidgetTweener* tweener) {
  Item* item = ItemOf(tweener);
  if (item == nullptr || !_playing) return;
  Widget* target = TargetOf(*item);
  if (item->tweened) {
    // The start and end values are read as the tween starts, so left-out components follow earlier items.
    float a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    if (target != nullptr) {
      Resolve(item->type, target, item->value, a);
      Resolve(item->type, target, item->endValue, b);
    }
    // In reverse the tween runs from the end value to the start value. The item's own values are
    // not changed.
    if (_reversed) std::swap(a, b);
    TweenValue* s = tweener->startValue();
    TweenValue* e = tweener->endValue();
    for (int i = 0; i < 4; ++i) {
      (*s)[i] = a[i];
      (*e)[i] = b[i];
    }
    // Playing backwards, the item is entered at its end, so the end label's hook comes first and
    // OnTweenComplete calls the start label's.
    CallHook(_reversed ? item->endLabel : item->label);
  } else if (item->type == TransitionActionType::Shake) {
    // Read here and not when the pass begins, so that moves made by earlier items count.
    if (target != nullptr) item->shakeBase = Vector2(target->x(), target->y());
    // The same seed for each run makes the shake repeat the same movement.
    item->shakeSeed = 0x2545f491u;
    CallHook(item->label);
  }
}

void Transition::OnTweenUpdate(WidgetTweener* tweener) {
  Item* item = ItemOf(tweener);
  if (item == nullptr || !_playing) return;
  Widget* target = TargetOf(*item);
  // A missing or disposed target only skips the drawing. The tweener runs on, so the pass still
  // reaches its end.
  if (target == nullptr || target->isDisposed()) return;
  if (item->tweened) {
    const TweenValue* now = tweener->value();
    float v[4] = {now->x, now->y, now->z, now->w};
    ApplyNumbers(item->type, target, v);
  } else if (item->type == TransitionActionType::Shake) {
    // Fades in a straight line: an amplitude of 10 is down to 7.5 after a quarter of the time.
    float amplitude = item->value.f[0] * (1 - tweener->normalizedTime());
    // The last update puts back the exact base position, so no offset remains.
    if (tweener->completed() || amplitude <= 0) {
      target->SetXY(item->shakeBase.x, item->shakeBase.y);
    } else {
      target->SetXY(item->shakeBase.x + Jitter(item->shakeSeed) * amplitude,
                    item->shakeBase.y + Jitter(item->shakeSeed) * amplitude);
    }
  }
}

// Runs the item's closing work, or the whole effect of an instant item, then counts the task off
// and ends the pass with the last one.
void Transition::OnTweenComplete(WidgetTweener* tweener) {
  Item* item = ItemOf(tweener);
  if (item == nullptr || !_playing) return;
  Ref<Transition> keep(this);
  // Detached before any hook runs, so a Stop called from a hook does not take this item for a
  // pending one. The local reference keeps the tweener until the method returns.
  Ref<WidgetTweener> done = std::move(item->tweener);
  item->tweener = nullptr;
  if (item->type == TransitionActionType::Unknown) {
    // The placeholder of an empty pass.
    auto at = std::find_if(_items.begin(), _items.end(), [&](auto& p) { return p.get() == item; });
    // After the erase the item pointer dangles; nothing further down on this path may use it.
    if (at != _items.end()) _items.erase(at);
  } else if (item->tweened) {
    CallHook(_reversed ? item->label : item->endLabel);
  } else if (item->type != TransitionActionType::Shake) {
    Widget* target = TargetOf(*item);
    if (target != nullptr && !target->isDisposed()) {
      const TransitionValue& v = item->value;
      switch (item->type) {
        case TransitionActionType::Visible: target->set_visible(v.flag); break;
        case TransitionActionType::Text: target->set_text(v.text); break;
        case TransitionActionType::Icon: target->set_icon(v.text); break;
        case TransitionActionType::Animation:
          if (auto* l = dynamic_cast<LoaderWidget*>(target)) {
            l->set_playing(v.flag);
            // A frame that was left out or is negative leaves the loader on its present frame.
            if (v.has[0] && v.f[0] >= 0) l->set_frame(WholeOf(v.f[0]));
          }
          break;
        case TransitionActionType::Sound: {
          // A clip object comes before the text, which needs a soundResolver to become a clip. If
          // neither gives a clip, the item passes silently.
          Ref<System::Object> clip = v.object.ToObject();
          if (clip == nullptr && !v.text.empty() && soundResolver) clip = soundResolver(v.text);
          if (clip != nullptr) WidgetRoot::inst()->PlayOneShotSound(clip.get(), v.has[0] ? v.f[0] : 1.0f);
          break;
        }
        case TransitionActionType::Transition:
          if (auto* c = dynamic_cast<CompositeWidget*>(target)) {
            Transition* nested = c->GetTransition(v.text);
            // An unknown name or this very transition is passed over, and the item still counts as
            // done.
            if (nested != nullptr && nested != this) {
              // Started from the frame clock, not from inside this call: two transitions that start each other
              // then take turns frame by frame instead of recursing.
              int32_t times = v.has[0] ? WholeOf(v.f[0]) : 1;
              // The captured reference keeps the nested transition alive until the delayed call
              // fires.
              WidgetTween::DelayedCall(0)->OnComplete([keepNested = Ref<Transition>(nested), times] {
                keepNested->Play(times, 0, nullptr);
              });
            }
          }
          break;
        // The numeric kinds without a tween. Components left out are read from the target now, as
        // the item fires.
        default: {
          float n[4];
          Resolve(item->type, target, v, n);
          ApplyNumbers(item->type, target, n);
          break;
        }
      }
    }
    // Called even if the target was missing, so hooks keep their place in the timeline.
    CallHook(item->label);
  } else {
    CallHook(item->endLabel);
  }
  if (!_playing) return;  // a hook stopped the play
  if (--_pendingTasks <= 0) PassComplete();
}

// With _totalTimes at 3 it goes to 2, then 1, and the third pass completes the play. A negative
// number is not counted down. Later passes start without the initial delay.
void Transition::PassComplete() {
  if (_totalTimes < 0 || _totalTimes > 1) {
    if (_totalTimes > 1) --_totalTimes;
    StartPass(0, false);
    return;
  }
  // The playing flag and the stored callback are cleared before the call, so the callback can
  // start a new play without having it overwritten afterwards.
  _playing = false;
  PlayCompleteCallback cb = std::move(_onComplete);
  _onComplete = nullptr;
  if (cb) cb();
}

// Ends the play early. setToComplete moves unfinished items to their final state, and
// processCallback decides whether the completion callback still runs. Hooks are not called in
// either case.
void Transition::Stop(bool setToComplete, bool processCallback) {
  if (!_playing) return;
  Ref<Transition> keep(this);
  // Cleared before any tweener is killed, so callbacks arriving from here on return at their
  // _playing check.
  _playing = false;
  _paused = false;
  PlayCompleteCallback cb = std::move(_onComplete);
  _onComplete = nullptr;
  // Items whose tweener is already cleared have finished and are not applied again.
  std::vector<Item*> pending;
  for (auto& item : _items)
    if (item->tweener != nullptr) pending.push_back(item.get());
  for (Item* item : pending) {
    // The link is cut before the kill, so ItemOf no longer finds this item for that tweener.
    Ref<WidgetTweener> t = std::move(item->tweener);
    item->tweener = nullptr;
    t->Kill(false);
    Widget* target = TargetOf(*item);
    if (!setToComplete || target == nullptr || target->isDisposed()) continue;
    if (item->tweened) {
      float v[4];
      // The same rule as for items before the range in StartPass; the two have to agree.
      bool endsAtStart = _reversed != (item->yoyo && item->repeat % 2 == 1);
      Resolve(item->type, target, endsAtStart ? item->value : item->endValue, v);
      ApplyNumbers(item->type, target, v);
    } else if (item->type == TransitionActionType::Shake) {
      target->SetXY(item->shakeBase.x, item->shakeBase.y);
    } else if (item->type == TransitionActionType::Visible) {
      target->set_visible(item->value.flag);
    } else if (item->type == TransitionActionType::Text) {
      target->set_text(item->value.text);
    } else if (item->type == TransitionActionType::Icon) {
      target->set_icon(item->value.text);
    } else if (Tweenable(item->type)) {
      float v[4];
      Resolve(item->type, target, item->value, v);
      ApplyNumbers(item->type, target, v);
    }
  }
  // Placeholders are erased only after the loop above, which works with raw pointers to the items.
  std::erase_if(_items, [](auto& p) { return p->type == TransitionActionType::Unknown; });
  _pendingTasks = 0;
  // Comes last, when the play is fully taken down, so the callback may start another.
  if (processCallback && cb) cb();
}

// ---- The description ----------------------------------------------------------------------------------------

namespace {

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw System::FormatException("Transition " + where + ": " + what);
}

// The field's failure named as "'<key>' must be <kind>" or "'<key>' is out of range".
auto FieldFault(const std::string& where, const char* key, const char* kind) {
  // The lambda holds where by reference, so it must be used while the caller's string exists; the
  // readers below pass it on within the same expression. The key and kind are plain pointers,
  // given as literals.
  return [&where, key, kind](System::JsonFault fault) {
    Bad(where, std::string("'") + key + (fault == System::JsonFault::WrongKind ? std::string("' must be ") + kind
                                                                               : "' is out of range"));
  };
}

// Besides infinities and NaN, values beyond a billion either way are refused, which keeps the
// later arithmetic on times finite.
float Num(const json& o, const char* key, float fallback, const std::string& where) {
  double d = System::JsonFieldOr<double>(o, key, fallback, FieldFault(where, key, "a number"));
  if (!std::isfinite(d) || std::abs(d) > 1e9) Bad(where, std::string("'") + key + "' is out of range");
  return static_cast<float>(d);
}

bool Flag(const json& o, const char* key, bool fallback, const std::string& where) {
  return System::JsonFieldOr(o, key, fallback, FieldFault(where, key, "true or false"));
}

// A missing field gives an empty text, which callers take as "not given".
std::string Text(const json& o, const char* key, const std::string& where) {
  return System::JsonFieldOr<std::string>(o, key, {}, FieldFault(where, key, "a text"));
}

int32_t Int(const json& o, const char* key, int32_t fallback, const std::string& where) {
  // Read as 64 bits so that a number too large for int32_t reaches the range check and is not cut
  // short. The lowest value allowed is -1, which as autoPlayTimes repeats without end.
  auto v = System::JsonFieldOr<int64_t>(o, key, fallback, FieldFault(where, key, "a whole number"));
  if (v < -1 || v > 1000000) Bad(where, std::string("'") + key + "' is out of range");
  return static_cast<int32_t>(v);
}

// "#rrggbb" or "#rrggbbaa".
Color ParseColor(const std::string& s, const std::string& where) {
  auto hex = [&](size_t at) -> float {
    auto digit = [&](char c) -> int {
      if (int d = System::HexDigitValue(c); d >= 0) return d;
      Bad(where, "a colour is \"#rrggbb\" or \"#rrggbbaa\"");
    };
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255;
  };
  // The length has to be checked before hex reads fixed positions in the text.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Bad(where, "a colour is \"#rrggbb\" or \"#rrggbbaa\"");
  return Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
}

// Reads the fields that belong to the kind. For a tweenable kind, a value that is absent or null
// sets no component.
TransitionValue ReadValue(TransitionActionType type, const json& v, const std::string& where) {
  TransitionValue out;
  if (v.is_null()) return out;
  if (!v.is_object()) Bad(where, "a value is an object");
  // Keeps a missing or null field apart from a 0: the first leaves the component to the target,
  // the second sets it.
  auto opt = [&](int i, const char* key) {
    auto it = v.find(key);
    if (it != v.end() && !it->is_null()) out.Set(i, Num(v, key, 0, where));
  };
  switch (type) {
    case TransitionActionType::XY:
    case TransitionActionType::Scale:
    case TransitionActionType::Pivot:
    case TransitionActionType::Skew: opt(0, "x"), opt(1, "y"); break;
    case TransitionActionType::Size: opt(0, "width"), opt(1, "height"); break;
    case TransitionActionType::Alpha: opt(0, "alpha"); break;
    case TransitionActionType::Rotation: opt(0, "rotation"); break;
    case TransitionActionType::Color: {
      // An empty or missing colour leaves all four channels unset, so the widget keeps its own.
      std::string c = Text(v, "color", where);
      if (!c.empty()) {
        Color col = ParseColor(c, where);
        out.Set(0, col.r), out.Set(1, col.g), out.Set(2, col.b), out.Set(3, col.a);
      }
      break;
    }
    case TransitionActionType::ColorFilter:
      // All four are set, with 0 for missing ones, because CurrentOf has no case that could supply
      // them from the target.
      out.Set(0, Num(v, "brightness", 0, where)), out.Set(1, Num(v, "contrast", 0, where));
      out.Set(2, Num(v, "saturation", 0, where)), out.Set(3, Num(v, "hue", 0, where));
      break;
    case TransitionActionType::Animation:
      out.flag = Flag(v, "playing", true, where);
      opt(0, "frame");
      break;
    case TransitionActionType::Visible: out.flag = Flag(v, "visible", true, where); break;
    case TransitionActionType::Sound:
      out.text = Text(v, "sound", where);
      opt(0, "volume");
      break;
    case TransitionActionType::Transition:
      out.text = Text(v, "transition", where);
      opt(0, "playTimes");
      break;
    case TransitionActionType::Shake:
      out.Set(0, Num(v, "amplitude", 3, where));
      out.Set(1, Num(v, "duration", 0.5f, where));
      if (out.f[1] < 0) Bad(where, "a shake's duration is not negative");
      break;
    case TransitionActionType::Text: out.text = Text(v, "text", where); break;
    case TransitionActionType::Icon: out.text = Text(v, "icon", where); break;
    case TransitionActionType::Unknown: break;
  }
  return out;
}

}  // namespace

void Transition::Setup(ByteBuffer* buffer) {
  if (buffer == nullptr) throw System::ArgumentNullException("A buffer is needed.", "buffer");
  // Clamped to the data, since a negative position would become a huge offset as size_t. The
  // buffer is read from there to its end, and its position is not moved.
  auto from = static_cast<size_t>(std::clamp<int64_t>(buffer->position, 0, static_cast<int64_t>(buffer->data.size())));
  // The nesting is checked on the raw text, before the parser builds anything from it.
  System::CheckJsonDepth(std::string_view(reinterpret_cast<const char*>(buffer->data.data()) + from, buffer->data.size() - from),
                         "The transition description");
  // Parsing with exceptions off gives a discarded value on bad input, so the failure is reported
  // as a FormatException like the others.
  json description = json::parse(buffer->data.begin() + static_cast<std::ptrdiff_t>(from), buffer->data.end(), nullptr,
                                 false);
  if (description.is_discarded()) Bad("description", "the buffer holds no JSON");
  Setup(description);
}

// Reads everything into locals and throws on the first bad field, naming the transition and the
// item's index.
void Transition::Setup(const json& d) {
  if (!d.is_object()) Bad("description", "it is an object");
  auto nameIt = d.find("name");
  if (nameIt == d.end() || !nameIt->is_string()) Bad("description", "'name' is a text");
  std::string name = nameIt->get<std::string>();
  std::string where = "'" + name + "'";
  bool autoPlay = Flag(d, "autoPlay", false, where);
  int32_t autoPlayTimes = Int(d, "autoPlayTimes", 1, where);
  float autoPlayDelay = Num(d, "autoPlayDelay", 0, where);
  std::vector<std::unique_ptr<Item>> items;
  auto itemsIt = d.find("items");
  if (itemsIt != d.end() && !itemsIt->is_null()) {
    if (!itemsIt->is_array()) Bad(where, "'items' is an array");
    for (size_t i = 0; i < itemsIt->size(); ++i) {
      const json& e = (*itemsIt)[i];
      std::string at = where + " item " + std::to_string(i);
      if (!e.is_object()) Bad(at, "an item is an object");
      auto item = std::make_unique<Item>();
      item->time = Num(e, "time", 0, at);
      if (item->time < 0) Bad(at, "'time' is not negative");
      item->targetId = Text(e, "target", at);
      item->label = Text(e, "label", at);
      std::string kind = Text(e, "type", at);
      std::optional<TransitionActionType> type = KindOf(kind);
      if (!type) Bad(at, "unknown type '" + kind + "'");
      item->type = *type;
      // The contains check is needed, as operator[] on a const object may not be used with a
      // missing key.
      item->value = ReadValue(item->type, e.contains("value") ? e["value"] : json(), at);
      auto tw = e.find("tween");
      if (tw != e.end() && !tw->is_null()) {
        if (!tw->is_object()) Bad(at, "'tween' is an object");
        if (!Tweenable(item->type)) Bad(at, "a " + kind + " item cannot be tweened");
        item->tweened = true;
        item->duration = Num(*tw, "duration", 0, at);
        if (item->duration < 0) Bad(at, "a tween's 'duration' is not negative");
        std::string ease = Text(*tw, "ease", at);
        // Without an ease the item keeps its default, QuadOut.
        if (!ease.empty()) {
          auto found = std::find(std::begin(kEaseNames), std::end(kEaseNames), ease);
          if (found == std::end(kEaseNames)) Bad(at, "unknown ease '" + ease + "'");
          item->ease = static_cast<EaseType>(found - std::begin(kEaseNames));
        }
        item->repeat = Int(*tw, "repeat", 0, at);
        item->yoyo = Flag(*tw, "yoyo", false, at);
        item->endLabel = Text(*tw, "endLabel", at);
        // A tween without an end value runs toward whatever the target shows when the tween
        // starts.
        item->endValue = ReadValue(item->type, tw->contains("endValue") ? (*tw)["endValue"] : json(), at);
      }
      items.push_back(std::move(item));
    }
  }
  // Nothing changes until the whole description has been read.
  Stop(false, false);
  // The play had to be stopped before this point, since replacing _items below destroys the items
  // that running tweeners belong to.
  _name = std::move(name);
  // Assigned directly and not through SetAutoPlay, so nothing starts here even if the owner is on
  // the stage; the listener acts the next time it is added.
  _autoPlay = autoPlay;
  _autoPlayTimes = autoPlayTimes;
  _autoPlayDelay = autoPlayDelay;
  // Targets, values and durations set on the old items go with them. Hooks are kept by label
  // outside the items and stay.
  _items = std::move(items);
  UpdateTotalDuration();
}

}  // namespace Lumerel
