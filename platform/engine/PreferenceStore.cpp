// The stored settings: the in-memory table, its JSON file and the atomic save.
#include "platform/engine/PreferenceStore.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/system/Base64.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/Utf16.h"
#include "platform/system/TemporaryFiles.h"

namespace HalvaneEngine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "PreferenceStore.json";

// A tagged value: kind tells which of i, f and s counts, and the others keep their defaults.
struct Value {
  enum class Kind { Int, Float, String } kind = Kind::Int;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;

  // The size charged against the capacity, in bytes: 4 for a number, the text's length for a
  // string. The key is added by the callers, and the size of the JSON file plays no part.
  size_t Size() const { return kind == Kind::String ? s.size() : 4; }
};

// The one table behind the static methods, guarded by its mutex. While loaded is false, the values
// say nothing about the file. A capacity of 0 means no limit, and a quitHandler of 0 means none is
// registered. std::less<> lets find take a string_view without building a string.
struct Store {
  std::mutex mutex;
  bool loaded = false;
  std::string path;
  std::map<std::string, Value, std::less<>> values;
  bool dirty = false;
  size_t capacity = 0;
  int32_t quitHandler = 0;
};

Store& S() {
  static Store* store = new Store();  // the quit save may run after other statics are gone
  return *store;
}

// A stored value that is not Base64 is a damaged file.
std::string Base64Decode(std::string_view text) {
  std::string bytes;
  switch (System::Base64Decode(text, bytes, false)) {
    case System::Base64Fault::None: return bytes;
    case System::Base64Fault::Length: throw std::runtime_error("bad base64 length");
    case System::Base64Fault::Character: break;
  }
  throw std::runtime_error("bad base64 character");
}

// Text that JSON can carry as it is goes as a string; other bytes as base64 under the "b"-suffixed field.
void PutText(json& entry, const char* field, const std::string& text) {
  if (System::IsWellFormedUtf8(text)) {
    entry[field] = text;
  } else {
    entry[std::string(field) + "b"] = System::Base64Encode(text);
  }
}

// The reverse of PutText: "kb" or "vb" wins when present, otherwise the plain field is read. With
// neither, at() throws and the whole file counts as damaged.
std::string GetText(const json& entry, const char* field) {
  std::string binary = std::string(field) + "b";
  if (entry.contains(binary)) return Base64Decode(entry.at(binary).get<std::string>());
  return entry.at(field).get<std::string>();
}

// JSON numbers have no NaN or infinities; those go as text.
json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  // A float widens to double exactly, so the value read back is the same one. 0.1f goes into the
  // file as about 0.10000000149, not as 0.1.
  return static_cast<double>(f);
}

float FloatFromJson(const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    throw std::runtime_error("bad float \"" + s + "\"");
  }
  if (!v.is_number()) throw std::runtime_error("a float entry holds no number");
  double d = v.get<double>();
  // Tested before the cast, as converting a double beyond the float range is undefined. 1e39 is
  // refused here.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    throw std::runtime_error("a float entry out of range");
  }
  return static_cast<float>(d);
}

// Only a whole number inside the 32-bit range: anything else (1e10, 2.5, a text) is a corrupt entry, never
// an out-of-range conversion.
int32_t IntFromJson(const json& v) {
  if (v.is_number_integer()) {
    // The JSON parser keeps non-negative whole numbers as unsigned, so this branch needs only the
    // upper bound. 3000000000 fails it and falls through to the throw at the end.
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(u);
    } else {
      int64_t i = v.get<int64_t>();
      if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(i);
      }
    }
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    // A number written as 5.0 is accepted as 5, while 2.5 fails the trunc test. The range is
    // tested before the cast, which would be undefined outside it.
    if (d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max() && d == std::trunc(d)) {
      return static_cast<int32_t>(d);
    }
  }
  throw std::runtime_error("an int entry that is no 32-bit integer: " + v.dump());
}

// The map is sorted by key, so the same settings give the same text whatever order they were set
// in.
std::string Serialize(const Store& s) {
  json entries = json::array();
  for (const auto& [key, value] : s.values) {
    json entry = json::object();
    PutText(entry, "k", key);
    switch (value.kind) {
      case Value::Kind::Int:
        entry["t"] = "int";
        entry["v"] = value.i;
        break;
      case Value::Kind::Float:
        entry["t"] = "float";
        entry["v"] = FloatToJson(value.f);
        break;
      case Value::Kind::String:
        entry["t"] = "string";
        PutText(entry, "v", value.s);
        break;
    }
    entries.push_back(std::move(entry));
  }
  json root = {{"version", 1}, {"entries", std::move(entries)}};
  // dump throws on strings that are not valid UTF-8, which is why keys and string values go
  // through PutText.
  return root.dump(2) + "\n";
}

// Fills a map of its own and returns it only after the last entry was read. One bad entry throws,
// so the caller gets all the settings or none.
std::map<std::string, Value, std::less<>> Parse(const std::string& text) {
  System::CheckJsonDepth(text, "The store");
  json root = json::parse(text);
  // Compared as stored: a version number beyond the integer range must not be converted to one.
  if (!root.is_object() || !root.contains("version") || root.at("version") != json(1)) {
    throw std::runtime_error("not a version 1 store");
  }
  std::map<std::string, Value, std::less<>> values;
  for (const json& entry : root.at("entries")) {
    std::string key = GetText(entry, "k");
    std::string type = entry.at("t").get<std::string>();
    Value v;
    if (type == "int") {
      v.kind = Value::Kind::Int;
      v.i = IntFromJson(entry.at("v"));
    } else if (type == "float") {
      v.kind = Value::Kind::Float;
      v.f = FloatFromJson(entry.at("v"));
    } else if (type == "string") {
      v.kind = Value::Kind::String;
      v.s = GetText(entry, "v");
    } else {
      throw std::runtime_error("unknown type \"" + type + "\"");
    }
    // If a key occurs twice in the file, the later entry wins.
    values[std::move(key)] = std::move(v);
  }
  return values;
}

// Worked out anew on each call, since the persistent folder can change during a run. An empty
// result means that no folder is set: Ready then loads nothing and WriteLocked refuses to save.
std::string PathNow() {
  std::string folder = Application::persistentDataPath();
  return folder.empty() ? std::string() : (fs::path(folder) / kFileName).string();
}

// The lock must be held. Raises IOException; the file at s.path is either the old one or the new one.
void WriteLocked(Store& s) {
  if (s.path.empty()) throw System::IOException("The persistent data folder is not set; settings cannot be saved.");
  std::string text = Serialize(s);
  std::error_code error;
  fs::create_directories(fs::path(s.path).parent_path(), error);
  // A name of this writer's own: two processes saving at once each rename a whole file of their own, instead of
  // one truncating the file the other is about to rename.
  System::TemporaryFile temp = System::TemporaryFile::Create(s.path, System::TemporaryFiles::kAtomicWrite);
  std::FILE* file = std::fopen(temp.Path().c_str(), "wb");
  if (file == nullptr) {
    throw System::IOException("Cannot write " + temp.Path() + ": " + std::generic_category().message(errno));
  }
  // The order matters: fflush hands the buffered bytes to the system, and fsync then forces them
  // to disk. Only after that may the rename happen, or a crash could leave the real name on a
  // half-written file.
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
            fsync(fileno(file)) == 0;
  // Kept before fclose, which may overwrite errno.
  int writeError = errno;
  // fclose stands first so that the file is closed even when the write has failed.
  ok = (std::fclose(file) == 0) && ok;
  if (ok) {
    // Commit answers 0 or an error number. The dirty flag is cleared only on 0, so after a failed
    // save SaveIfChanged still tries again.
    writeError = temp.Commit(s.path);
    if (writeError == 0) {
      s.dirty = false;
      return;
    }
  }
  throw System::IOException("Cannot save settings to " + s.path + ": " + std::generic_category().message(writeError));
}

// The lock must be held. Loads the file of the current persistent folder on first use and when the folder has
// changed (after saving what the previous folder's store had not saved).
Store& Ready() {
  Store& s = S();
  std::string path = PathNow();
  // The path is compared on each access, so a changed folder falls through to a fresh load.
  if (s.loaded && path == s.path) return s;
  if (s.loaded && s.dirty && !s.path.empty()) {
    try {
      // Must run before s.path changes, so that the unsaved values go to the folder they belong
      // to. A failure is only logged: the switch goes on, and those values are dropped below.
      WriteLocked(s);
    } catch (const System::Exception& e) {
      Debug::LogError("PreferenceStore: " + e.Message());
    }
  }
  // Set before the file is read, so a missing or damaged file counts as an empty store and is not
  // tried again on each access.
  s.loaded = true;
  s.path = path;
  s.values.clear();
  s.dirty = false;
  std::error_code error;
  if (!path.empty() && fs::exists(path, error)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
      if (!in) throw std::runtime_error("cannot read the file");
      s.values = Parse(text.str());
    } catch (const std::exception& e) {
      // Keep the unreadable file for whoever wants to look at it, and start afresh.
      std::string aside = path + ".corrupt";
      fs::rename(path, aside, error);
      const std::string moved = error ? "could not move it to " + aside + " (" + error.message() + ")"
                                      : "moved it to " + aside;
      Debug::LogError("PreferenceStore: cannot read " + path + " (" + e.what() + "); " + moved +
                      " and started with no settings.");
      s.values.clear();
    }
  }
  // The old handler goes before the new one is added, so loading again does not pile up quit
  // saves.
  if (s.quitHandler != 0) Application::quitting().Remove(s.quitHandler);
  s.quitHandler = Application::quitting().Add([] { PreferenceStore::SaveIfChanged(); });
  return s;
}

size_t TotalSize(const Store& s) {
  size_t total = 0;
  for (const auto& [key, value] : s.values) total += key.size() + value.Size();
  return total;
}

void Put(std::string_view key, Value value) {
  // The mutex is not recursive and stays held through Ready and WriteLocked, so neither may call a
  // public method that locks it.
  std::lock_guard lock(S().mutex);
  Store& s = Ready();
  if (s.capacity > 0) {
    auto it = s.values.find(key);
    // The entry about to be replaced is taken off the total first. With a capacity of 100 and 90
    // in use, replacing an entry of 30 with one of 40 makes 60 + 40 = 100, which still fits.
    size_t before = TotalSize(s) - (it == s.values.end() ? 0 : it->first.size() + it->second.Size());
    // Thrown before the table is touched, so the old value stays in place.
    if (before + key.size() + value.Size() > s.capacity) throw PreferenceStoreException();
  }
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  s.dirty = true;
}

// Calls read under the lock, with a pointer into the table or null for a missing key. The callback
// must return a copy, since the pointer may dangle once the lock is released.
template <class F>
auto Find(std::string_view key, F read) {
  std::lock_guard lock(S().mutex);
  Store& s = Ready();
  auto it = s.values.find(key);
  return read(it == s.values.end() ? nullptr : &it->second);
}

}  // namespace

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  Value v;
  v.kind = Value::Kind::Int;
  v.i = value;
  Put(key, std::move(v));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Value v;
  v.kind = Value::Kind::Float;
  v.f = value;
  Put(key, std::move(v));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Value v;
  v.kind = Value::Kind::String;
  v.s = std::string(value);
  Put(key, std::move(v));
}

// Nothing is converted between kinds: a key that holds a float or a string gives the default here.
// GetFloat and GetString keep the same rule.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) {
  return Find(key, [&](const Value* v) { return v && v->kind == Value::Kind::Int ? v->i : defaultValue; });
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
  return Find(key, [&](const Value* v) { return v && v->kind == Value::Kind::Float ? v->f : defaultValue; });
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  return Find(key, [&](const Value* v) {
    return v && v->kind == Value::Kind::String ? v->s : std::string(defaultValue);
  });
}

bool PreferenceStore::HasKey(std::string_view key) {
  return Find(key, [](const Value* v) { return v != nullptr; });
}

void PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    s.values.erase(it);
    s.dirty = true;
  }
}

// Empties the table in memory only; the file keeps its entries until the next save.
void PreferenceStore::DeleteAll() {
  std::lock_guard lock(S().mutex);
  Store& s = Ready();
  // Asked before clear, which would make the table look empty every time.
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

// Writes even when nothing has changed, and lets IOException reach the caller, where SaveIfChanged
// logs it.
void PreferenceStore::Save() {
  std::lock_guard lock(S().mutex);
  WriteLocked(Ready());
}

std::string PreferenceStore::FilePath() { return PathNow(); }

void PreferenceStore::SaveIfChanged() {
  std::lock_guard lock(S().mutex);
  // Takes S() rather than Ready(), so a save at quit neither loads a store nor moves to another
  // folder. It writes to the path the values were loaded for.
  Store& s = S();
  if (!s.loaded || !s.dirty || s.path.empty()) return;
  try {
    WriteLocked(s);
  } catch (const System::Exception& e) {
    Debug::LogError("PreferenceStore: " + e.Message());
  }
}

// Drops unsaved changes: with loaded and dirty both cleared, the next access reads the file again
// without saving first. The capacity stays.
void PreferenceStore::Reload() {
  std::lock_guard lock(S().mutex);
  Store& s = S();
  s.loaded = false;
  s.values.clear();
  s.dirty = false;
}

// Lowering the limit removes nothing already stored; it is checked only when Put next stores a
// value. 0 lifts it.
void PreferenceStore::SetCapacity(size_t bytes) {
  std::lock_guard lock(S().mutex);
  S().capacity = bytes;
}

}  // namespace HalvaneEngine
