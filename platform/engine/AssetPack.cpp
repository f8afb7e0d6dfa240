// AssetPack: loading packs (header, checksum, archive, manifest), their assets, unloading and recompression.
#include "platform/engine/AssetPack.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PackAssets.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/TextAsset.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/TemporaryFiles.h"

namespace HalvaneEngine {

namespace {

// These take the place of a file path for packs that come from memory or a stream, both in error
// messages and as the pack's source.
constexpr const char* kMemorySource = "<memory>";
constexpr const char* kStreamSource = "<stream>";
constexpr uint32_t kDefaultReadBufferSize = 32 * 1024;

// What is left of the stream, read a buffer at a time.
std::vector<uint8_t> ReadStream(System::IO::Stream* stream, uint32_t readBufferSize) {
  if (stream == nullptr) throw System::ArgumentNullException("Value cannot be null.", "stream");
  if (!stream->CanRead()) throw System::ArgumentException("The stream cannot be read.", "stream");
  // Read takes its count as an int32, so a larger request is capped at INT32_MAX, and a size of 0
  // means the default: 32 * 1024 = 32768 bytes a read.
  const int32_t chunk = static_cast<int32_t>(
      std::min<uint32_t>(readBufferSize == 0 ? kDefaultReadBufferSize : readBufferSize, INT32_MAX));
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
  for (;;) {
    // A read may give fewer bytes than asked, so only the first n are kept and the loop goes on
    // until a read gives 0 or less. The min keeps the copy inside the buffer even if the stream
    // reports more than it was asked for.
    int32_t n = stream->Read(buffer.data(), chunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + std::min(n, chunk));
  }
  return bytes;
}

std::mutex& KeyMutex() {
  static std::mutex m;
  return m;
}
// Shared by all loads and guarded by KeyMutex, so it is reached only through CurrentKey and
// SetAssetPackDecryptKey, which hold the lock.
std::string& DecryptKey() {
  static std::string key;
  return key;
}
// Returns a copy made under the lock. The async loads and the recompression take theirs before
// their background work starts, so a key set later does not change work already under way.
std::string CurrentKey() {
  std::lock_guard<std::mutex> lock(KeyMutex());
  return DecryptKey();
}

// Loaded packs, main thread only.
std::vector<System::Ref<AssetPack>>& Loaded() {
  static std::vector<System::Ref<AssetPack>> packs;
  return packs;
}

// Cuts at the last dot of the file name only: "ui/icon.png" gives "ui/icon" and "a.tar.gz" gives
// "a.tar". A dot in a folder ("a.b/c") or at the start of the name ("ui/.x", where dot and slash +
// 1 are both 3) leaves the path whole.
std::string WithoutExtension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
      dot == (slash == std::string_view::npos ? 0 : slash + 1))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string FileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// What the background part of a load gives the main thread.
struct Parsed {
  // Once this is set the load has failed: Finish logs the text, returns null and uses none of the
  // fields below.
  std::optional<std::string> error;
  // Finish goes by error alone; recompression reads this to pass a header failure on as its own
  // result.
  AssetPackLoadResult result = AssetPackLoadResult::Success;
  std::string name;
  std::vector<AssetPackArchive::File> files;
  std::vector<std::string> scenes;
};

Parsed Fail(AssetPackLoadResult result, std::string message) {
  Parsed p;
  p.result = result;
  p.error = std::move(message);
  return p;
}

// The archive bytes after a checked header, or the failure.
std::optional<Parsed> CheckHeader(const uint8_t* data, size_t size, const std::string& source) {
  // The size is tested first, so the later tests never read past a short buffer. A zero byte must
  // follow the signature; WrapArchive supplies it by filling the header with zeros.
  if (size < AssetPack::kHeaderSize ||
      std::string_view(reinterpret_cast<const char*>(data), AssetPack::kSignature.size()) != AssetPack::kSignature ||
      data[AssetPack::kSignature.size()] != 0)
    return Fail(AssetPackLoadResult::NotValidAssetPack, "Unable to read header from archive file: " + source);
  // Low byte first, as WrapArchive writes it: bytes 1, 0 read as 1, and bytes 0, 1 as 256. Only an
  // exact match with kFormatVersion is accepted.
  uint16_t version = static_cast<uint16_t>(data[10] | (data[11] << 8));
  if (version != AssetPack::kFormatVersion)
    return Fail(AssetPackLoadResult::NotCompatible, "The asset pack '" + source + "' has format version " +
                                                        std::to_string(version) + ", which this engine cannot read.");
  // No value means the header is good, and the caller then finds the archive kHeaderSize bytes
  // further on.
  return std::nullopt;
}

// Async loads run this on a background thread, so it must not touch Loaded(), log or create engine
// objects. Each failure it detects goes back in the result for Finish to report on the main
// thread.
Parsed Parse(const std::vector<uint8_t>& bytes, size_t start, uint32_t crc, const std::string& key,
             const std::string& source) {
  // A start past the end is clamped and leaves a size of 0, which CheckHeader refuses before
  // reading anything.
  const uint8_t* data = bytes.data() + std::min(start, bytes.size());
  size_t size = start < bytes.size() ? bytes.size() - start : 0;
  if (std::optional<Parsed> bad = CheckHeader(data, size, source)) return std::move(*bad);
  const uint8_t* archive = data + AssetPack::kHeaderSize;
  size_t archiveSize = size - AssetPack::kHeaderSize;
  // A crc of 0 means the caller wants no check. The checksum covers the archive bytes as stored,
  // after the header and before any decryption, so a value computed over the whole file would not
  // match.
  if (crc != 0) {
    uint32_t actual = AssetPackArchive::Crc32(archive, archiveSize);
    if (actual != crc)
      return Fail(AssetPackLoadResult::NotMatchingCrc, "CRC Mismatch. Provided " + std::to_string(crc) +
                                                           ", calculated " + std::to_string(actual) +
                                                           " from data. Will not load asset pack '" + source + "'");
  }
  Parsed parsed;
  try {
    parsed.files = AssetPackArchive::Read(archive, archiveSize, key);
  } catch (const AssetPackArchiveError& e) {
    if (e.decrypt())
      return Fail(AssetPackLoadResult::FailedDecompression,
                  "Failed to decrypt the asset pack '" + source + "': " + e.what());
    return Fail(AssetPackLoadResult::FailedRead, "Failed to read the asset pack '" + source + "': " + e.what());
  }
  // The manifest's path must match exactly, case included, unlike asset lookups, which ignore
  // ASCII case.
  auto manifestAt = std::find_if(parsed.files.begin(), parsed.files.end(), [](const AssetPackArchive::File& f) {
    return f.path == AssetPack::kManifestName;
  });
  auto badManifest = [&](const std::string& why) {
    return Fail(AssetPackLoadResult::NotValidAssetPack,
                "The asset pack '" + source + "' has no valid manifest: " + why);
  };
  if (manifestAt == parsed.files.end()) return badManifest("pack.json is missing");
  // The depth is measured on the raw text before parsing, so a manifest nested too deeply is
  // refused without its tree being built.
  if (System::JsonNestingDepth(manifestAt->contents, System::kMaxJsonDepth) > System::kMaxJsonDepth) {
    return badManifest("pack.json is nested deeper than " + std::to_string(System::kMaxJsonDepth) + " levels");
  }
  // With exceptions turned off, a syntax error gives a discarded value. That is not an object
  // either, so the next test catches both bad syntax and a wrong top-level type.
  nlohmann::json manifest = nlohmann::json::parse(manifestAt->contents, nullptr, false);
  if (!manifest.is_object()) return badManifest("pack.json is not a JSON object");
  if (!manifest.contains("format") || manifest["format"] != 1) return badManifest("\"format\" must be 1");
  if (!manifest.contains("name") || !manifest["name"].is_string() || manifest["name"].get<std::string>().empty())
    return badManifest("\"name\" must be a non-empty string");
  parsed.name = manifest["name"].get<std::string>();
  // The list is optional and stays empty when absent, but a single entry that is not a string
  // refuses the whole pack.
  if (manifest.contains("scenes")) {
    const nlohmann::json& scenes = manifest["scenes"];
    if (!scenes.is_array()) return badManifest("\"scenes\" must be an array of strings");
    for (const auto& s : scenes) {
      if (!s.is_string()) return badManifest("\"scenes\" must be an array of strings");
      parsed.scenes.push_back(s.get<std::string>());
    }
  }
  // The manifest is not an asset: with it removed, it does not show up in lookups, asset names or
  // LoadAllAssets. The erase invalidates manifestAt, so it has to come after the last use of the
  // iterator.
  parsed.files.erase(manifestAt);
  return parsed;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, uint64_t offset, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  // Opening a directory as a stream can succeed on some systems, so it is ruled out separately.
  if (!in || std::filesystem::is_directory(path)) {
    error = "Unable to open archive file: " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This keeps the erase below within the vector. An offset equal to the size passes, for example
  // 100 in a file of 100 bytes, and leaves no bytes, which CheckHeader then refuses.
  if (offset > bytes.size()) {
    error = "Unable to read header from archive file: " + path;
    return std::nullopt;
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

Parsed ParseFile(const std::string& path, uint32_t crc, uint64_t offset, const std::string& key) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ReadFile(path, offset, error);
  if (!bytes) return Fail(AssetPackLoadResult::FailedRead, error);
  return Parse(*bytes, 0, crc, key, path);
}

// Runs `finish` on the main thread in the first frame that finds `work` done; the frame waits for it.
template <class T, class F>
void CompleteInFrame(std::shared_future<T> work, F finish) {
  // The poller's id is known only after AddFramePoller returns, yet the callback needs it to
  // remove itself. Both callbacks therefore share this cell, which is filled in afterwards.
  auto id = std::make_shared<int32_t>(0);
  auto done = std::make_shared<bool>(false);
  *id = PlayerLoop::AddFramePoller(
      [work, done] { return !*done && work.wait_for(std::chrono::seconds(0)) != std::future_status::ready; },
      [work, finish, id, done](double waitSeconds) {
        if (*done) return;
        // Waits at most the time the player loop allows. If the work is still running, the poller
        // stays registered and tries again on a later call.
        if (work.wait_for(std::chrono::duration<double>(waitSeconds)) != std::future_status::ready) return;
        *done = true;
        // The done flag is set and the poller removed before finish runs, so code that finish
        // triggers cannot complete the same work twice.
        PlayerLoop::RemoveFramePoller(*id);
        // If the work ended with an exception, get() throws it again here, on the main thread.
        finish(work.get());
      });
}

}  // namespace

struct AssetPackLoader {
  // Main thread: the pack from a parsed archive, or null with the failure logged.
  static System::Ref<AssetPack> Finish(Parsed parsed, const std::string& source) {
    if (!parsed.error) {
      // Names must be unique among loaded packs. The test is made here and not in Parse because
      // several async loads may overlap: of two with the same name, the first to finish wins and
      // the other fails.
      for (const auto& pack : Loaded()) {
        if (pack->_packName == parsed.name) {
          parsed.error = "The asset pack '" + source + "' can't be loaded because another asset pack with the same "
                         "name '" + parsed.name + "' is already loaded.";
          break;
        }
      }
    }
    if (parsed.error) {
      Debug::LogError(*parsed.error);
      return nullptr;
    }
    System::Ref<AssetPack> pack(new AssetPack());
    pack->_packName = std::move(parsed.name);
    pack->_source = source;
    pack->_scenes = std::move(parsed.scenes);
    // Entries keep the archive's order, which decides which asset Find returns when several match
    // and the order of LoadAllAssets. The original path gives the asset its name and kind, while
    // the lower-case copy serves lookups.
    pack->_entries.reserve(parsed.files.size());
    for (auto& file : parsed.files)
      pack->_entries.push_back({file.path, System::AsciiToLower(file.path), std::move(file.contents), nullptr, {}});
    Loaded().push_back(pack);
    // Shader descriptions take effect as the pack loads, so Shader.Find sees them.
    if (!pack->isStreamedSceneAssetPack())
      for (AssetPack::Entry& entry : pack->_entries)
        if (PackAssets::KindOf(entry.path) == PackAssets::Kind::Shader) pack->Materialize(entry);
    return pack;
  }

  static System::Ref<AssetPackCreateRequest> Start(std::function<Parsed()> work, std::string source) {
    System::Ref<AssetPackCreateRequest> request(new AssetPackCreateRequest());
    // The future is shared because both poller callbacks hold a copy of it, and a plain future can
    // only be moved.
    std::shared_future<Parsed> future = std::async(std::launch::async, std::move(work)).share();
    // The callback's reference keeps the request alive until the load ends, even if the caller
    // drops it. A failed load completes the request too, with a null pack, so waiting code is not
    // left hanging.
    CompleteInFrame(future, [request, source](Parsed parsed) {
      request->_pack = Finish(std::move(parsed), source);
      request->Complete();
    });
    return request;
  }
};

AssetPack::~AssetPack() = default;

const std::string& AssetPack::name() const { return _packName; }

std::vector<uint8_t> AssetPack::WrapArchive(const std::vector<uint8_t>& zipBytes) {
  // The zero fill supplies the byte after the signature that CheckHeader requires, and leaves any
  // header bytes not set below at zero.
  std::vector<uint8_t> out(kHeaderSize + zipBytes.size(), 0);
  std::memcpy(out.data(), kSignature.data(), kSignature.size());
  out[10] = static_cast<uint8_t>(kFormatVersion & 0xff);
  out[11] = static_cast<uint8_t>(kFormatVersion >> 8);
  if (!zipBytes.empty()) std::memcpy(out.data() + kHeaderSize, zipBytes.data(), zipBytes.size());
  return out;
}

System::Ref<AssetPack> AssetPack::LoadFromFile(const std::string& path, uint32_t crc, uint64_t offset) {
  return AssetPackLoader::Finish(ParseFile(path, crc, offset, CurrentKey()), path);
}

System::Ref<AssetPackCreateRequest> AssetPack::LoadFromFileAsync(const std::string& path, uint32_t crc,
                                                                 uint64_t offset) {
  std::string key = CurrentKey();
  return AssetPackLoader::Start([path, crc, offset, key] { return ParseFile(path, crc, offset, key); }, path);
}

System::Ref<AssetPack> AssetPack::LoadFromMemory(const std::vector<uint8_t>& binary, uint32_t crc) {
  return AssetPackLoader::Finish(Parse(binary, 0, crc, CurrentKey(), kMemorySource), kMemorySource);
}

System::Ref<AssetPackCreateRequest> AssetPack::LoadFromMemoryAsync(const std::vector<uint8_t>& binary,
                                                                   uint32_t crc) {
  std::string key = CurrentKey();
  // The caller may change its array as soon as this returns.
  auto copy = std::make_shared<const std::vector<uint8_t>>(binary);
  return AssetPackLoader::Start([copy, crc, key] { return Parse(*copy, 0, crc, key, kMemorySource); },
                                kMemorySource);
}

System::Ref<AssetPack> AssetPack::LoadFromStream(System::IO::Stream* stream, uint32_t crc, uint32_t readBufferSize) {
  std::vector<uint8_t> bytes = ReadStream(stream, readBufferSize);
  return AssetPackLoader::Finish(Parse(bytes, 0, crc, CurrentKey(), kStreamSource), kStreamSource);
}

System::Ref<AssetPackCreateRequest> AssetPack::LoadFromStreamAsync(System::IO::Stream* stream, uint32_t crc,
                                                                   uint32_t readBufferSize) {
  // The stream is read to its end before this returns, on the caller's thread, so the caller may
  // close it afterwards. Argument errors are thrown at once; only the parsing runs in the
  // background.
  auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadStream(stream, readBufferSize));
  std::string key = CurrentKey();
  return AssetPackLoader::Start([bytes, crc, key] { return Parse(*bytes, 0, crc, key, kStreamSource); },
                                kStreamSource);
}

void AssetPack::SetAssetPackDecryptKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(KeyMutex());
  DecryptKey() = key;
}

std::vector<System::Ref<AssetPack>> AssetPack::GetAllLoadedAssetPacks() { return Loaded(); }

void AssetPack::UnloadAllAssetPacks(bool unloadAllObjects) {
  // Works on a copy, because each Unload erases its pack from Loaded() and would upset a loop over
  // the list itself.
  std::vector<System::Ref<AssetPack>> packs = Loaded();
  for (auto& pack : packs) pack->Unload(unloadAllObjects);
}

void AssetPack::RequireLoaded(const char* what) const {
  // A caller may still hold a reference after Unload. The object and its name then still exist,
  // but its entries have been emptied, so using it throws instead of finding nothing.
  if (IsDestroyed())
    throw MissingReferenceException(std::string(what) + ": the asset pack '" + _packName +
                                    "' has been unloaded but you are still trying to access it.");
}

bool AssetPack::Contains(std::string_view name) const {
  RequireLoaded("Contains");
  return !isStreamedSceneAssetPack() && Find(name) != nullptr;
}

const AssetPack::Entry* AssetPack::Find(std::string_view name) const {
  // Full paths are tried on all entries before bare file names. With "ui/icon.png" and then
  // "icon.txt" in the pack, "icon" finds "icon.txt", since its whole path matches in the first
  // pass; without that entry the second pass gives "ui/icon.png". Within a pass the first entry
  // wins.
  std::string wanted = System::AsciiToLower(name);
  if (wanted.empty()) return nullptr;
  for (const Entry& e : _entries) {
    if (e.lowerPath == wanted || WithoutExtension(e.lowerPath) == wanted) return &e;
  }
  for (const Entry& e : _entries) {
    std::string file = FileName(e.lowerPath);
    if (file == wanted || WithoutExtension(file) == wanted) return &e;
  }
  return nullptr;
}

AssetPack::Entry* AssetPack::Find(std::string_view name) {
  return const_cast<Entry*>(static_cast<const AssetPack*>(this)->Find(name));
}

System::Ref<EngineObject> AssetPack::Materialize(Entry& entry) {
  // An asset is made on first use and then shared by later loads. If a script has destroyed it,
  // the test fails and it is made afresh from the entry's bytes.
  if (IsAlive(entry.loaded)) return entry.loaded;
  std::string name = WithoutExtension(FileName(entry.path));
  PackAssets::Kind kind = PackAssets::KindOf(entry.path);
  if (kind == PackAssets::Kind::Text) {
    entry.loaded = TextAsset::FromBytes(name, entry.contents);
    return entry.loaded;
  }
  try {
    PackAssets::Made made = PackAssets::Make(kind, entry.path, name, entry.contents, [this](std::string_view path) {
      // Lets an asset refer to others in the same pack by name. Only textures and texts are handed
      // out; a missing entry or another kind gives null.
      Entry* other = Find(path);
      if (other == nullptr) return System::Ref<EngineObject>();
      PackAssets::Kind otherKind = PackAssets::KindOf(other->path);
      if (otherKind != PackAssets::Kind::Texture && otherKind != PackAssets::Kind::Text) return System::Ref<EngineObject>();
      return Materialize(*other);
    });
    entry.loaded = std::move(made.main);
    entry.subAssets = std::move(made.subAssets);
  } catch (const System::Exception& e) {
    Debug::LogError("The asset '" + entry.path + "' of the asset pack '" + _packName + "' cannot be read: " +
                    e.Message());
    // A failed asset is left empty, so the caller gets null, other assets still load, and the next
    // request tries again and logs again.
    entry.loaded = nullptr;
    entry.subAssets.clear();
  }
  return entry.loaded;
}

bool AssetPack::TypeMatches(const EngineObject& asset, const System::Type* type) {
  // A null type accepts everything, and a base type accepts the types derived from it.
  return type == nullptr || type->IsAssignableFrom(asset.GetType());
}

System::Ref<EngineObject> AssetPack::LoadAsset(std::string_view name, const System::Type* type) {
  std::vector<System::Ref<EngineObject>> found = LoadAssetWithSubAssets(name, type);
  // The main asset comes first if its type matches. Otherwise the result is the first matching
  // sub-asset, so asking for a type that only a sub-asset has still works.
  return found.empty() ? nullptr : found.front();
}

std::vector<System::Ref<EngineObject>> AssetPack::LoadAssetWithSubAssets(std::string_view name,
                                                                         const System::Type* type) {
  RequireLoaded("LoadAsset");
  if (isStreamedSceneAssetPack()) {
    Debug::LogError("This method cannot be used on a streamed scene asset pack.");
    return {};
  }
  Entry* entry = Find(name);
  if (entry == nullptr) return {};
  System::Ref<EngineObject> asset = Materialize(*entry);
  // Without its main asset an entry yields nothing. When only the type of the main asset fails to
  // match, its sub-assets are still considered.
  if (!asset) return {};
  std::vector<System::Ref<EngineObject>> found;
  if (TypeMatches(*asset, type)) found.push_back(asset);
  for (const auto& sub : entry->subAssets)
    if (TypeMatches(*sub, type)) found.push_back(sub);
  return found;
}

std::vector<System::Ref<EngineObject>> AssetPack::LoadAllAssets(const System::Type* type) {
  RequireLoaded("LoadAllAssets");
  std::vector<System::Ref<EngineObject>> all;
  if (isStreamedSceneAssetPack()) {
    Debug::LogError("This method cannot be used on a streamed scene asset pack.");
    return all;
  }
  for (Entry& entry : _entries) {
    System::Ref<EngineObject> asset = Materialize(entry);
    // An asset that cannot be read is skipped, its error already logged, and the rest are still
    // returned.
    if (!asset) continue;
    if (TypeMatches(*asset, type)) all.push_back(std::move(asset));
    for (const auto& sub : entry.subAssets)
      if (TypeMatches(*sub, type)) all.push_back(sub);
  }
  return all;
}

System::Ref<AssetPackRequest> AssetPack::Deferred(std::vector<System::Ref<EngineObject>> assets) {
  System::Ref<AssetPackRequest> request(new AssetPackRequest());
  request->_asset = assets.empty() ? nullptr : assets.front();
  request->_allAssets = std::move(assets);
  // The assets are already loaded, so the promise is fulfilled at once. Going through the frame
  // poller still completes the request from the player loop, as with a real background load.
  std::promise<int> ready;
  ready.set_value(0);
  CompleteInFrame(ready.get_future().share(), [request](int) { request->Complete(); });
  return request;
}

System::Ref<AssetPackRequest> AssetPack::LoadAssetAsync(std::string_view name, const System::Type* type) {
  System::Ref<EngineObject> asset = LoadAsset(name, type);
  std::vector<System::Ref<EngineObject>> assets;
  // A missing asset leaves the list empty, so the request has a null asset and no null element in
  // its list.
  if (asset) assets.push_back(asset);
  return Deferred(std::move(assets));
}

System::Ref<AssetPackRequest> AssetPack::LoadAssetWithSubAssetsAsync(std::string_view name,
                                                                     const System::Type* type) {
  return Deferred(LoadAssetWithSubAssets(name, type));
}

System::Ref<AssetPackRequest> AssetPack::LoadAllAssetsAsync(const System::Type* type) {
  return Deferred(LoadAllAssets(type));
}

void AssetPack::Unload(bool unloadAllLoadedObjects) {
  if (IsDestroyed()) return;
  // The list may hold the last reference to this pack, so without this one the erase below could
  // delete the object while its method is still running.
  System::Ref<AssetPack> self(this);
  std::erase_if(Loaded(), [this](const System::Ref<AssetPack>& p) { return p.get() == this; });
  for (Entry& entry : _entries) {
    // With false, the objects already handed out live on and the pack merely lets go of them.
    // Objects that scripts have destroyed are skipped.
    if (unloadAllLoadedObjects && IsAlive(entry.loaded)) EngineObject::DestroyImmediate(entry.loaded.get());
    if (unloadAllLoadedObjects)
      for (const auto& sub : entry.subAssets)
        if (IsAlive(sub)) EngineObject::DestroyImmediate(sub.get());
    entry.loaded = nullptr;
    entry.subAssets.clear();
    // The pack's bytes go with it.
    std::string().swap(entry.contents);
  }
  EngineObject::DestroyImmediate(this);
}

std::vector<std::string> AssetPack::GetAllAssetNames() const {
  RequireLoaded("GetAllAssetNames");
  std::vector<std::string> names;
  // A streamed scene pack gives an empty list without logging an error, unlike the load methods.
  if (isStreamedSceneAssetPack()) return names;
  for (const Entry& e : _entries) names.push_back(e.lowerPath);
  return names;
}

System::Ref<AssetPackRecompressOperation> AssetPack::RecompressAssetPackAsync(const std::string& inputPath,
                                                                             const std::string& outputPath,
                                                                             const BuildCompression& method,
                                                                             uint32_t expectedCRC,
                                                                             ThreadPriority priority) {
  (void)priority;
  System::Ref<AssetPackRecompressOperation> operation(new AssetPackRecompressOperation());
  operation->_inputPath = inputPath;
  operation->_outputPath = outputPath;
  std::error_code ec;
  // Loaded() belongs to the main thread, so this test is made before the background work starts.
  for (const auto& pack : Loaded()) {
    // Compares the files themselves, not the spelling of their paths, so a relative and an
    // absolute path to one file match. Passing ec makes a missing target count as different
    // instead of throwing.
    if (pack->_source != kMemorySource && std::filesystem::equivalent(pack->_source, outputPath, ec)) {
      operation->_result = AssetPackLoadResult::RecompressionTargetIsLoaded;
      operation->_message = "The recompression target '" + outputPath + "' is a loaded asset pack.";
      std::promise<int> ready;
      ready.set_value(0);
      CompleteInFrame(ready.get_future().share(),
                      [operation](int) { operation->Complete(); });
      return operation;
    }
  }
  struct Outcome {
    AssetPackLoadResult result;
    std::string message;
  };
  std::string key = CurrentKey();
  // The work captures copies of plain values and not the operation, whose fields are written only
  // on the main thread.
  auto work = [inputPath, outputPath, method, expectedCRC, key]() -> Outcome {
    std::string error;
    // The whole input is in memory before anything is written, so input and output may name the
    // same file as long as no loaded pack uses it.
    std::optional<std::vector<uint8_t>> bytes = ReadFile(inputPath, 0, error);
    if (!bytes) return {AssetPackLoadResult::FailedRead, error};
    if (std::optional<Parsed> bad = CheckHeader(bytes->data(), bytes->size(), inputPath))
      return {bad->result, *bad->error};
    const uint8_t* archive = bytes->data() + kHeaderSize;
    size_t archiveSize = bytes->size() - kHeaderSize;
    if (expectedCRC != 0 && AssetPackArchive::Crc32(archive, archiveSize) != expectedCRC)
      return {AssetPackLoadResult::NotMatchingCrc, "CRC Mismatch. Will not recompress asset pack '" + inputPath + "'"};
    std::vector<uint8_t> rewritten;
    try {
      // The manifest and entries are kept as they are; only their compression changes (and they stay
      // encrypted with the current key when they were).
      rewritten = WrapArchive(AssetPackArchive::Write(AssetPackArchive::Read(archive, archiveSize, key), method, key));
    } catch (const AssetPackArchiveError& e) {
      return {AssetPackLoadResult::FailedDecompression, std::string("Failed to read '") + inputPath + "': " + e.what()};
    }
    std::error_code ec;
    // A target that does not exist yet is fine, and an existing regular file is replaced; anything
    // else there, such as a directory, is refused.
    if (std::filesystem::exists(outputPath, ec) && !std::filesystem::is_regular_file(outputPath, ec))
      return {AssetPackLoadResult::RecompressionTargetExistsButNotArchive,
              "The recompression target '" + outputPath + "' exists and is not a file."};
    // Written beside the target first, so that a failure leaves any earlier file whole.
    int writeError = 0;
    System::TemporaryFile temp =
        System::TemporaryFile::TryCreate(outputPath, System::TemporaryFiles::kAtomicWrite, writeError);
    if (!temp) return {AssetPackLoadResult::FailedWrite, "Could not write '" + outputPath + "'."};
    {
      // The stream lives in its own block so that it is closed, and its buffer flushed, before
      // Commit puts the file in place.
      std::ofstream out(temp.Path(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(rewritten.data()), static_cast<std::streamsize>(rewritten.size()));
      if (!out) return {AssetPackLoadResult::FailedWrite, "Could not write '" + outputPath + "'."};
    }
    try {
      // Commit can fail by a non-zero code or by an exception, and both become FailedWrite.
      writeError = temp.Commit(outputPath);
    } catch (const System::Exception& e) {
      return {AssetPackLoadResult::FailedWrite, e.Message()};
    }
    if (writeError != 0) return {AssetPackLoadResult::FailedWrite, "Could not write '" + outputPath + "'."};
    return {AssetPackLoadResult::Success, "Recompressed '" + inputPath + "' to '" + outputPath + "'."};
  };
  std::shared_future<Outcome> future = std::async(std::launch::async, work).share();
  CompleteInFrame(future, [operation](Outcome outcome) {
    operation->_result = outcome.result;
    operation->_message = outcome.message;
    // Failures of the background work are logged here as well as stored in the operation.
    if (outcome.result != AssetPackLoadResult::Success) Debug::LogError(outcome.message);
    operation->Complete();
  });
  return operation;
}

}  // namespace HalvaneEngine
