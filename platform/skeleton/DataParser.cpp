// The skeleton and atlas file readers: strict about types and references, tolerant of absent optional fields.
#include "platform/skeleton/DataParser.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/JsonFields.h"

namespace Ossivars {

using nlohmann::json;
using System::MakeRef;
using System::Ref;

namespace {

// Turns skeleton and atlas JSON into the runtime's descriptions, raising FormatException with the
// place of the fault in its message. The small readers at the top fetch one field, check its kind
// and range, and supply a default when it is absent; the larger ones build displays, animations
// and armatures from them. ReadArmature works in dependency order, bones, slots, skins, then
// animations, because later sections are checked against names gathered earlier. Skeleton lengths
// are multiplied by the caller's scale, while atlas regions are divided by it. The references that
// the readers pass around point into the parsed root, which must outlive them.
[[noreturn]] void Fail(const std::string& what) { throw System::FormatException("Skeleton data: " + what); }

const json* Member(const json& obj, const char* key) { return System::JsonField(obj, key); }

// The field's failure named as "<where>.<key> is ...".
auto FieldFault(const std::string& where, const char* key, const char* kind) {
  // Captures where by reference, so the handler must be used while the caller's string is alive,
  // as in the calls below, which pass it straight on. Raises a message such as: armature
  // "hero".frameRate is not a whole number.
  return [&where, key, kind](System::JsonFault fault) {
    Fail(where + "." + key + (fault == System::JsonFault::WrongKind ? std::string(" is not ") + kind : " is out of range"));
  };
}

float Float(const json& obj, const char* key, float fallback, const std::string& where) {
  return System::JsonFieldOr(obj, key, fallback, FieldFault(where, key, "a number"));
}

int32_t Int(const json& obj, const char* key, int32_t fallback, int32_t low, int32_t high, const std::string& where) {
  // Read as 64 bits so that a number too large for int32_t reaches the range test before it is
  // narrowed. The fallback goes through the same test, so it must lie between low and high.
  const int64_t i = System::JsonFieldOr<int64_t>(obj, key, fallback, FieldFault(where, key, "a whole number"));
  if (i < low || i > high) Fail(where + "." + key + " is out of range");
  return static_cast<int32_t>(i);
}

bool Bool(const json& obj, const char* key, bool fallback, const std::string& where) {
  return System::JsonFieldOr(obj, key, fallback, FieldFault(where, key, "true or false"));
}

std::string Text(const json& obj, const char* key, const std::string& where, bool required,
                 const std::string& fallback = {}) {
  const json* v = Member(obj, key);
  if (v == nullptr) {
    // Required tests presence alone; an empty text that is present gets through.
    if (required) Fail(where + " has no " + key);
    return fallback;
  }
  return System::JsonValueAs<std::string>(*v, FieldFault(where, key, "text"));
}

const json& Array(const json& obj, const char* key, const std::string& where) {
  // Lives for the whole program, so an absent list can be returned by reference and simply loops
  // zero times.
  static const json empty = json::array();
  const json* v = Member(obj, key);
  if (v == nullptr) return empty;
  if (!v->is_array()) Fail(where + "." + key + " is not a list");
  return *v;
}

const json& JsonObject(const json& v, const std::string& where) {
  if (!v.is_object()) Fail(where + " is not an object");
  return v;
}

// Angles are written in degrees, kept in radians.
void ReadTransform(const json& obj, ArmatureTransform& t, float scale, const std::string& where) {
  const json* v = Member(obj, "transform");
  // Without a transform the target keeps the values it was built with. With one, missing fields
  // become 0, or 1 for the scales.
  if (v == nullptr) return;
  const json& o = JsonObject(*v, where + ".transform");
  const std::string w = where + ".transform";
  // The file scale applies to positions alone; scaleX and scaleY are ratios and stay as written.
  t.x = Float(o, "x", 0, w) * scale;
  t.y = Float(o, "y", 0, w) * scale;
  t.rotation = ArmatureTransform::NormalizeRadian(Float(o, "rotation", 0, w) * ArmatureTransform::DEG_RAD);
  t.skew = ArmatureTransform::NormalizeRadian(Float(o, "skew", 0, w) * ArmatureTransform::DEG_RAD);
  t.scaleX = Float(o, "scaleX", 1, w);
  t.scaleY = Float(o, "scaleY", 1, w);
}

Ref<UserData> ReadUserData(const json& obj, const std::string& where) {
  const json* v = Member(obj, "userData");
  // Null marks a missing block, as distinct from a present one with empty lists.
  if (v == nullptr) return nullptr;
  const json& o = JsonObject(*v, where + ".userData");
  auto data = MakeRef<UserData>();
  const std::string w = where + ".userData";
  for (const auto& i : Array(o, "ints", w)) {
    // The kind is tested before get, which would otherwise throw the JSON library's own exception
    // in place of a FormatException.
    if (!i.is_number_integer()) Fail(w + ".ints holds a value that is not a whole number");
    const int64_t n = i.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) Fail(w + ".ints is out of range");
    data->ints.push_back(static_cast<int32_t>(n));
  }
  for (const auto& f : Array(o, "floats", w)) {
    if (!f.is_number() || !std::isfinite(f.get<double>())) Fail(w + ".floats holds a value that is not a number");
    data->floats.push_back(static_cast<float>(f.get<double>()));
  }
  for (const auto& s : Array(o, "strings", w)) {
    if (!s.is_string()) Fail(w + ".strings holds a value that is not text");
    data->strings.push_back(s.get<std::string>());
  }
  return data;
}

BlendMode ReadBlendMode(const json& obj, const std::string& where) {
  // The position in this list is cast to BlendMode, so the order must follow the enum: "darken" is
  // entry 3 and BlendMode::Darken is 3. A new mode needs its name here, its enum value and a
  // higher loop bound.
  static const char* const names[] = {"normal", "add", "alpha", "darken", "difference", "erase", "hardLight",
                                      "invert", "layer", "lighten", "multiply", "overlay", "screen", "subtract"};
  const std::string text = Text(obj, "blendMode", where, false, "normal");
  for (int i = 0; i < 14; ++i) {
    if (text == names[i]) return static_cast<BlendMode>(i);
  }
  // Fail doesn't return, so the function needs no value here.
  Fail(where + ".blendMode \"" + text + "\" is not a blend mode");
}

void ReadColor(const json& obj, float& a, float& r, float& g, float& b, const std::string& where) {
  const json& c = JsonObject(obj, where);
  // An absent channel is 1, so a colour that gives just "red": 0.5 leaves the other three
  // unchanged.
  a = Float(c, "alpha", 1, where);
  r = Float(c, "red", 1, where);
  g = Float(c, "green", 1, where);
  b = Float(c, "blue", 1, where);
}

Ref<DisplayData> ReadDisplay(const json& v, float scale, const std::string& where) {
  const json& o = JsonObject(v, where);
  const std::string type = Text(o, "type", where, false, "image");
  Ref<DisplayData> display;
  // The class is chosen before any field is read, because GetMesh later casts displays of type
  // Mesh to MeshDisplayData.
  if (type == "mesh") {
    display = MakeRef<MeshDisplayData>();
    display->type = DisplayType::Mesh;
  } else {
    display = MakeRef<DisplayData>();
    if (type == "image") display->type = DisplayType::Image;
    else if (type == "armature") display->type = DisplayType::Armature;
    else if (type == "boundingBox") display->type = DisplayType::BoundingBox;
    else Fail(where + ".type \"" + type + "\" is not a display type");
  }
  display->name = Text(o, "name", where, true);
  // An image or armature display named after its target can omit the path.
  display->path = Text(o, "path", where, false, display->name);
  ReadTransform(o, *display->transform, scale, where);
  if (display->type == DisplayType::BoundingBox) {
    auto box = MakeRef<BoundingBoxData>();
    const std::string shape = Text(o, "shape", where, false, "rectangle");
    if (shape == "rectangle") box->type = BoundingBoxType::Rectangle;
    else if (shape == "ellipse") box->type = BoundingBoxType::Ellipse;
    else if (shape == "polygon") box->type = BoundingBoxType::Polygon;
    else Fail(where + ".shape \"" + shape + "\" is not a bounding-box shape");
    box->width = Float(o, "width", 0, where) * scale;
    box->height = Float(o, "height", 0, where) * scale;
    if (box->width < 0 || box->height < 0) Fail(where + " has a negative size");
    const json& vertices = Array(o, "vertices", where);
    // Vertices are flat x, y pairs; an odd count would leave an x without its y.
    if (vertices.size() % 2 != 0) Fail(where + ".vertices holds an odd count of numbers");
    for (const auto& n : vertices) {
      if (!n.is_number() || !std::isfinite(n.get<double>())) Fail(where + ".vertices holds a value that is not a number");
      box->vertices.push_back(static_cast<float>(n.get<double>()) * scale);
    }
    // Six numbers make three points, the fewest for which ContainsPoint can report a point inside
    // a polygon.
    if (box->type == BoundingBoxType::Polygon && box->vertices.size() < 6) Fail(where + " needs three vertices or more");
    display->boundingBox = box;
  }
  return display;
}

// Caps an animation at 1,048,576 frames.
constexpr int32_t MaxFrames = 1 << 20;

// Expects the armature's frame rate, bones and slots to be filled in already: the rate sets the
// duration, and timelines and events are checked against the names.
Ref<AnimationData> ReadAnimation(const json& v, ArmatureData& armature, float scale, const std::string& where) {
  const json& o = JsonObject(v, where);
  auto anim = MakeRef<AnimationData>();
  anim->name = Text(o, "name", where, true);
  const std::string w = where + " \"" + anim->name + "\"";
  anim->frameCount = static_cast<uint32_t>(Int(o, "duration", 0, 0, MaxFrames, w));
  anim->playTimes = static_cast<uint32_t>(Int(o, "playTimes", 1, 0, std::numeric_limits<int32_t>::max(), w));
  anim->fadeInTime = Float(o, "fadeInTime", 0, w);
  // Seconds: 48 frames at a rate of 24 last 2.0. A rate of zero gives 0 rather than a division by
  // zero.
  anim->duration = armature.frameRate > 0 ? static_cast<float>(anim->frameCount) / static_cast<float>(armature.frameRate) : 0.0f;
  auto frameOf = [&](const json& f, const std::string& fw, int32_t previous) {
    // A key may sit on frameCount itself, one past the last frame counted from zero. Two keys may
    // share a frame, but a key without "frame" reads as 0 and so fails after any later one.
    const int32_t frame = Int(f, "frame", 0, 0, static_cast<int32_t>(anim->frameCount), fw);
    if (frame < previous) Fail(fw + ".frame goes backwards");
    return frame;
  };
  for (const auto& tl : Array(o, "bones", w)) {
    const json& t = JsonObject(tl, w + ".bones[]");
    const std::string bone = Text(t, "name", w + ".bones[]", true);
    const std::string tw = w + " bone \"" + bone + "\"";
    if (!armature.bones.count(bone)) Fail(tw + " names no bone of the armature");
    std::vector<BoneFrame> frames;
    // Order is checked within one timeline, so the count starts again for the next bone.
    int32_t previous = 0;
    for (const auto& fv : Array(t, "frames", tw)) {
      const json& f = JsonObject(fv, tw + ".frames[]");
      BoneFrame k;
      k.frame = previous = frameOf(f, tw + ".frames[]", previous);
      k.x = Float(f, "x", 0, tw) * scale;
      k.y = Float(f, "y", 0, tw) * scale;
      // Not passed through NormalizeRadian, unlike the rest pose in ReadTransform, so the value is
      // the plain conversion of the written angle.
      k.rotation = Float(f, "rotation", 0, tw) * ArmatureTransform::DEG_RAD;
      k.skew = Float(f, "skew", 0, tw) * ArmatureTransform::DEG_RAD;
      k.scaleX = Float(f, "scaleX", 1, tw);
      k.scaleY = Float(f, "scaleY", 1, tw);
      k.tween = Bool(f, "tween", true, tw);
      frames.push_back(k);
    }
    // A bone without keys gets no entry. If a bone is listed again with keys, its later timeline
    // replaces the earlier one.
    if (!frames.empty()) anim->boneTimelines[bone] = std::move(frames);
  }
  for (const auto& tl : Array(o, "slots", w)) {
    const json& t = JsonObject(tl, w + ".slots[]");
    const std::string slot = Text(t, "name", w + ".slots[]", true);
    const std::string tw = w + " slot \"" + slot + "\"";
    if (!armature.slots.count(slot)) Fail(tw + " names no slot of the armature");
    std::vector<SlotFrame> frames;
    int32_t previous = 0;
    for (const auto& fv : Array(t, "frames", tw)) {
      const json& f = JsonObject(fv, tw + ".frames[]");
      SlotFrame k;
      k.frame = previous = frameOf(f, tw + ".frames[]", previous);
      k.displayIndex = Int(f, "displayIndex", 0, -1, 1 << 16, tw);
      if (const json* c = Member(f, "color")) {
        // Tells a key that sets the colour to all ones from a key that gives no colour, since the
        // multipliers are equal in both cases.
        k.hasColor = true;
        ReadColor(*c, k.alphaMultiplier, k.redMultiplier, k.greenMultiplier, k.blueMultiplier, tw + ".color");
      }
      frames.push_back(k);
    }
    if (!frames.empty()) anim->slotTimelines[slot] = std::move(frames);
  }
  int32_t previous = 0;
  for (const auto& ev : Array(o, "events", w)) {
    const json& e = JsonObject(ev, w + ".events[]");
    const std::string ew = w + ".events[]";
    const int32_t frame = previous = frameOf(e, ew, previous);
    auto action = MakeRef<ActionData>();
    const std::string type = Text(e, "type", ew, false, "frame");
    // Events are frame or sound actions; ActionType::Play cannot be written in the file.
    if (type == "frame") action->type = ActionType::Frame;
    else if (type == "sound") action->type = ActionType::Sound;
    else Fail(ew + ".type \"" + type + "\" is not an event type");
    action->name = Text(e, "name", ew, true);
    if (const json* b = Member(e, "bone")) {
      // The count comes before the lookup with [] below, which would add an empty entry to the
      // armature's map for an unknown name.
      if (!b->is_string() || !armature.bones.count(b->get<std::string>())) Fail(ew + ".bone names no bone of the armature");
      action->bone = armature.bones[b->get<std::string>()];
    }
    if (const json* s = Member(e, "slot")) {
      if (!s->is_string() || !armature.slots.count(s->get<std::string>())) Fail(ew + ".slot names no slot of the armature");
      action->slot = armature.slots[s->get<std::string>()];
    }
    action->data = ReadUserData(e, ew);
    // Events on the same frame share one ActionFrame: frames 3, 3, 7 give two entries, holding two
    // actions and one. Comparing with the last entry is enough because frameOf rejects a step
    // backwards.
    if (anim->actionFrames.empty() || anim->actionFrames.back().frame != frame) anim->actionFrames.push_back({frame, {}});
    anim->actionFrames.back().actions.push_back(action);
  }
  return anim;
}

Ref<ArmatureData> ReadArmature(const json& v, uint32_t fileRate, float scale, const std::string& where) {
  const json& o = JsonObject(v, where);
  auto armature = MakeRef<ArmatureData>();
  armature->name = Text(o, "name", where, true);
  // From here on, messages name the armature instead of its place in the file.
  const std::string w = "armature \"" + *armature->name + "\"";
  const std::string type = Text(o, "type", w, false, "armature");
  if (type == "armature") armature->type = ArmatureType::Armature;
  else if (type == "movieClip") armature->type = ArmatureType::MovieClip;
  else if (type == "stage") armature->type = ArmatureType::Stage;
  else Fail(w + ".type \"" + type + "\" is not an armature type");
  // The file's rate serves when the armature has none of its own.
  armature->frameRate = static_cast<uint32_t>(Int(o, "frameRate", static_cast<int32_t>(fileRate), 1, 1000, w));
  armature->scale = scale;
  if (const json* box = Member(o, "aabb")) {
    const json& b = JsonObject(*box, w + ".aabb");
    armature->aabb->x = Float(b, "x", 0, w + ".aabb") * scale;
    armature->aabb->y = Float(b, "y", 0, w + ".aabb") * scale;
    armature->aabb->width = Float(b, "width", 0, w + ".aabb") * scale;
    armature->aabb->height = Float(b, "height", 0, w + ".aabb") * scale;
  }
  armature->userData = ReadUserData(o, w);
  // Bones may name parents that come later in the file; links are made once all are known.
  std::vector<std::pair<Ref<BoneData>, std::string>> parents;
  for (const auto& bv : Array(o, "bones", w)) {
    const json& b = JsonObject(bv, w + ".bones[]");
    auto bone = MakeRef<BoneData>();
    bone->name = Text(b, "name", w + ".bones[]", true);
    const std::string bw = w + " bone \"" + *bone->name + "\"";
    // AddBone would drop the second bone without a word, so the repeat must be caught before it.
    if (armature->bones.count(*bone->name)) Fail(bw + " is named twice");
    bone->length = Float(b, "length", 0, bw) * scale;
    // The inherit flags default to true in the file, although a new BoneData starts with them
    // false.
    bone->inheritTranslation = Bool(b, "inheritTranslation", true, bw);
    bone->inheritRotation = Bool(b, "inheritRotation", true, bw);
    bone->inheritScale = Bool(b, "inheritScale", true, bw);
    bone->inheritReflection = Bool(b, "inheritReflection", true, bw);
    ReadTransform(b, *bone->transform, scale, bw);
    bone->userData = ReadUserData(b, bw);
    const std::string parent = Text(b, "parent", bw, false);
    // An absent or empty parent makes a root bone. Other names wait in the list until all bones
    // exist.
    if (!parent.empty()) parents.emplace_back(bone, parent);
    armature->AddBone(bone.get());
  }
  for (auto& [bone, parent] : parents) {
    auto it = armature->bones.find(parent);
    if (it == armature->bones.end()) Fail(w + " bone \"" + *bone->name + "\" has an unknown parent \"" + parent + "\"");
    // Walking up from the parent must not come back to the bone.
    std::set<BoneData*> seen{bone.get()};
    // Links made earlier hold no cycle, so the walk ends at a root or meets this bone again. With
    // A under B and B under A, linking A succeeds; for B the walk goes from A to B, which is
    // already in the set, and fails. A bone that names itself fails at the first step.
    for (BoneData* p = it->second.get(); p != nullptr; p = p->parent.get()) {
      if (!seen.insert(p).second) Fail(w + " bone \"" + *bone->name + "\" is its own ancestor");
    }
    bone->parent = it->second;
  }
  // Must follow the linking, since the sort reads the parent pointers.
  armature->SortBones();
  int32_t order = 0;
  for (const auto& sv : Array(o, "slots", w)) {
    const json& s = JsonObject(sv, w + ".slots[]");
    auto slot = MakeRef<SlotData>();
    slot->name = Text(s, "name", w + ".slots[]", true);
    const std::string sw = w + " slot \"" + *slot->name + "\"";
    if (armature->slots.count(*slot->name)) Fail(sw + " is named twice");
    const std::string bone = Text(s, "bone", sw, true);
    auto it = armature->bones.find(bone);
    if (it == armature->bones.end()) Fail(sw + " names an unknown bone \"" + bone + "\"");
    slot->parent = it->second;
    slot->displayIndex = Int(s, "displayIndex", 0, -1, 1 << 16, sw);
    // Without a zOrder a slot takes its position in the file, so the third slot gets 2. The
    // counter also advances past slots that set their own.
    slot->zOrder = Int(s, "zOrder", order, -(1 << 20), 1 << 20, sw);
    slot->blendMode = ReadBlendMode(s, sw);
    // A colour of its own, because the fields are written below; the shared default would carry
    // the change to other slots.
    slot->color = SlotData::CreateColor();
    if (const json* c = Member(s, "color")) {
      ReadColor(*c, slot->color->alphaMultiplier, slot->color->redMultiplier, slot->color->greenMultiplier,
                slot->color->blueMultiplier, sw + ".color");
    }
    slot->userData = ReadUserData(s, sw);
    armature->AddSlot(slot.get());
    ++order;
  }
  for (const auto& kv : Array(o, "skins", w)) {
    const json& k = JsonObject(kv, w + ".skins[]");
    auto skin = MakeRef<SkinData>();
    skin->name = Text(k, "name", w + ".skins[]", false, "default");
    const std::string kw = w + " skin \"" + skin->name + "\"";
    for (const auto& sv : Array(k, "slots", kw)) {
      const json& s = JsonObject(sv, kw + ".slots[]");
      const std::string slot = Text(s, "name", kw + ".slots[]", true);
      if (!armature->slots.count(slot)) Fail(kw + " names an unknown slot \"" + slot + "\"");
      // Creates the slot's entry even when no displays follow, so GetDisplays then gives an empty
      // list rather than null. A slot listed twice in one skin has its displays appended.
      auto& list = skin->displays[slot];
      for (const auto& dv : Array(s, "displays", kw)) list.push_back(ReadDisplay(dv, scale, kw + " slot \"" + slot + "\""));
    }
    armature->AddSkin(skin.get());
  }
  for (const auto& av : Array(o, "animations", w)) {
    Ref<AnimationData> anim = ReadAnimation(av, *armature, scale, w + " animation");
    // AddAnimation would replace the earlier one, so the name is tested first.
    if (armature->animations.count(anim->name)) Fail(w + " animation \"" + anim->name + "\" is named twice");
    armature->AddAnimation(anim.get());
  }
  const std::string defaultAnimation = Text(o, "defaultAnimation", w, false);
  if (!defaultAnimation.empty()) {
    // Overrides the first animation, which AddAnimation had already made the default. An unknown
    // name leaves null here and raises, so the half-built armature never reaches the caller.
    armature->defaultAnimation = armature->GetAnimation(defaultAnimation);
    if (!armature->defaultAnimation) Fail(w + ".defaultAnimation names no animation");
  }
  return armature;
}

json ParseJson(std::string_view text, const char* what) {
  // The depth check works on the raw text, before the parser builds anything from it.
  System::CheckJsonDepth(text, what);
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Turns the library's exception into the one callers expect from a malformed file, keeping its
    // description.
    throw System::FormatException(std::string(what) + ": not JSON (" + e.what() + ")");
  }
}

}  // namespace

Ref<SkeletonFileData> DataParser::ParseSkeletonData(std::string_view text, float scale) {
  // The finite test is needed beside the comparison, since NaN <= 0 is false and would get
  // through.
  if (!std::isfinite(scale) || scale <= 0.0f) throw System::ArgumentException("The scale must be a positive number.", "scale");
  const json root = ParseJson(text, "Skeleton data");
  const json& o = JsonObject(root, "the file");
  // Stops an atlas or unrelated JSON before its fields are read as a skeleton.
  if (Text(o, "format", "the file", true) != "ossivars-skeleton") Fail("the file is not a skeleton file");
  auto file = MakeRef<SkeletonFileData>();
  file->name = Text(o, "name", "the file", true);
  file->version = Text(o, "version", "the file", false, "1.0");
  file->frameRate = static_cast<uint32_t>(Int(o, "frameRate", 24, 1, 1000, "the file"));
  for (const auto& av : Array(o, "armatures", "the file")) {
    Ref<ArmatureData> armature = ReadArmature(av, file->frameRate, scale, "the file.armatures[]");
    // AddArmature replaces an armature of the same name, so duplicates are refused before the
    // call.
    if (file->armatures.count(*armature->name)) Fail("armature \"" + *armature->name + "\" is named twice");
    file->AddArmature(armature.get());
  }
  if (file->armatureNames.empty()) Fail("the file holds no armature");
  return file;
}

void DataParser::ParseTextureAtlasData(std::string_view text, TextureAtlasData& into, float scale) {
  if (!std::isfinite(scale) || scale <= 0.0f) throw System::ArgumentException("The scale must be a positive number.", "scale");
  const json root = ParseJson(text, "Atlas data");
  // Gives direct faults the atlas prefix; the shared readers go through Fail, which writes the
  // skeleton one.
  auto fail = [](const std::string& what) { throw System::FormatException("Atlas data: " + what); };
  try {
    const json& o = JsonObject(root, "the atlas");
    if (Text(o, "format", "the atlas", true) != "ossivars-atlas") fail("the file is not an atlas file");
    const std::string name = Text(o, "name", "the atlas", true);
    const std::string image = Text(o, "imagePath", "the atlas", true);
    const int32_t width = Int(o, "width", 0, 0, 1 << 16, "the atlas");
    const int32_t height = Int(o, "height", 0, 0, 1 << 16, "the atlas");
    // Regions collect in a local map so that a fault halfway through leaves the caller's atlas as
    // it was.
    std::map<std::string, Ref<TextureData>> textures;
    for (const auto& rv : Array(o, "regions", "the atlas")) {
      const json& r = JsonObject(rv, "the atlas.regions[]");
      auto tex = MakeRef<TextureData>();
      tex->name = Text(r, "name", "the atlas.regions[]", true);
      const std::string rw = "region \"" + tex->name + "\"";
      if (textures.count(tex->name)) fail(rw + " is named twice");
      const int32_t x = Int(r, "x", 0, 0, 1 << 16, rw), y = Int(r, "y", 0, 0, 1 << 16, rw);
      const int32_t w = Int(r, "width", 0, 0, 1 << 16, rw), h = Int(r, "height", 0, 0, 1 << 16, rw);
      // A width or height of 0, also the default, switches off the test in that direction. In an
      // image 128 wide, a region at x = 60 with width 100 ends at 160 and fails. The ranges above
      // keep the sums at or below 131,072, well within int32_t.
      if ((width > 0 && x + w > width) || (height > 0 && y + h > height)) fail(rw + " lies outside the image");
      tex->rotated = Bool(r, "rotated", false, rw);
      // Division takes pixels to unscaled units: at scale 2, a region 64 pixels wide is stored as
      // 32.
      tex->region->x = static_cast<float>(x) / scale;
      tex->region->y = static_cast<float>(y) / scale;
      tex->region->width = static_cast<float>(w) / scale;
      tex->region->height = static_cast<float>(h) / scale;
      // A plain pointer back to the caller's atlas, which the region doesn't keep alive.
      tex->parent = &into;
      textures[tex->name] = tex;
    }
    // The checks are finished at this point, so the results can replace the old contents,
    // including the old texture map.
    into.name = name;
    into.imagePath = image;
    into.width = static_cast<uint32_t>(width);
    into.height = static_cast<uint32_t>(height);
    into.scale = scale;
    into.textures = std::move(textures);
  } catch (const System::FormatException& e) {
    const std::string message = e.Message();
    // Messages from the shared readers start with the 15 characters of "Skeleton data: ", which
    // are swapped for the atlas prefix. Those from the local fail already carry it and are thrown
    // on unchanged.
    if (message.rfind("Skeleton data: ", 0) == 0) throw System::FormatException("Atlas data: " + message.substr(15));
    throw;
  }
}

}  // namespace Ossivars
