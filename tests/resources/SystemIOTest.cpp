// Whole-file saves and loads: folders made, files not truncated, missing files refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "resources/SystemIO.h"

namespace {

namespace fs = std::filesystem;

// Saves to one path three times and reads it back, so each expected content depends on the bytes
// left by the save before; the process id in the folder name keeps parallel runs apart.
TEST(SystemIO, SavesIntoNewFoldersOverwritingFromTheStartWithoutTruncating) {
  fs::path dir = fs::temp_directory_path() / ("drune-systemio-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string path = (dir / "a" / "b" / "data.bin").string();
  Quick::SystemIO::SaveFile(path, {1, 2, 3, 4, 5});
  Quick::SystemIO::SaveFile(path, {9, 8});
  EXPECT_EQ(Quick::SystemIO::LoadFile(path), (std::vector<uint8_t>{9, 8, 3, 4, 5}));
  Quick::SystemIO::SaveFile(path, {});
  EXPECT_EQ(Quick::SystemIO::LoadFile(path).size(), 5u);
  EXPECT_THROW(Quick::SystemIO::LoadFile((dir / "missing").string()), System::FileNotFoundException);
  // The first save made a as a folder, so opening it as a file must fail.
  EXPECT_THROW(Quick::SystemIO::SaveFile((dir / "a").string(), {1}), System::IOException);
  fs::remove_all(dir);
}

}  // namespace
