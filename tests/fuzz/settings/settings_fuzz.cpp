// Fuzz target: the stored settings file as the store reads it at start-up, then read back through the store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PreferenceStore.h"

namespace {

// Gives each input an emptied folder, writes the bytes there as the settings file, reloads the
// store and reads a few keys through each getter. The folder name holds the process id, so
// processes running side by side do not share a file.
std::filesystem::path Folder() {
  // Runs on the first call only, so the data path is set before the store's file path is asked
  // for.
  static const std::filesystem::path folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("drune-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    HalvaneEngine::Application::SetPersistentDataPath(p.string());
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  log->Clear();
  std::filesystem::path folder = Folder();
  std::error_code ignored;
  // The error_code overload reports failure without throwing; the folder must then be made again,
  // because opening an ofstream creates no directories.
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // Reload reads it.
  std::ofstream(HalvaneEngine::PreferenceStore::FilePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  using HalvaneEngine::PreferenceStore;
  PreferenceStore::Reload();
  for (const char* key : {"a", "k", ""}) {
    (void)PreferenceStore::HasKey(key);
    (void)PreferenceStore::GetInt(key);
    (void)PreferenceStore::GetFloat(key);
    (void)PreferenceStore::GetString(key);
  }
  PreferenceStore::Reload();
  return 0;
}
