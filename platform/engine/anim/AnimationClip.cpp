// Curves, events, sampling onto transforms, and the clip format's reader.
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

namespace {

// The property names a curve may move, as the engine's serialised names and as the script property names.
bool ChannelOf(std::string_view name, AnimationClip::Channel& out) {
  using C = AnimationClip::Channel;
  struct Name {
    std::string_view text;
    C channel;
  };
  static constexpr Name names[] = {
      {"m_LocalPosition.x", C::PositionX}, {"m_LocalPosition.y", C::PositionY}, {"m_LocalPosition.z", C::PositionZ},
      {"localPosition.x", C::PositionX},   {"localPosition.y", C::PositionY},   {"localPosition.z", C::PositionZ},
      {"m_LocalScale.x", C::ScaleX},       {"m_LocalScale.y", C::ScaleY},       {"m_LocalScale.z", C::ScaleZ},
      {"localScale.x", C::ScaleX},         {"localScale.y", C::ScaleY},         {"localScale.z", C::ScaleZ},
      {"localEulerAngles.x", C::EulerX},   {"localEulerAngles.y", C::EulerY},   {"localEulerAngles.z", C::EulerZ},
      {"localEulerAnglesRaw.x", C::EulerX}, {"localEulerAnglesRaw.y", C::EulerY}, {"localEulerAnglesRaw.z", C::EulerZ},
      {"m_IsActive", C::Active},           {"active", C::Active},
  };
  // Matching is exact and case-sensitive. Both spellings of a property give the same channel, so
  // "localScale.x" and "m_LocalScale.x" count as one curve wherever curves are compared by
  // channel. On a miss `out` is left unset, so callers must not read it after false.
  for (const Name& n : names) {
    if (n.text == name) {
      out = n.channel;
      return true;
    }
  }
  return false;
}

// The empty path means the animated object itself. A path that leads to no child gives null, which
// makes SampleAnimation skip that curve instead of failing the whole pose.
SceneObject* Target(SceneObject* root, const std::string& path) {
  if (path.empty()) return root;
  Transform* t = root->transform()->Find(path);
  return t == nullptr ? nullptr : t->sceneObject();
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length) : EngineObject(std::move(name)) {
  // A negative, NaN or infinite length becomes 0. Either way `_length` is now set, so length()
  // does not derive one from curves added later.
  _length = length > 0 && std::isfinite(length) ? length : 0.0f;
}

void AnimationClip::set_events(const std::vector<System::Ref<AnimationEvent>>& value) {
  _events.clear();
  // Going through AddEvent drops nulls and sorts the list, so the caller may pass events in any
  // order.
  for (const auto& e : value) AddEvent(e.get());
}

float AnimationClip::length() const {
  // This asks whether a length was given, not whether it is above 0: a clip made with length 0
  // returns 0 here and its curves are not looked at.
  if (_length) return *_length;
  float end = 0;
  for (const Curve& c : _curves)
    if (c.curve && !c.curve->keys().empty()) end = std::max(end, c.curve->keys().back().time);
  return end;
}

void AnimationClip::AddEvent(AnimationEvent* evt) {
  if (evt == nullptr) return;
  // Takes a reference to the raw pointer before the list is touched, so the event stays alive
  // through the insert.
  System::Ref<AnimationEvent> held(evt);
  // upper_bound finds the place after events of equal time, so events that share a time keep the
  // order they were added in. Adding time 1 to 0, 1, 2 puts the new event between 1 and 2.
  auto it = std::upper_bound(_events.begin(), _events.end(), evt->time,
                             [](float t, const System::Ref<AnimationEvent>& e) { return t < e->time; });
  _events.insert(it, held);
}

float AnimationClip::WrapTime(float time, WrapMode mode) const {
  if (mode == WrapMode::Default) mode = _wrapMode;
  float len = length();
  if (!std::isfinite(time)) time = 0;
  // A clip without length has only time 0. Returning here also keeps a zero divisor out of fmod
  // below and a reversed range out of clamp.
  if (len <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of its input, so a negative remainder is moved up by one length: with
      // length 2, time 5 gives 1 and time -0.5 gives 1.5. Time 2 gives 0, so a looping clip does
      // not return its own end.
      float t = std::fmod(time, len);
      return t < 0 ? t + len : t;
    }
    case WrapMode::PingPong: {
      // One period is there and back, twice the length. With length 2, time 3 leaves 3, which lies
      // on the way back, so the result is 4 - 3 = 1.
      float t = std::fmod(std::fabs(time), 2 * len);
      return t > len ? 2 * len - t : t;
    }
    default:
      // Once, Clamp, ClampForever and a clip whose own mode is still Default all end here and hold
      // the first or last moment.
      return std::clamp(time, 0.0f, len);
  }
}

void AnimationClip::SampleAnimation(SceneObject* go, float time) const {
  if (!IsAlive(go)) throw System::ArgumentNullException("The scene object to sample onto is null.", "go");
  float t = WrapTime(time);
  for (const Curve& c : _curves) {
    SceneObject* target = Target(go, c.path);
    // A child that is missing or destroyed costs only its own curve; the others are still applied.
    if (!IsAlive(target) || !c.curve) continue;
    float v = c.curve->Evaluate(t);
    Transform* tr = target->transform();
    // The vectors are read again for each curve because a curve changes one component and writes
    // back all three. Read once before the loop, a Y curve would undo what the X curve on the same
    // child had just set.
    Vector3 p = tr->localPosition();
    Vector3 s = tr->localScale();
    Vector3 e = tr->localEulerAngles();
    switch (c.channel) {
      case Channel::PositionX: p.x = v; tr->set_localPosition(p); break;
      case Channel::PositionY: p.y = v; tr->set_localPosition(p); break;
      case Channel::PositionZ: p.z = v; tr->set_localPosition(p); break;
      case Channel::ScaleX: s.x = v; tr->set_localScale(s); break;
      case Channel::ScaleY: s.y = v; tr->set_localScale(s); break;
      case Channel::ScaleZ: s.z = v; tr->set_localScale(s); break;
      case Channel::EulerX: e.x = v; tr->set_localEulerAngles(e); break;
      case Channel::EulerY: e.y = v; tr->set_localEulerAngles(e); break;
      case Channel::EulerZ: e.z = v; tr->set_localEulerAngles(e); break;
      // The flag is a number on the curve, so values above 0.5 turn the object on and 0.5 or less
      // turns it off.
      case Channel::Active: target->SetActive(v > 0.5f); break;
    }
  }
}

void AnimationClip::SetCurve(const std::optional<std::string>& relativePath, const System::Type* type,
                             const std::optional<std::string>& propertyName, AnimationCurve* curve) {
  std::string path = relativePath.value_or(std::string());
  std::string property = propertyName.value_or(std::string());
  Channel channel;
  // The property is checked before anything is changed, so a refused call leaves the clip's curves
  // as they were.
  if (!ChannelOf(property, channel))
    throw System::ArgumentException("The property '" + property + "' cannot be animated by a clip.", "propertyName");
  // The old curve goes first in both cases: with a null curve this is the whole removal, otherwise
  // it makes room so that a path and channel have at most one curve.
  std::erase_if(_curves, [&](const Curve& c) { return c.path == path && c.channel == channel; });
  if (curve == nullptr) return;
  _curves.push_back(Curve{path, type, property, channel, System::Ref<AnimationCurve>(curve)});
}

void AnimationClip::FireEvents(SceneObject* go, float from, float to) const {
  if (_events.empty() || !IsAlive(go)) return;
  // The due events are collected, with references held, before any method is called. A called
  // method may change this clip's events, which would break a loop running directly over
  // `_events`.
  std::vector<System::Ref<AnimationEvent>> due;
  auto within = [](float t, float a, float b) { return t > a && t <= b; };
  for (const auto& e : _events) {
    // The start of the span is excluded so that an event on the border of two frames fires once.
    // The exception is an event at time 0 when play starts from 0, which would otherwise be
    // missed. In a wrapped span of a 2 second clip, 1.8 to 0.2 covers (1.8, 2] and [0, 0.2].
    bool hit = to >= from ? within(e->time, from, to) || (from == 0 && e->time == 0 && to > 0)
                          : within(e->time, from, length()) || (e->time >= 0 && e->time <= to);
    if (hit) due.push_back(e);
  }
  for (const auto& e : due) {
    bool received = false;
    for (const auto& c : go->GetComponents(System::TypeOf<FrameBehaviour>())) {
      auto* b = static_cast<FrameBehaviour*>(c.get());
      // Checked for each behaviour because a method called just before may have destroyed this
      // one.
      if (!IsAlive(b)) continue;
      // The call stands on the left of `||` so that it is made even when an earlier behaviour has
      // already received the event.
      CallbackGuard::Run([&] { received = b->CallMethodByName(e->functionName, e->stringParameter) || received; });
    }
    if (!received)
      Debug::LogWarning("AnimationEvent '" + e->functionName + "' on animation '" + name() + "' has no receiver.");
  }
}

System::Ref<EngineObject> AnimationClip::CloneAsset() const {
  auto copy = System::MakeRef<AnimationClip>();
  // Copying the vectors copies references, so both clips share the event and curve objects. Adding
  // or removing entries in one clip leaves the other's list alone, but editing a shared event
  // shows in both.
  copy->_events = _events;
  copy->_curves = _curves;
  copy->_length = _length;
  copy->_frameRate = _frameRate;
  copy->_wrapMode = _wrapMode;
  copy->_localBounds = _localBounds;
  copy->_legacy = _legacy;
  return copy;
}

// ---- The clip format

namespace AnimJson {

// It must not return: callers carry straight on to use the value they have just checked, with no
// else branch.
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw System::FormatException(where + ": " + what);
}

float Num(const nlohmann::json& v, const std::string& where) {
  return System::JsonValueAs<float>(v, [&](System::JsonFault fault) {
    Bad(where, fault == System::JsonFault::WrongKind ? "a number is expected" : "the number is out of range");
  });
}

std::string Str(const nlohmann::json& v, const std::string& where) {
  return System::JsonValueAs<std::string>(v, [&](System::JsonFault) { Bad(where, "a string is expected"); });
}

}  // namespace AnimJson

namespace {

using Json = nlohmann::json;
using AnimJson::Bad;
using AnimJson::Num;
using AnimJson::Str;

}  // namespace

nlohmann::json ParseBounded(std::string_view json) {
  // The nesting the formats use is shallow; deeper input is refused before it is built.
  auto guard = [](int depth, Json::parse_event_t, Json&) {
    // Throwing stops the parse at once, while returning true below keeps every parsed value.
    if (depth > 32) throw System::FormatException("nested more than 32 levels deep");
    return true;
  };
  // The last argument turns off the parser's own exceptions. A syntax error then comes back as a
  // discarded value, which the next line turns into the FormatException that callers expect.
  Json j = Json::parse(json.begin(), json.end(), guard, false);
  if (j.is_discarded()) throw System::FormatException("not JSON");
  return j;
}

System::Ref<AnimationClip> AnimationClip::FromJson(std::string name, std::string_view json) {
  Json j = ParseBounded(json);
  if (!j.is_object()) throw System::FormatException("a clip is a JSON object");
  auto clip = System::MakeRef<AnimationClip>();
  clip->set_name(std::move(name));
  for (const auto& [key, v] : j.items()) {
    if (key == "name") {
      // A name inside the data replaces the one passed in.
      clip->set_name(Str(v, key));
    } else if (key == "length") {
      float len = Num(v, key);
      if (len < 0) Bad(key, "must not be negative");
      // Once given, this length is what length() returns, whatever the curves' keys say.
      clip->_length = len;
    } else if (key == "frameRate") {
      float rate = Num(v, key);
      if (!(rate > 0)) Bad(key, "must be greater than 0");
      clip->_frameRate = rate;
    } else if (key == "wrapMode") {
      if (!v.is_number_integer()) Bad(key, "an integer is expected");
      int64_t m = v.get<int64_t>();
      // The cast below would take any integer, so the values are checked against the enum first; 1
      // stands for both Once and Clamp.
      if (m != 0 && m != 1 && m != 2 && m != 4 && m != 8) Bad(key, "one of 0, 1, 2, 4, 8 is expected");
      clip->_wrapMode = static_cast<WrapMode>(m);
    } else if (key == "legacy") {
      if (!v.is_boolean()) Bad(key, "a bool is expected");
      clip->_legacy = v.get<bool>();
    } else if (key == "events") {
      if (!v.is_array()) Bad(key, "an array is expected");
      for (size_t i = 0; i < v.size(); ++i) {
        std::string at = "events[" + std::to_string(i) + "]";
        const Json& e = v[i];
        if (!e.is_object()) Bad(at, "an object is expected");
        auto evt = System::MakeRef<AnimationEvent>();
        for (const auto& [ek, ev] : e.items()) {
          if (ek == "time") evt->time = Num(ev, at + ".time");
          else if (ek == "function") evt->functionName = Str(ev, at + ".function");
          else if (ek == "string") evt->stringParameter = Str(ev, at + ".string");
          else if (ek == "float") evt->floatParameter = Num(ev, at + ".float");
          else if (ek == "int") {
            if (!ev.is_number_integer() || ev.get<int64_t>() < INT32_MIN || ev.get<int64_t>() > INT32_MAX)
              Bad(at + ".int", "a 32-bit integer is expected");
            evt->intParameter = static_cast<int32_t>(ev.get<int64_t>());
          } else Bad(at, "unknown key '" + ek + "'");
        }
        // The time may be left out and is then 0, but an event without a method name could call
        // nothing, so it is refused.
        if (evt->functionName.empty()) Bad(at, "'function' names the method to call");
        clip->AddEvent(evt.get());
      }
    } else if (key == "curves") {
      if (!v.is_array()) Bad(key, "an array is expected");
      for (size_t i = 0; i < v.size(); ++i) {
        std::string at = "curves[" + std::to_string(i) + "]";
        const Json& c = v[i];
        if (!c.is_object()) Bad(at, "an object is expected");
        std::string path;
        std::string property;
        std::vector<Keyframe> keys;
        for (const auto& [ck, cv] : c.items()) {
          if (ck == "path") path = Str(cv, at + ".path");
          else if (ck == "property") property = Str(cv, at + ".property");
          else if (ck == "keys") {
            if (!cv.is_array()) Bad(at + ".keys", "an array of [time, value] pairs is expected");
            for (size_t k = 0; k < cv.size(); ++k) {
              std::string kat = at + ".keys[" + std::to_string(k) + "]";
              if (!cv[k].is_array() || cv[k].size() != 2) Bad(kat, "a [time, value] pair is expected");
              keys.emplace_back(Num(cv[k][0], kat), Num(cv[k][1], kat));
            }
          } else Bad(at, "unknown key '" + ck + "'");
        }
        Channel channel;
        // A curve with no "property" arrives here with an empty name and is refused too. A missing
        // "path" is allowed and means the animated object itself.
        if (!ChannelOf(property, channel)) Bad(at + ".property", "'" + property + "' cannot be animated");
        // The same rule as in SetCurve: a later entry for the same path and channel replaces the
        // earlier one, even if it spells the property differently.
        std::erase_if(clip->_curves, [&](const Curve& x) { return x.path == path && x.channel == channel; });
        clip->_curves.push_back(Curve{path, System::TypeOf<Transform>(), property, channel,
                                      System::MakeRef<AnimationCurve>(std::move(keys))});
      }
    } else {
      // Unknown keys are errors here as in events and curves, so a misspelt key is reported
      // instead of being silently dropped.
      Bad(key, "unknown key");
    }
  }
  return clip;
}

}  // namespace HalvaneEngine
