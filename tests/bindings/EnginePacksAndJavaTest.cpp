// Asset packs loaded from scripts both ways, and Java calls from scripts recorded with their arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using EngineBindingTest::EngineBindingFixture;
using HalvaneEngine::AssetPack;
using HalvaneEngine::AssetPackArchive;
using HalvaneEngine::JniCallKind;
using HalvaneEngine::JniRegistry;
using HalvaneEngine::PlayerLoop;
namespace fs = std::filesystem;

class EnginePacksTest : public EngineBindingFixture {
protected:
  void SetUp() override {
    EngineBindingFixture::SetUp();
    path = fs::temp_directory_path() / ("drune-script-pack-" + std::to_string(::getpid()) + ".pack");
    std::vector<uint8_t> bytes =
        AssetPackArchive::BuildPack("ui", {{"Assets/UI/Logo.txt", "logo text"}, {"Assets/UI/menu.json", "{}"}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    std::string array = "[";
    for (uint8_t b : AssetPackArchive::BuildPack("mem", {{"a.txt", "from memory"}})) array += std::to_string(b) + ",";
    array += "]";
    Run("globalThis.packPath = '" + path.string() + "'; globalThis.packBytes = " + array + ";");
  }
  void TearDown() override {
    Run("globalThis.pack = undefined; globalThis.request = undefined;");
    AssetPack::UnloadAllAssetPacks(true);
    fs::remove(path);
    EngineBindingFixture::TearDown();
  }
  fs::path path;
};

TEST_F(EnginePacksTest, LoadedSynchronouslyFromAFile) {
  const Case cases[] = {
      {"H.AssetPack.GetAllLoadedAssetPacks().length", "0"},
      {"(globalThis.pack = H.AssetPack.LoadFromFile(packPath)) instanceof H.AssetPack", "true"},
      {"H.AssetPack.GetAllLoadedAssetPacks()[0] === pack", "true"},
      {"pack.GetAllAssetNames().join()", "assets/ui/logo.txt,assets/ui/menu.json"},
      {"pack.isStreamedSceneAssetPack", "false"},
      {"pack.GetAllScenePaths().length", "0"},
      {"pack.Contains('logo') + ',' + pack.Contains('nope')", "true,false"},
      {"pack.LoadAsset('logo').ToString()", "logo text"},
      {"pack.LoadAsset('logo') === pack.LoadAsset('Assets/UI/Logo.txt')", "true"},
      {"pack.LoadAsset('missing')", "null"},
      {"pack.LoadAsset('logo', H.AssetPack.TypeOf())", "null"},
      {"pack.LoadAsset('logo', 3)", "error: arguments not match."},
      {"pack.LoadAllAssets().length", "2"},
      {"pack.LoadAllAssets(H.AssetPack.TypeOf()).length", "0"},
      {"pack.LoadAllAssets(1, 2)", "error: arguments not match."},
      {"pack.LoadAssetWithSubAssets('menu').length", "1"},
      {"H.AssetPack.LoadFromFile(packPath)", "null"},  // a pack of that name is loaded
      {"H.AssetPack.LoadFromFile(packPath, 0, 0, 0)", "error: arguments not match."},
      {"H.AssetPack.LoadFromFile(packPath + '.absent')", "null"},
      {"new H.AssetPack()", "error: AssetPack no constructor available."},
      {"(pack.Unload(true), H.AssetPack.GetAllLoadedAssetPacks().length)", "0"},
      {"H.AssetPack.LoadFromFile(packPath, 1)", "null"},  // wrong checksum
  };
  Check(cases);
  EXPECT_TRUE(log.Contains("CRC Mismatch."));
}

TEST_F(EnginePacksTest, LoadedAsynchronouslyAndFromMemory) {
  Run("globalThis.request = H.AssetPack.LoadFromFileAsync(packPath);");
  EXPECT_EQ(Value("request instanceof H.AsyncOperation"), "true");
  EXPECT_EQ(Value("request.isDone + ',' + request.progress"), "false,0");
  EXPECT_EQ(Value("request.assetPack"), "undefined");
  for (int i = 0; i < 1000 && Value("request.isDone") != "true"; ++i) PlayerLoop::Tick();
  EXPECT_EQ(Value("request.isDone + ',' + request.progress"), "true,1");
  EXPECT_EQ(Value("H.AssetPack.GetAllLoadedAssetPacks().length"), "1");

  const Case cases[] = {
      {"H.AssetPack.LoadFromMemory('text')", "error: arguments not match."},
      {"H.AssetPack.LoadFromMemory([])", "null"},
      {"H.AssetPack.LoadFromMemory(packBytes).LoadAsset('a').ToString()", "from memory"},
      {"H.AssetPack.LoadFromMemoryAsync(packBytes) instanceof H.AsyncOperation", "true"},
      {"new H.AsyncOperation().isDone", "false"},
      {"new H.AsyncOperation(1)", "error: arguments not match."},
      {"(function () { const o = new H.AsyncOperation(); o.priority = 3; o.allowSceneActivation = false;"
       "  return o.priority + ',' + o.allowSceneActivation; })()",
       "3,false"},
  };
  Check(cases);
}

class EngineJavaTest : public EngineBindingFixture {
protected:
  void SetUp() override {
    EngineBindingFixture::SetUp();
    JniRegistry::DefineClass("com.example.Echo")
        .Method("say", [](const HalvaneEngine::JniInvocation&) { return System::Any(); })
        .StaticMethod("hello", [](const HalvaneEngine::JniInvocation&) { return System::Any(); });
  }
  // The arguments of the last recorded call of that member, as kind:text items.
  std::string LastArgs(const std::string& member) {
    std::vector<HalvaneEngine::JniCallRecord> calls = JniRegistry::Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->member != member) continue;
      std::string out;
      for (const System::Any& a : it->args) {
        if (!out.empty()) out += " ";
        out += a.IsNull() ? std::string("null") : a.GetType()->Name() + ":" + a.ToString();
      }
      return (it->kind == JniCallKind::CallStatic ? "static " : "") + out;
    }
    return "<none>";
  }
};

TEST_F(EngineJavaTest, CallsAreRecordedWithTheirArguments) {
  Run("globalThis.echo = new H.JniObject('com.example.Echo', []);");
  Run("echo.Call('say', 1, 2.5, 'text', true, null);");
  EXPECT_EQ(LastArgs("say"), "Double:1 Double:2.5 String:text Boolean:True null");
  Run("echo.Call('say');");
  EXPECT_EQ(LastArgs("say"), "");
  Run("echo.CallStatic('hello', 7);");
  EXPECT_EQ(LastArgs("hello"), "static Double:7");
  Run("new H.JniClass('com.example.Echo').CallStatic('hello', 'x');");
  EXPECT_EQ(LastArgs("hello"), "static String:x");

  const Case cases[] = {
      {"echo.Call('say', {})", "error: NotSupportedException: JSValue type not supported right now: Object"},
      {"echo.Call('say', [1])", "error: NotSupportedException: JSValue type not supported right now: Object"},
      {"H.JniObject.prototype.Call.length + ',' + H.JniObject.prototype.CallStatic.length", "0,0"},
      {"new H.JniObject('com.example.Echo')", "error: arguments not match."},
      {"new H.JniObject('com.example.Echo', 1, 2)", "error: arguments not match."},
      {"new H.JniClass()", "error: arguments not match."},
      {"new H.JniClass('a', 'b')", "error: arguments not match."},
      {"new H.JniClass('com.example.Echo') instanceof H.JniObject", "true"},
      {"typeof H.JniClass.TypeOf + ',' + typeof new H.JniClass('com.example.Echo').GetRawClass",
       "function,function"},
      {"echo.GetRawObject() === echo.GetRawObject()", "true"},
      {"echo.Dispose(1)", "error: arguments not match."},
      {"(echo.Dispose(), echo.Call('say'))", "error: ObjectDisposedException: *"},
      {"new H.JniObject('com.example.Missing', []).Call('x')", "error: JniException: *"},
  };
  Check(cases);
}

}  // namespace
