// Binding libquickjs.so by name: every slot resolves, and missing libraries and functions are named.
#include "host/quickjs/NativeLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/quickjs/QuickJs.h"
#include "host/quickjs/QuickJsNative.h"

namespace {

using Quick::NativeLibrary;

TEST(NativeLibraryTest, EveryFunctionOfTheTableExistsInTheLibrary) {
  NativeLibrary& library = NativeLibrary::QuickJs();
  for (size_t i = 0; i < Quick::QuickJsNative::Count; ++i) {
    const char* symbol = Quick::QuickJsNative::Symbols[i];
    EXPECT_NO_THROW((void)library.Symbol(symbol)) << symbol;
  }
  // Found beside the test executable, where the build puts it.
  std::string path = library.LoadedPath();
  EXPECT_NE(path.find('/'), std::string::npos) << path;
  EXPECT_EQ(path.substr(path.size() - 14), "/libquickjs.so");
}

TEST(NativeLibraryTest, AMissingFunctionIsNamed) {
  try {
    (void)NativeLibrary::QuickJs().Symbol("quick_no_such_function");
    FAIL() << "no error";
  } catch (const Quick::EntryPointNotFoundException& e) {
    EXPECT_EQ(e.Message(), "Unable to find an entry point named 'quick_no_such_function' in shared library 'quickjs'.");
    EXPECT_STREQ(e.TypeName(), "EntryPointNotFoundException");
  }
}

TEST(NativeLibraryTest, AMissingLibraryIsNamed) {
  NativeLibrary missing("nosuchlib", "libdrune-no-such-library.so");
  try {
    missing.Load();
    FAIL() << "no error";
  } catch (const Quick::DllNotFoundException& e) {
    EXPECT_EQ(e.Message().rfind("Unable to load shared library 'nosuchlib' (libdrune-no-such-library.so)", 0), 0u)
        << e.Message();
  }
  // The same error comes from a symbol lookup, which loads first.
  EXPECT_THROW((void)missing.Symbol("JS_NewRuntime"), Quick::DllNotFoundException);
}

TEST(NativeLibraryTest, TheFallbackSettingIsTriedLast) {
  NativeLibrary::QuickJs().Load();
  std::string real = NativeLibrary::QuickJs().LoadedPath();
  // Neither beside the executable nor on the search path under this name: only the setting finds it.
  NativeLibrary byFile("quickjs", "libquickjs-elsewhere.so");
  NativeLibrary::SetFallbackPath(real);
  EXPECT_NO_THROW(byFile.Load());
  EXPECT_EQ(byFile.LoadedPath(), real);
  // A folder as the setting: the file name is looked for in it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drune-native-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink(real, dir / "libquickjs-alt.so");
  NativeLibrary byFolder("quickjs", "libquickjs-alt.so");
  NativeLibrary::SetFallbackPath(dir.string());
  byFolder.Load();
  EXPECT_EQ(byFolder.LoadedPath(), (dir / "libquickjs-alt.so").string());
  NativeLibrary::SetFallbackPath("");
  std::filesystem::remove_all(dir);
}

TEST(NativeLibraryTest, AModuleLoaderIsNeverInstalled) {
  EXPECT_THROW(Quick::QuickJs::JS_SetModuleLoaderFunc(nullptr, nullptr, nullptr, nullptr),
               Quick::MissingMethodException);
}

}  // namespace
