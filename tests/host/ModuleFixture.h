// The module fixtures' folders, a default runtime over them with the start-up's four search paths, and helpers
// for scripts that are expected to throw.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/modules/FileResolver.h"
#include "host/modules/HalvaneFileSystem.h"
#include "host/modules/IFileSystem.h"
#include "host/services/QuickJsPrint.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "tests/host/HostFixture.h"

namespace HostTest {

namespace fs = std::filesystem;

// tests/fixtures/modules of the source tree: from the test environment, else from this file's place.
inline std::string ModulesDir() {
  const char* source = std::getenv("DRUNE_SOURCE_DIR");
  fs::path root = source && *source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
  return (fs::absolute(root) / "tests" / "fixtures" / "modules").lexically_normal().string();
}
inline std::string DataDir() { return ModulesDir() + "/data"; }
inline std::string PackageDir() { return ModulesDir() + "/package"; }
inline std::string PackagedDir() { return PackageDir() + "/Resources/js"; }
inline std::string StreamingDir() { return PackageDir() + "/StreamingAssets"; }
inline std::string ChannelDir() { return DataDir() + "/store/js"; }

// A fresh folder per test, removed afterwards.
class TempDir {
public:
  TempDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = (fs::temp_directory_path() /
             ("drune-mod-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name()))
                .string();
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  std::string path_;
};

// The application's set-up: the package and persistent folders of the fixtures, one HalvaneFileSystem and one
// FileResolver with the four search paths in start-up order, handed to the default runtime.
class ModuleFixture : public HostFixture {
protected:
  void SetUp() override {
    HalvaneEngine::Application::SetDataPath(PackageDir());
    HalvaneEngine::Application::SetPersistentDataPath(DataDir());
    HalvaneEngine::Resources::Refresh();
    fileSystem = System::MakeRef<Quick::HalvaneFileSystem>();
    resolver = System::MakeRef<Quick::FileResolver>();
    for (const std::string& path : {DataDir(), ChannelDir(), StreamingDir(), PackagedDir()})
      resolver->AddSearchPath(path);
    Quick::QuickJsPrint::IsEditorOrDevelopmentBuild.store(&NoStackTrace);
    Quick::JsEngine::Initialize(fileSystem, resolver);
    rt = Quick::JsEngine::defaultRuntime();
    ctx = rt->nativeContext();
  }
  void TearDown() override {
    HostFixture::TearDown();
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
  }

  // The message of the error that evaluating the source throws; empty when it throws nothing.
  std::string ErrorOf(const std::string& source) {
    std::optional<std::string> text =
        EvalText("(function () { try { " + source + "; return ''; } catch (e) { return String(e.message); } })()");
    return text.value_or("<no text>");
  }
  size_t LoadLines() const { return LinesWith("Load module:").size(); }

  System::Ref<Quick::HalvaneFileSystem> fileSystem;
  System::Ref<Quick::FileResolver> resolver;
};

}  // namespace HostTest
