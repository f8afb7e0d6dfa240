// The asset catalogue's reader and writers, and the lookups by name and by path.
#include "resources/AssetManagerDataFactory.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "host/util/Log.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace Quick {

namespace {

// The reader stops at the first fault; every read checks what remains first.
struct ParseError {
  // Where the faulty item begins for integers and strings. For a string that is the first byte of
  // its length, not the byte at which reading stopped.
  size_t offset;
  std::string reason;
};

// Reads the two building blocks of both catalogue layouts, integers and length-prefixed strings,
// in the form CatalogueWriter produces.
class Reader {
public:
  explicit Reader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  size_t offset() const { return _pos; }

  // Four bytes, lowest first: 2C 01 00 00 gives 300. The bytes are widened to unsigned before
  // shifting, so a high top byte does not overflow a signed int; the final cast can yield a
  // negative number.
  int32_t Int32() {
    if (_bytes.size() - _pos < 4) throw ParseError{_pos, "the file ends inside a 32-bit integer"};
    uint32_t v = static_cast<uint32_t>(_bytes[_pos]) | static_cast<uint32_t>(_bytes[_pos + 1]) << 8 |
                 static_cast<uint32_t>(_bytes[_pos + 2]) << 16 | static_cast<uint32_t>(_bytes[_pos + 3]) << 24;
    _pos += 4;
    return static_cast<int32_t>(v);
  }

  // The length comes in groups of seven bits, lowest first, with the top bit of a byte telling
  // that another follows. AC 02 gives 44 + 2 * 128 = 300. The length counts bytes, not characters,
  // and zero gives an empty string.
  std::string String() {
    size_t start = _pos;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      // The groups use shifts 0, 7, 14, 21 and 28; reaching 35 means that the fifth byte still
      // asked for more.
      if (shift == 35) throw ParseError{start, "a string length of more than 5 bytes"};
      if (_pos >= _bytes.size()) throw ParseError{start, "the file ends inside a string length"};
      uint8_t b = _bytes[_pos++];
      // The fifth group may carry only the top four bits of a 32-bit value.
      if (shift == 28 && (b & 0x70) != 0) throw ParseError{start, "a string length beyond the 32-bit range"};
      length |= static_cast<uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) break;
    }
    // The fifth group can set bit 31, which would be negative as a signed 32-bit length.
    if (length > static_cast<uint32_t>(INT32_MAX)) throw ParseError{start, "a negative string length"};
    if (_bytes.size() - _pos < length) throw ParseError{start, "the file ends inside a string"};
    std::string_view raw(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    // Moves on by the stored length, whatever size the converted text has, so the next read starts
    // at the right byte.
    _pos += length;
    return System::ToWellFormedUtf8(raw);
  }

private:
  std::span<const uint8_t> _bytes;
  // Stays at or below the size of the input, because each read checks first. The subtractions that
  // compute the remaining bytes rely on this, as they are unsigned.
  size_t _pos = 0;
};

// A static inside a function is built on first use, so the table is ready even for code that runs
// during static initialization.
AssetsByName& ByNameTable() {
  static AssetsByName table;
  return table;
}
AssetsByPath& ByPathTable() {
  static AssetsByPath table;
  return table;
}

std::string Describe(const ParseError& e) { return "at byte " + std::to_string(e.offset) + ": " + e.reason; }

}  // namespace

// A path already present keeps its first record and the call returns false. _order grows only when
// the map does, so both hold the same paths.
bool AssetRecordTable::Add(const std::string& path, System::Ref<AssetManagerData> record) {
  if (!_map.emplace(path, std::move(record)).second) return false;
  _order.push_back(path);
  return true;
}

System::Ref<AssetManagerData> AssetRecordTable::Find(const std::string& path) const {
  auto it = _map.find(path);
  return it == _map.end() ? System::Ref<AssetManagerData>() : it->second;
}

// The directory is cut off before the dot is searched, so a dot in a folder name does no harm:
// "v1.2/readme" gives "readme". Only the last extension goes: "ui/main.prefab" gives "main" and
// "a.b.txt" gives "a.b".
std::string AssetManagerDataFactory::AssetNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Reads a pack count, then for each pack its name, its assets as path and type name, and its
// dependencies. Faults are returned in the result, not thrown, so the caller can report them from
// another thread. A negative count behaves like zero, and bytes after the last pack are ignored.
CatalogueParse AssetManagerDataFactory::Parse(std::span<const uint8_t> bytes) {
  CatalogueParse out;
  AssetRecordTable records;
  Reader reader(bytes);
  try {
    // Gives an empty file its own reason; otherwise Int32 would report a truncated integer.
    if (bytes.empty()) throw ParseError{0, "the file is empty"};
    int32_t bundles = reader.Int32();
    for (int32_t b = 0; b < bundles; ++b) {
      std::string pack = reader.String();
      int32_t assets = reader.Int32();
      std::vector<std::string> paths;
      for (int32_t a = 0; a < assets; ++a) {
        std::string path = reader.String();
        std::string typeName = reader.String();
        std::string name = AssetNameOf(path);
        // If two assets share name and type, the later path wins: after "a/x.png" and "b/x.png" of
        // one type, that name and type lead to "b/x.png". byPath keeps an entry for both.
        out.byName[name][typeName] = path;
        out.byPath[path] = name;
        // Moved last, because the two tables above still need the text.
        paths.push_back(std::move(path));
      }
      // One record serves all assets of the pack, so a change made through one path shows through
      // the others.
      auto record = System::MakeRef<AssetManagerData>(pack);
      int32_t deps = reader.Int32();
      // Without dependencies the optional list stays unset, which AssetManagerUnit::StartLoad
      // tests before walking it.
      if (deps >= 1) {
        std::vector<std::string> names;
        for (int32_t d = 0; d < deps; ++d) names.push_back(reader.String());
        record->assetBundleDep = std::move(names);
      }
      // Taken after the dependency list, so a duplicate is reported at the end of the pack's
      // block, not at the path itself.
      size_t at = reader.offset();
      for (const std::string& path : paths) {
        if (!records.Add(path, record)) throw ParseError{at, "the asset path '" + path + "' is listed twice"};
      }
    }
  } catch (const ParseError& e) {
    out.error = e.reason;
    out.errorOffset = e.offset;
    return out;
  }
  // Set only once everything has been read, so callers can take its presence as the sign of
  // success.
  out.records = std::move(records);
  return out;
}

// Parses and installs the shared name and path tables in one call. They are replaced before the
// check, so after an exception they hold what was read up to the fault.
AssetRecordTable AssetManagerDataFactory::GetData2(std::span<const uint8_t> bytes) {
  CatalogueParse parse = Parse(bytes);
  ByNameTable() = std::move(parse.byName);
  ByPathTable() = std::move(parse.byPath);
  if (!parse.records)
    throw System::FormatException("The asset catalogue is malformed " + Describe({parse.errorOffset, *parse.error}) + ".");
  return std::move(*parse.records);
}

AssetsByName& AssetManagerDataFactory::assetsByName() { return ByNameTable(); }
AssetsByPath& AssetManagerDataFactory::assetsByPath() { return ByPathTable(); }

// A null type is looked up under the empty type name; it does not match whichever type comes
// first.
std::string AssetManagerDataFactory::GetAssetPath(const std::string& assetName, const System::Type* type) {
  return GetAssetPath(assetName, type == nullptr ? std::string() : type->Name());
}

// The asset name is lowered but the type name must match exactly. Since Parse keeps names as
// written, a catalogue name with capitals is not found here. An empty result makes
// AssetManager::fixAssetPath fall back to the given name.
std::string AssetManagerDataFactory::GetAssetPath(const std::string& assetName, const std::string& typeName) {
  std::string name = System::AsciiToLower(assetName);
  auto it = ByNameTable().find(name);
  if (it == ByNameTable().end()) {
    Log::Error("Asset not found by name:", name);
    return {};
  }
  auto inner = it->second.find(typeName);
  if (inner == it->second.end()) {
    Log::Error("Asset not found by name and type:", name, typeName);
    return {};
  }
  return inner->second;
}

// Unlike the search by name, the path is compared exactly as given, without lowering it.
std::string AssetManagerDataFactory::GetAssetNameByPath(const std::string& path) {
  auto it = ByPathTable().find(path);
  if (it == ByPathTable().end()) {
    Log::Error("Asset not found by path:", path);
    return {};
  }
  return it->second;
}

void CatalogueWriter::Int32(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The counterpart of the length loop in Reader::String. For 300 the first byte is the low seven
// bits with the top bit set, AC, and the remaining 2 follows as 02. Zero still writes one byte.
void CatalogueWriter::Length(uint32_t length) {
  while (length >= 0x80) {
    _bytes.push_back(static_cast<uint8_t>(length | 0x80));
    length >>= 7;
  }
  _bytes.push_back(static_cast<uint8_t>(length));
}

// The size is in bytes, as the reader expects, so text outside ASCII counts more than its
// characters.
void CatalogueWriter::String(const std::string& text) {
  Length(static_cast<uint32_t>(text.size()));
  _bytes.insert(_bytes.end(), text.begin(), text.end());
}

// Writes the layout that Parse reads; the order of the fields must be changed in both together.
// GetData expects a different layout and cannot read this.
std::vector<uint8_t> AssetManagerDataFactory::Write(const std::vector<CataloguePack>& packs) {
  CatalogueWriter w;
  w.Int32(static_cast<int32_t>(packs.size()));
  for (const CataloguePack& pack : packs) {
    w.String(pack.name);
    w.Int32(static_cast<int32_t>(pack.assets.size()));
    for (const auto& [path, typeName] : pack.assets) {
      w.String(path);
      w.String(typeName);
    }
    w.Int32(static_cast<int32_t>(pack.dependencies.size()));
    for (const std::string& dep : pack.dependencies) w.String(dep);
  }
  return std::move(w.bytes());
}

// Reads the flat layout written by SetData: a count, then per asset its path, pack name and
// dependencies. Each path gets its own record here, type names are absent, and the shared name and
// path tables are left alone. Empty input throws like any other truncated file.
AssetRecordTable AssetManagerDataFactory::GetData(std::span<const uint8_t> bytes) {
  AssetRecordTable table;
  Reader reader(bytes);
  try {
    int32_t count = reader.Int32();
    for (int32_t i = 0; i < count; ++i) {
      // Taken before the path is read, so a duplicate is reported at the start of its entry.
      size_t at = reader.offset();
      std::string path = reader.String();
      auto record = System::MakeRef<AssetManagerData>(reader.String());
      int32_t deps = reader.Int32();
      if (deps >= 1) {
        std::vector<std::string> names;
        for (int32_t d = 0; d < deps; ++d) names.push_back(reader.String());
        record->assetBundleDep = std::move(names);
      }
      if (!table.Add(path, record)) throw ParseError{at, "the asset path '" + path + "' is listed twice"};
    }
  } catch (const ParseError& e) {
    throw System::FormatException("The asset catalogue is malformed " + Describe(e) + ".");
  }
  return table;
}

// Path and pack name are paired by index. Dependencies are looked up by asset path, not by pack
// name, and a path without an entry throws; an asset that has none needs an empty list.
std::vector<uint8_t> AssetManagerDataFactory::SetData(
    const std::vector<std::string>& assetPaths, const std::vector<std::string>& packNames,
    const std::map<std::string, std::vector<std::string>>& dependencies) {
  if (assetPaths.size() != packNames.size())
    throw System::ArgumentException("The asset paths and pack names differ in length.");
  CatalogueWriter w;
  w.Int32(static_cast<int32_t>(assetPaths.size()));
  for (size_t i = 0; i < assetPaths.size(); ++i) {
    auto deps = dependencies.find(assetPaths[i]);
    if (deps == dependencies.end())
      throw System::KeyNotFoundException("The given key '" + assetPaths[i] + "' was not present in the dictionary.");
    w.String(assetPaths[i]);
    w.String(packNames[i]);
    w.Int32(static_cast<int32_t>(deps->second.size()));
    for (const std::string& d : deps->second) w.String(d);
  }
  return std::move(w.bytes());
}

// Writes a table in the layout GetData reads, following the order of paths(). An unset and an
// empty dependency list are both written as 0, and both come back unset.
std::vector<uint8_t> AssetManagerDataFactory::SetData(const AssetRecordTable& table) {
  CatalogueWriter w;
  w.Int32(static_cast<int32_t>(table.size()));
  for (const std::string& path : table.paths()) {
    System::Ref<AssetManagerData> record = table.Find(path);
    w.String(path);
    w.String(record->assetBundle);
    const auto& deps = record->assetBundleDep;
    w.Int32(deps ? static_cast<int32_t>(deps->size()) : 0);
    if (deps)
      for (const std::string& d : *deps) w.String(d);
  }
  return std::move(w.bytes());
}

}  // namespace Quick
