// The controller format's reader and the name hash.
#include "platform/engine/anim/RuntimeAnimatorController.h"

#include <cmath>
#include <limits>
#include <map>

#include <zlib.h>

#include "platform/engine/anim/AnimJson.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"

namespace HalvaneEngine {

// Builds animator controllers from JSON, or from a plain list of clip names, and hashes the names
// of states, tags and parameters. Reading goes in dependency order: clips, then parameters, then
// layers, because states look up clips and parameters by name, and conditions look up parameters.
// Within a layer the states are read before the transitions, which are resolved to state indices.
// Errors carry the path of the offending element, such as layers[0].states[2].clip. A state's
// length comes from its clip when it has one, otherwise from its own length field.
float AnimatorState::Length() const {
  float len = clip ? clip->length() : length;
  // The floor of one sixtieth of a second keeps the result above zero. NaN fails the comparison
  // and gets the floor too.
  return len > 1.0f / 60.0f ? len : 1.0f / 60.0f;
}

// The CRC-32 of the name's bytes, so it is case-sensitive and the same in every run. It is not
// unique by nature: two names can share a hash.
int32_t RuntimeAnimatorController::Hash(std::string_view name) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
  // Values with the top bit set come out negative: "123456789" has the CRC 0xCBF43926, which
  // becomes -873187034. Code that stores or compares hashes must accept negative ones.
  return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

namespace {

// Call once the name and tag are final, since nothing recomputes the hashes later. State "Run" in
// layer "Base Layer" gets its full path hash from "Base Layer.Run".
void Finish(AnimatorState& s, const std::string& layer) {
  s.shortNameHash = RuntimeAnimatorController::Hash(s.name);
  s.fullPathHash = RuntimeAnimatorController::Hash(layer + "." + s.name);
  s.tagHash = RuntimeAnimatorController::Hash(s.tag);
}

}  // namespace

// Makes one looping state per name, in the given order and without transitions, each with a new
// 1-second clip. The state and the clip list share the same clip object. Names are not checked for
// duplicates here; FromJson does that before it calls this.
RuntimeAnimatorController::RuntimeAnimatorController(std::string controllerName, std::vector<std::string> clips) {
  set_name(std::move(controllerName));
  AnimatorLayer layer;
  layer.name = "Base Layer";
  for (const std::string& c : clips) {
    auto clip = System::MakeRef<AnimationClip>(c, 1.0f);
    _clips.push_back(clip);
    AnimatorState s;
    s.name = c;
    s.clip = clip;
    s.loop = true;
    Finish(s, layer.name);
    layer.states.push_back(std::move(s));
  }
  // A layer has at least one state: without clips there is none.
  if (!layer.states.empty()) _layers.push_back(std::move(layer));
}

// Stores the parts as given, without checks. Hashes and destination indices must already be filled
// in, as Reader does.
RuntimeAnimatorController::RuntimeAnimatorController(std::string controllerName, std::vector<AnimatorLayer> layers,
                                                     std::vector<System::Ref<AnimatorControllerParameter>> parameters,
                                                     std::vector<System::Ref<AnimationClip>> clips)
    : _layers(std::move(layers)), _parameters(std::move(parameters)), _clips(std::move(clips)) {
  set_name(std::move(controllerName));
}

namespace {

using Json = nlohmann::json;
using AnimJson::Bad;
using AnimJson::Num;
using AnimJson::Str;

bool Flag(const Json& v, const std::string& where) {
  return System::JsonValueAs<bool>(v, [&](System::JsonFault) { Bad(where, "a bool is expected"); });
}

// Returns the same reference it was given, so the result is valid only as long as the JSON
// document it points into.
const Json& Array(const Json& v, const std::string& where) {
  if (!v.is_array()) Bad(where, "an array is expected");
  return v;
}

// Holds what has been read so far, so that later parts can refer to earlier ones by name. The maps
// serve lookups and duplicate checks, the vectors keep file order, and both hold the same objects.
// The methods count on Bad not returning: several use a lookup result straight after the check
// that it was found.
struct Reader {
  std::vector<System::Ref<AnimationClip>> clips;
  std::map<std::string, System::Ref<AnimationClip>> clipsByName;
  std::map<std::string, System::Ref<AnimatorControllerParameter>> parameters;
  std::vector<System::Ref<AnimatorControllerParameter>> parameterList;

  void Clip(const Json& v, const std::string& at) {
    System::Ref<AnimationClip> clip;
    if (v.is_string()) {
      // A bare name stands for a clip of 1 second with no content of its own.
      clip = System::MakeRef<AnimationClip>(v.get<std::string>(), 1.0f);
    } else if (v.is_object()) {
      if (!v.contains("name")) Bad(at, "an embedded clip needs a 'name'");
      try {
        // The clip reader takes text, so the object is written out again. Its errors are caught
        // and raised anew with this clip's path in front.
        clip = AnimationClip::FromJson(Str(v["name"], at + ".name"), v.dump());
      } catch (const System::FormatException& e) {
        Bad(at, e.Message());
      }
    } else {
      Bad(at, "a clip name or a clip object is expected");
    }
    // Checked on the name the finished clip reports, since states refer to clips by that name.
    if (clipsByName.contains(clip->name())) Bad(at, "the clip '" + clip->name() + "' is there twice");
    clipsByName[clip->name()] = clip;
    clips.push_back(clip);
  }

  void Parameter(const Json& v, const std::string& at) {
    if (!v.is_object()) Bad(at, "an object is expected");
    auto p = System::MakeRef<AnimatorControllerParameter>();
    std::string type = "float";
    // The default can only be converted once the type is known, and nlohmann::json visits keys in
    // alphabetical order, so "default" comes before "type". The pointer refers into `v`, which
    // outlives its use.
    const Json* def = nullptr;
    for (const auto& [k, x] : v.items()) {
      if (k == "name") p->name = Str(x, at + ".name");
      else if (k == "type") type = Str(x, at + ".type");
      else if (k == "default") def = &x;
      else Bad(at, "unknown key '" + k + "'");
    }
    if (p->name.empty()) Bad(at, "a parameter needs a 'name'");
    if (parameters.contains(p->name)) Bad(at, "the parameter '" + p->name + "' is there twice");
    if (type == "float") {
      p->type = AnimatorControllerParameterType::Float;
      if (def) p->defaultFloat = Num(*def, at + ".default");
    } else if (type == "int") {
      p->type = AnimatorControllerParameterType::Int;
      if (def) {
        if (!def->is_number_integer() || def->get<int64_t>() < INT32_MIN || def->get<int64_t>() > INT32_MAX)
          Bad(at + ".default", "a 32-bit integer is expected");
        p->defaultInt = static_cast<int32_t>(def->get<int64_t>());
      }
    } else if (type == "bool") {
      p->type = AnimatorControllerParameterType::Bool;
      if (def) p->defaultBool = Flag(*def, at + ".default");
    } else if (type == "trigger") {
      p->type = AnimatorControllerParameterType::Trigger;
      // A trigger refuses even a default of false.
      if (def) Bad(at + ".default", "a trigger has no default");
    } else {
      Bad(at + ".type", "one of float, int, bool, trigger is expected");
    }
    p->nameHash = RuntimeAnimatorController::Hash(p->name);
    parameters[p->name] = p;
    parameterList.push_back(p);
  }

  // Needs the parameters to be read already. The mode is checked against the declared type, so a
  // test that makes no sense for its parameter fails at load.
  AnimatorCondition Condition(const Json& v, const std::string& at) {
    if (!v.is_object()) Bad(at, "an object is expected");
    AnimatorCondition c;
    std::string mode;
    bool haveThreshold = false;
    for (const auto& [k, x] : v.items()) {
      if (k == "parameter") c.parameter = Str(x, at + ".parameter");
      else if (k == "mode") mode = Str(x, at + ".mode");
      else if (k == "threshold") c.threshold = Num(x, at + ".threshold"), haveThreshold = true;
      else Bad(at, "unknown key '" + k + "'");
    }
    auto p = parameters.find(c.parameter);
    if (p == parameters.end()) Bad(at + ".parameter", "no parameter '" + c.parameter + "' is declared");
    AnimatorControllerParameterType type = p->second->type;
    using M = AnimatorCondition::Mode;
    // Without a mode, a bool or trigger is tested with "if" and a number with "greater".
    if (mode.empty()) mode = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger ? "if" : "greater";
    if (mode == "if") c.mode = M::If;
    else if (mode == "ifNot") c.mode = M::IfNot;
    else if (mode == "greater") c.mode = M::Greater;
    else if (mode == "less") c.mode = M::Less;
    else if (mode == "equals") c.mode = M::Equals;
    else if (mode == "notEqual") c.mode = M::NotEqual;
    else Bad(at + ".mode", "one of if, ifNot, greater, less, equals, notEqual is expected");
    bool boolish = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
    // Both sides must agree: "greater" on a bool gives true against false and is refused, and so
    // is "if" on an int.
    if (boolish != (c.mode == M::If || c.mode == M::IfNot))
      Bad(at + ".mode", "'" + mode + "' does not fit the parameter's type");
    if (type == AnimatorControllerParameterType::Trigger && c.mode == M::IfNot)
      Bad(at + ".mode", "a trigger is tested with 'if'");
    if (type == AnimatorControllerParameterType::Float && (c.mode == M::Equals || c.mode == M::NotEqual))
      Bad(at + ".mode", "a float is tested with greater or less");
    if (boolish && haveThreshold) Bad(at + ".threshold", "a bool or trigger test takes no threshold");
    // The hash is copied next to the name, so it matches the parameter's own nameHash.
    c.parameterHash = p->second->nameHash;
    return c;
  }

  // `states` maps the names of one layer to indices, so a transition cannot lead into another
  // layer. It must be complete before the call.
  AnimatorTransition Transition(const Json& v, const std::string& at, const std::map<std::string, int32_t>& states) {
    if (!v.is_object()) Bad(at, "an object is expected");
    AnimatorTransition t;
    bool haveTarget = false;
    for (const auto& [k, x] : v.items()) {
      if (k == "to") {
        std::string to = Str(x, at + ".to");
        auto s = states.find(to);
        if (s == states.end()) Bad(at + ".to", "the layer has no state '" + to + "'");
        t.destination = s->second;
        haveTarget = true;
      } else if (k == "conditions") {
        const Json& list = Array(x, at + ".conditions");
        for (size_t i = 0; i < list.size(); ++i)
          t.conditions.push_back(Condition(list[i], at + ".conditions[" + std::to_string(i) + "]"));
      } else if (k == "exitTime") {
        // An explicit null means the same as leaving the key out.
        if (!x.is_null()) {
          float e = Num(x, at + ".exitTime");
          if (e < 0) Bad(at + ".exitTime", "must not be negative");
          t.exitTime = e;
        }
      } else if (k == "duration") {
        t.duration = Num(x, at + ".duration");
        if (t.duration < 0) Bad(at + ".duration", "must not be negative");
      } else if (k == "fixedDuration") {
        t.fixedDuration = Flag(x, at + ".fixedDuration");
      } else if (k == "offset") {
        t.offset = Num(x, at + ".offset");
      } else {
        Bad(at, "unknown key '" + k + "'");
      }
    }
    if (!haveTarget) Bad(at, "a transition needs 'to'");
    // Without either, nothing would say when the transition is taken.
    if (t.conditions.empty() && !t.exitTime) Bad(at, "a transition needs conditions or an exit time");
    return t;
  }

  // Reads a layer in two passes over its states. The name comes first because every state's full
  // path hash includes it, and an absent name becomes "Base Layer".
  AnimatorLayer Layer(const Json& v, const std::string& at) {
    if (!v.is_object()) Bad(at, "an object is expected");
    AnimatorLayer layer;
    layer.name = v.contains("name") ? Str(v["name"], at + ".name") : std::string("Base Layer");
    for (const auto& [k, x] : v.items())
      if (k != "name" && k != "weight" && k != "defaultState" && k != "states" && k != "anyState")
        Bad(at, "unknown key '" + k + "'");
    if (v.contains("weight")) {
      layer.defaultWeight = Num(v["weight"], at + ".weight");
      if (layer.defaultWeight < 0 || layer.defaultWeight > 1) Bad(at + ".weight", "must be within 0 and 1");
    }
    if (!v.contains("states")) Bad(at, "a layer needs 'states'");
    const Json& states = Array(v["states"], at + ".states");
    if (states.empty()) Bad(at + ".states", "a layer needs at least one state");
    // Maps each state name to its position in the array, which is also its position in
    // layer.states. That match is what makes destination and defaultState valid indices.
    std::map<std::string, int32_t> index;
    // States first, so transitions may point forwards.
    for (size_t i = 0; i < states.size(); ++i) {
      std::string sat = at + ".states[" + std::to_string(i) + "]";
      const Json& s = states[i];
      if (!s.is_object()) Bad(sat, "an object is expected");
      AnimatorState state;
      for (const auto& [k, x] : s.items()) {
        if (k == "name") state.name = Str(x, sat + ".name");
        else if (k == "tag") state.tag = Str(x, sat + ".tag");
        else if (k == "clip") {
          std::string name = Str(x, sat + ".clip");
          auto c = clipsByName.find(name);
          if (c == clipsByName.end()) Bad(sat + ".clip", "no clip '" + name + "' is listed in 'clips'");
          state.clip = c->second;
        } else if (k == "length") {
          state.length = Num(x, sat + ".length");
          // Written as a negated test so that NaN would be refused as well.
          if (!(state.length > 0)) Bad(sat + ".length", "must be greater than 0");
        } else if (k == "speed") state.speed = Num(x, sat + ".speed");
        else if (k == "speedParameter") {
          std::string p = Str(x, sat + ".speedParameter");
          auto found = parameters.find(p);
          // An int parameter is refused too: only a declared float can drive the speed.
          if (found == parameters.end() || found->second->type != AnimatorControllerParameterType::Float)
            Bad(sat + ".speedParameter", "no float parameter '" + p + "' is declared");
          state.speedParameter = p;
        } else if (k == "loop") state.loop = Flag(x, sat + ".loop");
        else if (k != "transitions") Bad(sat, "unknown key '" + k + "'");
      }
      if (state.name.empty()) Bad(sat, "a state needs a 'name'");
      if (index.contains(state.name)) Bad(sat + ".name", "the layer has the state '" + state.name + "' twice");
      index[state.name] = static_cast<int32_t>(i);
      // Runs after the key loop, since name and tag may come in any order relative to the other
      // keys.
      Finish(state, layer.name);
      layer.states.push_back(std::move(state));
    }
    // The second pass runs with the index full, so state 0 may lead to state 3, and a state may
    // lead to itself.
    for (size_t i = 0; i < states.size(); ++i) {
      if (!states[i].contains("transitions")) continue;
      std::string tat = at + ".states[" + std::to_string(i) + "].transitions";
      const Json& list = Array(states[i]["transitions"], tat);
      for (size_t j = 0; j < list.size(); ++j)
        layer.states[i].transitions.push_back(Transition(list[j], tat + "[" + std::to_string(j) + "]", index));
    }
    if (v.contains("anyState")) {
      const Json& list = Array(v["anyState"], at + ".anyState");
      for (size_t j = 0; j < list.size(); ++j) {
        AnimatorTransition t = Transition(list[j], at + ".anyState[" + std::to_string(j) + "]", index);
        // Transition has already asked for conditions or an exit time, so refusing the exit time
        // here means each any-state transition has at least one condition.
        if (t.exitTime) Bad(at + ".anyState[" + std::to_string(j) + "].exitTime", "any-state transitions have none");
        layer.anyStateTransitions.push_back(std::move(t));
      }
    }
    if (v.contains("defaultState")) {
      std::string d = Str(v["defaultState"], at + ".defaultState");
      auto s = index.find(d);
      if (s == index.end()) Bad(at + ".defaultState", "the layer has no state '" + d + "'");
      // With states Idle and Run, "Run" gives 1. Without the key, the field keeps its initial
      // value.
      layer.defaultState = s->second;
    }
    return layer;
  }
};

}  // namespace

// Reads either of two forms: a short one with clips alone, or a full one with layers. A name
// inside the JSON replaces the one passed in.
System::Ref<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(std::string name, std::string_view json) {
  Json j = ParseBounded(json);
  if (!j.is_object()) throw System::FormatException("a controller is a JSON object");
  for (const auto& [k, x] : j.items())
    if (k != "clips" && k != "parameters" && k != "layers" && k != "name") Bad(k, "unknown key");
  if (j.contains("name")) name = Str(j["name"], "name");
  Reader r;
  if (j.contains("clips")) {
    const Json& clips = Array(j["clips"], "clips");
    for (size_t i = 0; i < clips.size(); ++i) r.Clip(clips[i], "clips[" + std::to_string(i) + "]");
  }
  if (!j.contains("layers")) {
    // The least form: one layer, a looping state per clip.
    std::vector<std::string> names;
    for (const auto& c : r.clips) names.push_back(c->name());
    auto controller = System::MakeRef<RuntimeAnimatorController>(name, names);
    // The constructor made new 1-second clips from the names; they are swapped for the ones read,
    // so embedded clips keep their content. States and clips line up by index. With no clips the
    // controller has no layer, and the loop never touches _layers[0].
    for (size_t i = 0; i < r.clips.size(); ++i) controller->_layers[0].states[i].clip = r.clips[i];
    controller->_clips = r.clips;
    if (j.contains("parameters")) Bad("parameters", "parameters need 'layers'");
    return controller;
  }
  // Must come before the layers, whose conditions and speed parameters are looked up among these.
  if (j.contains("parameters")) {
    const Json& params = Array(j["parameters"], "parameters");
    for (size_t i = 0; i < params.size(); ++i) r.Parameter(params[i], "parameters[" + std::to_string(i) + "]");
  }
  std::vector<AnimatorLayer> layers;
  const Json& list = Array(j["layers"], "layers");
  if (list.empty()) Bad("layers", "a controller needs at least one layer");
  for (size_t i = 0; i < list.size(); ++i) {
    layers.push_back(r.Layer(list[i], "layers[" + std::to_string(i) + "]"));
    // Compares the new layer with the earlier ones. Two layers that both leave out the name are
    // refused as well, since both become "Base Layer"; equal names would give their states equal
    // full paths.
    for (size_t k = 0; k + 1 < layers.size(); ++k)
      if (layers[k].name == layers.back().name) Bad("layers[" + std::to_string(i) + "].name", "a layer name is there twice");
  }
  return System::MakeRef<RuntimeAnimatorController>(name, std::move(layers), std::move(r.parameterList),
                                                    std::move(r.clips));
}

}  // namespace HalvaneEngine
