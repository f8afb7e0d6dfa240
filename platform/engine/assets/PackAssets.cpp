// Reading the typed assets of asset packs: PNG textures and sprites, sprite atlases, shader descriptions,
// materials, audio clips, animator controllers, object templates and the kinds registered from outside.
//
// The kinds come from every sub-folder of the engine, so the makers live above them all; the engine's own asset
// loading calls them through PackAssets.h.
#include "platform/engine/PackAssets.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/system/AsciiText.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"

namespace HalvaneEngine::PackAssets {
namespace {

// Turns the raw contents of an asset pack entry into a typed engine object, with the kind chosen
// by the entry's extension. KindOf maps a path to a kind, and Make hands the contents to the maker
// for that kind. Atlases, materials and registered makers reach other entries through the entryAt
// lookup, so one asset can pull in another while it is being built. Makers from outside sit in one
// mutex-guarded table shared by the whole process, and must be registered before KindOf is asked
// about their extension. Malformed atlas and material descriptions end in a FormatException.
std::string LowerExtension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension, while
  // "a.b/C.PNG" gives ".png" with its dot.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return System::AsciiToLower(path.substr(dot));
}

std::vector<float> Numbers(const nlohmann::json& j, const char* key, size_t count, const std::string& sprite) {
  // at() throws the JSON library's own exception for a missing key, so callers check that the key
  // is there first.
  const nlohmann::json& v = j.at(key);
  if (!v.is_array() || v.size() != count)
    throw System::FormatException("'" + std::string(key) + "' of the sprite '" + sprite + "' must be " +
                                  std::to_string(count) + " numbers");
  std::vector<float> out;
  for (const auto& n : v) {
    if (!n.is_number())
      throw System::FormatException("'" + std::string(key) + "' of the sprite '" + sprite + "' must be numbers");
    out.push_back(n.get<float>());
  }
  return out;
}

// A path a description gives: relative to the description's folder first, then to the root.
System::Ref<EngineObject> Resolve(std::string_view path, const std::string& target, const EntryLookup& entryAt) {
  size_t slash = path.rfind('/');
  System::Ref<EngineObject> found;
  // The folder part keeps its slash: "ui/main.spriteatlas" naming "hero.png" tries "ui/hero.png",
  // then "hero.png". A path without a slash goes straight to the root lookup.
  if (slash != std::string_view::npos) found = entryAt(std::string(path.substr(0, slash + 1)) + target);
  if (!found) found = entryAt(target);
  return found;
}

System::Ref<Texture2D> ResolveTexture(std::string_view path, const std::string& target, const EntryLookup& entryAt) {
  System::Ref<EngineObject> found = Resolve(path, target, entryAt);
  // The cast gives null both for a missing entry and for one that is not a texture, so callers
  // need a single check.
  return System::Ref<Texture2D>(dynamic_cast<Texture2D*>(found.get()));
}

// The mutex guards the map, whose keys are compared with what LowerExtension returns: lower case,
// with the leading dot.
struct Registry {
  std::mutex mutex;
  std::map<std::string, Maker> makers;
};

Registry& Registered() {
  static Registry* registry = new Registry();  // used by loads that may run during static destruction
  return *registry;
}

Maker FindMaker(const std::string& extension) {
  Registry& r = Registered();
  std::lock_guard lock(r.mutex);
  auto it = r.makers.find(extension);
  // Returns a copy, or an empty Maker when there is none. The lock is gone by the time the maker
  // runs, so a maker may itself register or look up kinds without deadlocking.
  return it == r.makers.end() ? Maker() : it->second;
}

// The object form of a scene file, built into the template scene: never searched, never called; clones are.
// The object keeps the name its description gives.
Made MakeTemplate(std::string_view path, const std::string& contents) {
  SceneObjectDescription description = SceneFile::ParseTemplate(contents, std::string(path));
  return Made{World::Get().BuildTemplate(description), {}};
}

Made MakeTexture(const std::string& name, const std::string& contents) {
  System::Ref<Texture2D> texture(new Texture2D(1, 1, TextureFormat::RGBA32, false));
  texture->LoadImage(std::vector<uint8_t>(contents.begin(), contents.end()));
  texture->set_name(name);
  // Made only after LoadImage, because the rect that spans the whole picture is read from the
  // texture's width and height.
  System::Ref<Sprite> sprite =
      Sprite::Create(texture.get(), Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                     Vector2(0.5f, 0.5f));
  sprite->set_name(name);
  return Made{texture, {sprite}};
}

// A description's JSON object; a FormatException says what was wrong, naming the kind of description.
nlohmann::json ParseDescription(const std::string& contents, const char* kind) {
  // Nesting is checked on the raw text, before the parser builds anything from it.
  System::CheckJsonDepth(contents, "The description");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(contents);
  } catch (const nlohmann::json::exception& e) {
    // The parser's exception is rethrown as a FormatException, so callers meet one type for every
    // bad description.
    throw System::FormatException(std::string("not JSON: ") + e.what());
  }
  // An array or a bare number is valid JSON too, but the callers look values up by key.
  if (!j.is_object()) throw System::FormatException(std::string("a ") + kind + " description is a JSON object");
  return j;
}

Made MakeAtlas(std::string_view path, const std::string& name, const std::string& contents,
               const EntryLookup& entryAt) {
  nlohmann::json j = ParseDescription(contents, "sprite atlas");
  // contains() comes first because j is not const, and indexing a missing key would insert a null
  // into it.
  if (!j.contains("texture") || !j["texture"].is_string())
    throw System::FormatException("'texture' must name a PNG entry of the pack");
  std::string texturePath = j["texture"].get<std::string>();
  System::Ref<Texture2D> texture = ResolveTexture(path, texturePath, entryAt);
  if (!texture) throw System::FormatException("there is no PNG texture '" + texturePath + "'");
  // One scale for all sprites of the atlas, used when the description gives none.
  float ppu = 100.0f;
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number()) throw System::FormatException("'pixelsPerUnit' must be a number");
    ppu = j["pixelsPerUnit"].get<float>();
  }
  System::Ref<Sprakel::SpriteAtlas> atlas(new Sprakel::SpriteAtlas());
  atlas->set_name(name);
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) throw System::FormatException("'tag' must be a string");
    atlas->set_tag(j["tag"].get<std::string>());
  } else {
    // An atlas without a tag is tagged with its own name.
    atlas->set_tag(name);
  }
  // A missing 'sprites' counts as an empty array and gives an atlas with no sprites; a value of
  // another type is refused below.
  const nlohmann::json sprites = j.value("sprites", nlohmann::json::array());
  if (!sprites.is_array()) throw System::FormatException("'sprites' must be an array");
  Made made{atlas, {}};
  for (const auto& s : sprites) {
    // The order of tests matters: s is const, so indexing it is only valid once it is known to be
    // an object that has the key. One bad sprite fails the whole atlas.
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("rect"))
      throw System::FormatException("each sprite needs a string 'name' and a 'rect'");
    std::string spriteName = s["name"].get<std::string>();
    std::vector<float> r = Numbers(s, "rect", 4, spriteName);
    Vector2 pivot(0.5f, 0.5f);
    if (s.contains("pivot")) {
      std::vector<float> p = Numbers(s, "pivot", 2, spriteName);
      pivot = Vector2(p[0], p[1]);
    }
    Vector4 border;
    if (s.contains("border")) {
      std::vector<float> b = Numbers(s, "border", 4, spriteName);
      border = Vector4(b[0], b[1], b[2], b[3]);
    }
    System::Ref<Sprite> sprite = Sprite::Create(texture.get(), Rect(r[0], r[1], r[2], r[3]), pivot, ppu, 0,
                                                SpriteMeshType::Tight, border, true);
    sprite->set_name(spriteName);
    atlas->Add(sprite);
    // Each sprite goes both into the atlas and into the sub-assets, which keep the order of the
    // description.
    made.subAssets.push_back(sprite);
  }
  return made;
}

}  // namespace

// {"shader": name, "color": [r, g, b, a], "texture": PNG entry}; the shader is found by name, "Standard" when
// none is given.
Made MakeMaterial(std::string_view path, const std::string& name, const std::string& contents,
                  const EntryLookup& entryAt) {
  nlohmann::json j = ParseDescription(contents, "material");
  std::string shaderName = "Standard";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) throw System::FormatException("'shader' must be a shader name");
    shaderName = j["shader"].get<std::string>();
  }
  System::Ref<Shader> shader = Shader::Find(shaderName);
  // An unknown name is an error, with no fall back to "Standard"; that name is only used when the
  // key is absent.
  if (!shader) throw System::FormatException("no shader is named '" + shaderName + "'");
  System::Ref<Material> material(new Material(shader.get()));
  material->set_name(name);
  if (j.contains("color")) {
    const nlohmann::json& c = j["color"];
    // Count and types are checked before any value is read, so the color is set whole or not at
    // all.
    if (!c.is_array() || c.size() != 4) throw System::FormatException("'color' must be four numbers");
    for (const auto& v : c)
      if (!v.is_number()) throw System::FormatException("'color' must be four numbers");
    material->set_color(Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()));
  }
  if (j.contains("texture")) {
    if (!j["texture"].is_string()) throw System::FormatException("'texture' must name a PNG entry of the pack");
    std::string texturePath = j["texture"].get<std::string>();
    System::Ref<Texture2D> texture = ResolveTexture(path, texturePath, entryAt);
    if (!texture) throw System::FormatException("there is no PNG texture '" + texturePath + "'");
    material->set_mainTexture(texture);
  }
  return Made{material, {}};
}

// "hero.controller" (the entry name of hero.controller.json) names the asset "hero".
static std::string StripSuffix(const std::string& name, std::string_view suffix) {
  // The size test keeps a name that is nothing but the suffix from becoming empty. Case is
  // ignored: "hero.CONTROLLER" also gives "hero".
  if (name.size() > suffix.size() && LowerExtension(name) == suffix) return name.substr(0, name.size() - suffix.size());
  return name;
}

Kind KindOf(std::string_view path) {
  std::string ext = LowerExtension(path);
  if (ext == ".png") return Kind::Texture;
  if (ext == ".spriteatlas") return Kind::Atlas;
  if (ext == ".shader") return Kind::Shader;
  if (ext == ".mat") return Kind::Material;
  if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") return Kind::AudioClip;
  if (ext == ".controller") return Kind::Controller;
  if (ext == ".object") return Kind::Template;
  // Asked after the built-in extensions, so a maker registered for ".png" is never chosen. It
  // comes before the ".json" case, so one registered for ".json" takes "hero.anim.json" as well.
  if (!ext.empty() && FindMaker(ext)) return Kind::Registered;
  if (ext == ".json") {
    // Drops the 5 characters of ".json" and looks at the extension beneath: "hero.anim.json"
    // leaves ".anim" and is a clip, while "data.json" leaves nothing and is text.
    std::string lower = LowerExtension(path.substr(0, path.size() - 5));
    if (lower == ".controller") return Kind::Controller;
    if (lower == ".anim") return Kind::Clip;
  }
  return Kind::Text;
}

const System::Type* TextureType() { return System::TypeOf<Texture2D>(); }

void RegisterKind(const std::string& extension, Maker maker) {
  Registry& r = Registered();
  std::lock_guard lock(r.mutex);
  // A second registration for an extension replaces the first. The key is stored as given, so it
  // has to be lower case with its dot to be found.
  r.makers[extension] = std::move(maker);
}

Made Make(Kind kind, std::string_view path, const std::string& name, const std::string& contents,
          const EntryLookup& entryAt) {
  switch (kind) {
    case Kind::Texture: return MakeTexture(name, contents);
    case Kind::Atlas: return MakeAtlas(path, name, contents, entryAt);
    // The entry's path and name are not used here; the shader is built from the contents alone.
    case Kind::Shader: return Made{Shader::Register(ShaderDescription::FromJson(contents)), {}};
    case Kind::Material: return MakeMaterial(path, name, contents, entryAt);
    case Kind::AudioClip: {
      // Only WAV is read; other sound files stand as clips of no length.
      if (LowerExtension(path) == ".wav") return Made{AudioClip::FromWav(name, contents), {}};
      return Made{System::Ref<EngineObject>(new AudioClip(name, 0.0f)), {}};
    }
    case Kind::Controller: return Made{RuntimeAnimatorController::FromJson(StripSuffix(name, ".controller"), contents), {}};
    case Kind::Clip: return Made{AnimationClip::FromJson(StripSuffix(name, ".anim"), contents), {}};
    case Kind::Template: return MakeTemplate(path, contents);
    case Kind::Registered: {
      // Looked up again because the kind does not say which maker it stands for; it is empty if
      // the caller passes Registered for an extension nobody registered.
      Maker maker = FindMaker(LowerExtension(path));
      if (!maker) throw System::ArgumentException("No kind is registered for the entry '" + std::string(path) + "'.", "kind");
      // The lambda holds path and entryAt by reference, so a maker may call it only while it runs
      // and must not keep it. Targets resolve like those of atlases and materials, folder first.
      return maker(name, contents, [&](std::string_view target) { return Resolve(path, std::string(target), entryAt); });
    }
    case Kind::Text:
    default: throw System::ArgumentException("A text entry is no typed asset.", "kind");
  }
}

}  // namespace HalvaneEngine::PackAssets
