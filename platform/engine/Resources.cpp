// The packaged-resource index, the cache of loaded text assets and the typed files.
#include "platform/engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PackAssets.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

namespace fs = std::filesystem;
using System::Ref;

namespace {

struct Index {
  std::string root;  // the Resources folder the index was built from; empty before the first use
  bool built = false;
  std::map<std::string, std::vector<std::string>> files;  // name -> file paths (more than one: a clash)
  std::map<std::string, Ref<TextAsset>> loaded;
  std::map<std::string, PackAssets::Made> typed;  // file path -> its asset and sub-assets
};

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

Index& State() {
  static Index* index = new Index();  // loaded assets may outlive other statics at exit
  return *index;
}

// Builds the index when the package folder changed since the last build. The lock must be held.
Index& Current() {
  Index& index = State();
  std::string dataPath = Application::dataPath();
  // No package folder yet: no resources (rather than a Resources folder relative to wherever we run).
  std::string root = dataPath.empty() ? std::string() : (fs::path(dataPath) / "Resources").string();
  if (index.built && index.root == root) return index;
  index.root = root;
  index.built = true;
  index.files.clear();
  index.loaded.clear();
  // A typed asset read before the rebuild may come from a file that has changed or gone since.
  index.typed.clear();
  std::error_code error;
  if (root.empty() || !fs::is_directory(root, error)) return index;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    if (path.filename().string().starts_with('.')) {
      if (it->is_directory(error)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(error)) continue;
    std::string relative = fs::relative(path, root, error).generic_string();
    if (error) continue;
    index.files[Resources::NameOf(relative)].push_back(path.string());
  }
  for (auto& [name, paths] : index.files) std::sort(paths.begin(), paths.end());
  return index;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw System::IOException("Cannot read resource file " + path);
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) throw System::IOException("Cannot read resource file " + path);
  return contents.str();
}

// Completed after construction: Complete takes a reference to the operation, which must be owned by then.
class DoneOperation : public AsyncOperation {
public:
  static Ref<AsyncOperation> Make() {
    auto operation = System::MakeRef<DoneOperation>();
    operation->Complete();
    return operation;
  }
};

}  // namespace

std::string Resources::NameOf(std::string_view relativePath) {
  std::string path(relativePath);
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  if (dot != std::string::npos && dot > fileStart) path.erase(dot);
  return path;
}

Ref<TextAsset> Resources::LoadTextAsset(std::string_view path) {
  std::string name(path);
  std::string file;
  {
    std::lock_guard lock(Lock());
    Index& index = Current();
    auto cached = index.loaded.find(name);
    if (cached != index.loaded.end()) {
      if (!cached->second->IsDestroyed()) return cached->second;
      index.loaded.erase(cached);  // destroyed by someone: load a fresh one
    }
    auto it = index.files.find(name);
    if (it == index.files.end()) return nullptr;
    if (it->second.size() > 1) {
      std::string list;
      for (const auto& p : it->second) list += (list.empty() ? "" : ", ") + p;
      throw System::IOException("Resource \"" + name + "\" is given by more than one file: " + list);
    }
    file = it->second.front();
  }
  // Read outside the lock; if two threads race, the first asset stored wins and both get it.
  Ref<TextAsset> asset = TextAsset::FromBytes(name, ReadAll(file));
  std::lock_guard lock(Lock());
  Index& index = Current();
  auto [slot, inserted] = index.loaded.emplace(name, asset);
  if (!inserted && slot->second->IsDestroyed()) slot->second = asset;
  return slot->second;
}

Ref<EngineObject> Resources::Load(std::string_view path, const System::Type* type) {
  std::optional<std::string> file = FilePath(path);
  PackAssets::Kind kind = file ? PackAssets::KindOf(*file) : PackAssets::Kind::Text;
  if (kind == PackAssets::Kind::Text) {
    if (type != nullptr && !type->IsAssignableFrom(System::TypeOf<TextAsset>())) return nullptr;
    return LoadTextAsset(path);
  }
  // A typed file (a PNG, a material description, ...) loads as a pack entry of its kind would; it is kept by its
  // file until it is destroyed or the index is built again.
  PackAssets::Made made;
  {
    std::lock_guard lock(Lock());
    auto& typed = Current().typed;
    auto it = typed.find(*file);
    if (it != typed.end() && it->second.main && !it->second.main->IsDestroyed()) made = it->second;
  }
  if (!made.main) {
    std::string name = std::string(path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1));
    try {
      // Descriptions name other resources by their names; only texts and textures, so none leads back to itself.
      // A name may be given with its file's extension ("coin.png" for the resource "coin").
      PackAssets::EntryLookup entryAt = [](std::string_view given) -> Ref<EngineObject> {
        std::string other(given);
        std::optional<std::string> otherFile = FilePath(other);
        if (!otherFile) {
          other = NameOf(given);
          otherFile = FilePath(other);
        }
        if (!otherFile) return nullptr;
        PackAssets::Kind otherKind = PackAssets::KindOf(*otherFile);
        if (otherKind == PackAssets::Kind::Text) return LoadTextAsset(other);
        if (otherKind == PackAssets::Kind::Texture) return Load(other, PackAssets::TextureType());
        return nullptr;
      };
      // Paths in descriptions are relative to the resource's own folder: its path below Resources/.
      std::string relative = std::string(path) + fs::path(*file).extension().string();
      made = PackAssets::Make(kind, relative, name, ReadAll(*file), entryAt);
    } catch (const System::Exception& e) {
      Debug::LogError("The resource '" + std::string(path) + "' cannot be read: " + e.Message());
      return nullptr;
    }
    std::lock_guard lock(Lock());
    Current().typed[*file] = made;
  }
  if (made.main && (type == nullptr || type->IsAssignableFrom(made.main->GetType()))) return made.main;
  for (const Ref<EngineObject>& sub : made.subAssets)
    if (sub && (type == nullptr || type->IsAssignableFrom(sub->GetType()))) return sub;
  return nullptr;
}

void Resources::UnloadAsset(EngineObject* asset) {
  if (asset == nullptr) return;
  std::lock_guard lock(Lock());
  auto& loaded = State().loaded;
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    if (it->second.get() == asset) {
      loaded.erase(it);
      return;
    }
  }
}

Ref<AsyncOperation> Resources::UnloadUnusedAssets() {
  {
    std::lock_guard lock(Lock());
    std::erase_if(State().loaded, [](const auto& entry) { return entry.second->RefCount() == 1; });
  }
  return DoneOperation::Make();
}

std::vector<std::string> Resources::Names() {
  std::lock_guard lock(Lock());
  std::vector<std::string> names;
  for (const auto& [name, paths] : Current().files) names.push_back(name);
  return names;
}

std::optional<std::string> Resources::FilePath(std::string_view name) {
  std::lock_guard lock(Lock());
  Index& index = Current();
  auto it = index.files.find(std::string(name));
  if (it == index.files.end() || it->second.size() != 1) return std::nullopt;
  return it->second.front();
}

void Resources::Refresh() {
  std::lock_guard lock(Lock());
  State().built = false;
}

}  // namespace HalvaneEngine
