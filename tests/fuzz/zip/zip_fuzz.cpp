// Fuzz target: zip extraction; whatever the archive holds, nothing is written outside the target folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/system/Exception.h"
#include "resources/ZipHelper.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = fs::temp_directory_path() / ("drune-fuzz-zip-" + std::to_string(::getpid()));
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root / "in");
  fs::create_directories(root / "out" / "target");
  const fs::path archive = root / "in" / "archive.zip";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    ZipHelper::UnZip(archive.string(), (root / "out" / "target").string(), std::nullopt, true);
  } catch (const System::Exception&) {
  }
  // Beside the target folder there must be nothing, and the archive's folder holds the archive alone.
  for (const fs::path& folder : {root / "out", root / "in"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      fs::path name = entry.path().filename();
      if (name != "target" && name != "archive.zip") std::abort();
    }
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "out" / "target")) {
    if (entry.is_symlink()) std::abort();
  }
  return 0;
}
