// Fuzz target: any bytes as the stored settings file; reading it must either load it or set it aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"

// Writes the input over the store's file, reloads the store from it, reads one key through each
// typed getter and reloads again. Folder and data path are set up once per process, before the
// file path is first asked for. No exception is caught, so one that leaves the store ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("drune-fuzz-prefs-" + std::to_string(::getpid()));
  static bool ready = [] {
    std::filesystem::create_directories(dir);
    HalvaneEngine::Application::SetPersistentDataPath(dir.string());
    return true;
  }();
  (void)ready;
  // The folder outlives each input, so a set-aside file from an earlier one is cleared first.
  std::filesystem::remove(dir / "PreferenceStore.json.corrupt");
  {
    // The enclosing block closes the stream, so the bytes are flushed before Reload reads the
    // file.
    std::ofstream out(HalvaneEngine::PreferenceStore::FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  HalvaneEngine::PreferenceStore::Reload();
  HalvaneEngine::PreferenceStore::GetInt("a");
  HalvaneEngine::PreferenceStore::GetFloat("f");
  HalvaneEngine::PreferenceStore::GetString("s");
  HalvaneEngine::PreferenceStore::Reload();
  return 0;
}
