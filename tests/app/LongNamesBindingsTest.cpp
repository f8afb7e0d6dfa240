// File names up to the file system's 255 bytes through every writer that stages a temporary beside its target
// (CS.File.writeAllText, Quick.FileUtils.SaveFile, Quick.Utils.UnZip), written and read back by real scripts.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bindings/JsBindingExport.h"
#include "platform/system/TemporaryFiles.h"
#include "tests/app/GameFixture.h"

namespace AppTest {
namespace {

// Writes files whose names are 250 to 255 bytes long through three script-facing writers, then
// reads them back in the same script call. The fixture starts the runtime, exports the bindings
// into its context and defines the script globals Q and dir, which the test's script needs before
// it runs. Afterwards a directory walk looks for temporaries left behind.
class LongNames : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartRuntime();
    Quick::JsBindingExport::Export(ctx);
    Run("var Q = Quick, dir = HalvaneEngine.Application.persistentDataPath;");
  }
};

TEST_F(LongNames, NamesOf250BytesAndMoreAreWrittenAndReadBack) {
  std::string wide;
  while (wide.size() + 3 <= 249) wide += "\xE4\xB8\xAD";  // 249 bytes of three-byte characters
  // The sizes are 246 + 4 = 250, 249 + 1 = 250 and 255 bytes, so a temporary named by adding a
  // suffix to the last one would pass the limit.
  const std::vector<std::string> names = {std::string(246, 'n') + ".txt", wide + "x", std::string(255, 'm')};
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    ASSERT_GE(name.size(), 250u);
    const std::string zipPath = (root / ("entry" + std::to_string(i) + ".zip")).string();
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    static const char zipped[] = "zipped";
    // libzip reads this buffer only in zip_close, so it must stay alive until then; the length 6
    // leaves out the terminating null.
    ASSERT_GE(zip_file_add(archive, name.c_str(), zip_source_buffer(archive, zipped, 6, 0), ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0);

    const std::string n = nlohmann::json(name).dump();
    // Each pass adds three files under dir, so the second must list 6; a leftover temporary would
    // raise the count.
    EXPECT_EQ(Text("(function (name) { try {"
                   "  CS.File.writeAllText(dir + '/' + name, 'written');"
                   "  CS.Directory.createDirectory(dir + '/saved');"
                   "  Q.FileUtils.SaveFile([115, 97, 118, 101, 100], dir + '/saved', name);"
                   "  Q.Utils.UnZip(" + nlohmann::json(zipPath).dump() + ", dir + '/unzipped');"
                   "  return [CS.File.readAllText(dir + '/' + name), CS.File.readAllText(dir + '/saved/' + name),"
                   "          CS.File.readAllText(dir + '/unzipped/' + name),"
                   "          CS.FileUtils.FileList(dir, true, '*').length].join(' ');"
                   "} catch (e) { return String(e.message).split('\\n')[0]; } })(" + n + ")"),
              "written saved zipped " + std::to_string(3 * (i + 1)))
        << name.size();
  }
  for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
    EXPECT_FALSE(System::TemporaryFiles::Kind(entry.path().filename().native())) << entry.path();
  }
}

}  // namespace
}  // namespace AppTest
