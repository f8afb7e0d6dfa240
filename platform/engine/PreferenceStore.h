// The engine's stored key-value settings, kept in a JSON file in the persistent data folder across runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// (The macro inherits Base's constructors by Base's own name, so the base is named through an alias.)
using PreferenceStoreExceptionBase = System::Exception;
DRUNE_EXCEPTION_MSG(PreferenceStoreException, PreferenceStoreExceptionBase, "Could not store preference value");

// All members are static. Each key holds an int, a float or a string; a Get of another type than the one
// stored gives the default, as the engine does. Keys and strings are any bytes.
//
// The file is <Application::persistentDataPath()>/PreferenceStore.json. It is read on first use, written by
// Save and at quit (Application::quitting, and SaveIfChanged for the player's own shutdown), always through a
// temporary file renamed over it, so a crash mid-write leaves the previous file. A file that cannot be read is
// set aside as PreferenceStore.json.corrupt (logged) and the store starts empty. Thread-safe.
class PreferenceStore : public System::Object {
  DRUNE_CLASS("HalvaneEngine", PreferenceStore, System::Object);

public:
  // Raise PreferenceStoreException ("Could not store preference value") when the value would take the store
  // past its capacity; the store is then unchanged.
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file now (also when nothing changed); raises IOException when it cannot.
  static void Save();

  // ---- The stand-in's controls ----
  static std::string FilePath();
  // Saves only when something changed since the file was last read or written; logs instead of raising.
  static void SaveIfChanged();
  // Forgets what is in memory without saving, as a restart does; the next use reads the file again.
  static void Reload();
  // Bytes of keys and values the store may hold; 0 (the default) for no limit.
  static void SetCapacity(size_t bytes);
};

}  // namespace HalvaneEngine
