// The typed assets of asset packs and packaged resources (docs/formats.md): a PNG is a texture with a
// whole-texture sprite beside it, a sprite atlas description names rects of a PNG, a shader description registers
// its shader, an object template is a scene object of the scene files' object form; libraries above the engine
// add kinds of their own by extension. Declared with the engine's own loading; defined in assets/PackAssets.cpp,
// the one sub-folder that sees every kind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine::PackAssets {

enum class Kind { Text, Texture, Atlas, Shader, Material, AudioClip, Controller, Clip, Template, Registered };

// By the entry's last extension, ignoring case: .png, .spriteatlas, .shader, .mat, .wav/.ogg/.mp3, .controller,
// .object, or one that RegisterKind added; by the last two: .controller.json, .anim.json; anything else is text.
Kind KindOf(std::string_view path);

struct Made {
  System::Ref<EngineObject> main;
  std::vector<System::Ref<EngineObject>> subAssets;
};

// Another entry of the same pack (or packaged resource) by its path, relative to the pack's root: its text asset
// for a text entry, its texture for a PNG, null for anything else. Typed descriptions refer to these two kinds
// only, so no description can lead back to itself.
using EntryLookup = std::function<System::Ref<EngineObject>(std::string_view path)>;
using TextureLookup = EntryLookup;

// A kind added from outside: makes the asset of an entry, throwing FormatException with the reason for data it
// cannot read. `entryAt` resolves a path relative to the entry's folder first, then to the root.
using Maker = std::function<Made(const std::string& name, const std::string& contents, const EntryLookup& entryAt)>;
// Adds (or replaces) the kind of an extension (".skeletonasset", with its dot, lower case). Thread-safe.
void RegisterKind(const std::string& extension, Maker maker);

// The type of a PNG entry's main asset (the texture), for lookups that ask for one by type.
const System::Type* TextureType();

// Makes the asset of a typed entry named `name`; throws ArgumentException or FormatException for data that it
// cannot read, with the reason.
Made Make(Kind kind, std::string_view path, const std::string& name, const std::string& contents,
          const EntryLookup& entryAt);

}  // namespace HalvaneEngine::PackAssets
