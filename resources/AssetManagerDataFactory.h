// The asset catalogue "ab.dat": its records, its reader (live and earlier formats) and its writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

// One per pack record: the pack and the packs to load before any of its assets.
class AssetManagerData final : public System::Object {
  DRUNE_CLASS("Quick", AssetManagerData, System::Object);

public:
  AssetManagerData() = default;
  explicit AssetManagerData(std::string pack) : assetBundle(std::move(pack)) {}
  // Null when the record named no dependency.
  std::optional<std::vector<std::string>> assetBundleDep;
  std::string assetBundle;
};

// Asset path -> record, keeping the order entries were added (the writer of a table follows it).
class AssetRecordTable {
public:
  // False (and nothing changes) when the path is there already.
  bool Add(const std::string& path, System::Ref<AssetManagerData> record);
  System::Ref<AssetManagerData> Find(const std::string& path) const;
  bool Contains(const std::string& path) const { return _map.contains(path); }
  size_t size() const { return _order.size(); }
  const std::vector<std::string>& paths() const { return _order; }

private:
  std::unordered_map<std::string, System::Ref<AssetManagerData>> _map;
  std::vector<std::string> _order;
};

// Asset name -> (asset type name -> asset path); asset path -> asset name.
using AssetsByName = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;
using AssetsByPath = std::unordered_map<std::string, std::string>;

// What one parse of the live format gives. The tables are the parse's own: a worker fills them and the main
// thread installs them, so no lookup ever sees a table being written. After an error, `records` is null and
// the two name tables hold what was read before it.
struct CatalogueParse {
  std::optional<AssetRecordTable> records;
  AssetsByName byName;
  AssetsByPath byPath;
  // Set when the parse failed: where (byte offset) and why.
  std::optional<std::string> error;
  size_t errorOffset = 0;
};

// One pack record as the live-format writer takes it.
struct CataloguePack {
  std::string name;
  // (asset path, asset type name)
  std::vector<std::pair<std::string, std::string>> assets;
  std::vector<std::string> dependencies;
};

class AssetManagerDataFactory {
public:
  // The live format into tables of its own; never throws, never reads outside the bytes and never reserves
  // memory by a count it read. An empty input fails as a cut file does.
  static CatalogueParse Parse(std::span<const uint8_t> bytes);

  // Parses the live format, installs the two name tables (what was read, also when the parse fails) and returns
  // the record table; a failed parse raises FormatException with the offset and the reason.
  static AssetRecordTable GetData2(std::span<const uint8_t> bytes);

  // The path of an asset by name and type name; the empty text (and an error line) when it is not listed.
  static std::string GetAssetPath(const std::string& assetName, const System::Type* type);
  static std::string GetAssetPath(const std::string& assetName, const std::string& typeName);
  // The asset name of a path, looked up unchanged; the empty text (and an error line) when it is not listed.
  static std::string GetAssetNameByPath(const std::string& path);

  // The asset name of a path: its file name without directories and without its last extension.
  static std::string AssetNameOf(const std::string& path);

  // The tables of the last parse (main thread only).
  static AssetsByName& assetsByName();
  static AssetsByPath& assetsByPath();

  // The live format, as the catalogue tools write it (tests and tools).
  static std::vector<uint8_t> Write(const std::vector<CataloguePack>& packs);

  // The earlier per-asset format: one record per asset (path, pack, dependencies). The reader raises
  // FormatException on a duplicate path or a cut or malformed file.
  static AssetRecordTable GetData(std::span<const uint8_t> bytes);
  // One record per index of the two parallel lists; every path must be in `dependencies`.
  static std::vector<uint8_t> SetData(const std::vector<std::string>& assetPaths,
                                      const std::vector<std::string>& packNames,
                                      const std::map<std::string, std::vector<std::string>>& dependencies);
  // A record table in its order; an absent dependency array is written with count 0.
  static std::vector<uint8_t> SetData(const AssetRecordTable& table);
};

// Little-endian 32-bit integers and 7-bit-length-prefixed UTF-8 strings.
class CatalogueWriter {
public:
  void Int32(int32_t value);
  void String(const std::string& text);
  // A length prefix of any value (tests write malformed ones with RawBytes).
  void Length(uint32_t length);
  void RawBytes(std::span<const uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
  std::vector<uint8_t>& bytes() { return _bytes; }

private:
  std::vector<uint8_t> _bytes;
};

}  // namespace Quick
