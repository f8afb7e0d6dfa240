// The engine's packaged resources: assets loaded by name from the package's Resources folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// A resource's name is its file's path below <Application::dataPath()>/Resources, '/'-separated, with the last
// extension removed: ch.txt -> "ch", data/channel.csv -> "data/channel", js/init.js.bytes -> "js/init.js".
// Hidden files (a name starting with '.') are not resources. Two files that give one name make loading that
// name fail with IOException naming both; other names load as usual.
//
// The folder is indexed on first use and again whenever the package folder changes (or on Refresh). A loaded
// asset is kept and handed out again until it is unloaded. Thread-safe.
//
// Files are text assets, except the typed kinds of asset packs (docs/formats.md: .png, .spriteatlas, .shader,
// .mat, audio files, .controller, .object templates and the kinds registered with PackAssets), which load as their
// asset and its sub-assets; a load of another type finds nothing (null), as a load of a name of the wrong type does
// in the engine. A typed file that cannot be read logs an error and loads as null. The textures and texts a
// description names are other resources, by their names (relative to the description's folder first). Object
// templates are scene objects: load them on the main thread, as every scene object is made.
class Resources {
public:
  // Null when there is no such resource.
  static System::Ref<TextAsset> LoadTextAsset(std::string_view path);
  // The asset at the path when it is of the type (or derives from it); null otherwise. A null type means any.
  static System::Ref<EngineObject> Load(std::string_view path, const System::Type* type = nullptr);
  template <class T>
    requires std::is_base_of_v<EngineObject, T>
  static System::Ref<T> Load(std::string_view path) {
    return System::StaticRefCast<T>(Load(path, System::TypeOf<T>()));
  }

  // Forgets a loaded asset; the next load reads its file again. Null or an asset that did not come from here:
  // nothing.
  static void UnloadAsset(EngineObject* asset);
  // Forgets every loaded asset nothing else holds. The operation is done when it returns.
  static System::Ref<AsyncOperation> UnloadUnusedAssets();

  // Every resource name, sorted; the file path of one (nullopt when there is none, or more than one).
  static std::vector<std::string> Names();
  static std::optional<std::string> FilePath(std::string_view name);
  // The name a file at this path below Resources/ gives ("js/init.js.bytes" -> "js/init.js").
  static std::string NameOf(std::string_view relativePath);

  // Indexes the folder again and forgets loaded assets (tests that change the package's files).
  static void Refresh();
};

}  // namespace HalvaneEngine
