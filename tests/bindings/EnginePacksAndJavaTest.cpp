// Asset packs loaded from scripts both ways, and Java calls from scripts recorded with their arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/system/Stream.h"
#include "binding/ExportDump.h"
#include "marshal/Marshal.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using EngineBindingTest::EngineBindingFixture;
using HalvaneEngine::AssetPack;
using HalvaneEngine::AssetPackArchive;
using HalvaneEngine::JniCallKind;
using HalvaneEngine::JniRegistry;
using HalvaneEngine::PlayerLoop;
namespace fs = std::filesystem;

// Provides a pack file on disk and the bytes of a second pack as a script array. Loaded packs are
// held by the host and outlive a script context, so both sides are cleaned up after each test.
class EnginePacksTest : public EngineBindingFixture {
protected:
  void SetUp() override {
    EngineBindingFixture::SetUp();
    // The process id keeps test processes running at the same time from writing and deleting each
    // other's file.
    path = fs::temp_directory_path() / ("drune-script-pack-" + std::to_string(::getpid()) + ".pack");
    std::vector<uint8_t> bytes =
        AssetPackArchive::BuildPack("ui", {{"Assets/UI/Logo.txt", "logo text"}, {"Assets/UI/menu.json", "{}"}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a script opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // The bytes are written out as a script array literal. The comma after the last number adds no
    // element: [1,2,] has length 2.
    std::string array = "[";
    for (uint8_t b : AssetPackArchive::BuildPack("mem", {{"a.txt", "from memory"}})) array += std::to_string(b) + ",";
    array += "]";
    Run("globalThis.packPath = '" + path.string() + "'; globalThis.packBytes = " + array + ";");
  }
  // The script globals are dropped first, while the context still exists to run the script, and
  // the base TearDown comes last for the same reason. Unloading every pack lets the next test
  // start with none loaded, which its first row may count on.
  void TearDown() override {
    Run("globalThis.pack = undefined; globalThis.request = undefined;");
    AssetPack::UnloadAllAssetPacks(true);
    fs::remove(path);
    EngineBindingFixture::TearDown();
  }
  fs::path path;
};

TEST_F(EnginePacksTest, LoadedSynchronouslyFromAFile) {
  // Asset names come back in lower case, yet lookup takes the mixed-case path or the short name
  // and returns the same object for both. Asking for a type that neither asset has gives null or
  // an empty list. The wrong-checksum row has to follow Unload: while the pack is loaded, the file
  // gives null for its name alone and the checksum would go untested.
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
  // A null result has several causes in these rows, so the log confirms that the checksum was the
  // reason.
  EXPECT_TRUE(log.Contains("CRC Mismatch."));
}

TEST_F(EnginePacksTest, LoadedAsynchronouslyAndFromMemory) {
  Run("globalThis.request = H.AssetPack.LoadFromFileAsync(packPath);");
  EXPECT_EQ(Value("request instanceof H.AsyncOperation"), "true");
  // No frame has run yet, so the request still has to be pending; progress is made by the ticks
  // below.
  EXPECT_EQ(Value("request.isDone + ',' + request.progress"), "false,0");
  EXPECT_EQ(Value("request.assetPack"), "undefined");
  // The limit of 1000 frames turns a load that does not finish into a failed expectation instead
  // of an endless loop.
  for (int i = 0; i < 1000 && Value("request.isDone") != "true"; ++i) PlayerLoop::Tick();
  EXPECT_EQ(Value("request.isDone + ',' + request.progress"), "true,1");
  EXPECT_EQ(Value("H.AssetPack.GetAllLoadedAssetPacks().length"), "1");

  // An empty array is a valid argument that holds no pack, so it gives null, while text is a
  // mismatch. The asynchronous row checks just the returned type, as the pack named mem is already
  // loaded by the row before it.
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

// Scripts have no stream class: they reach the stream forms only with a stream another host call handed them,
// here a global set by the test.
TEST_F(EnginePacksTest, LoadedFromAStreamTheHostHandedOver) {
  // The stream forms are looked up in the export listing, where they have to stand directly after
  // LoadFromMemory and in this order.
  std::vector<std::string> members = Quick::ExportDump::Find(ctx, "HalvaneEngine.AssetPack").members;
  auto memory = std::find(members.begin(), members.end(), "static function LoadFromMemory 0");
  ASSERT_NE(memory, members.end());
  // The comparison reads three entries past the one found, so four have to remain; the assertion
  // stops the test before it could read beyond the end.
  ASSERT_GE(members.end() - memory, 4);
  EXPECT_EQ(std::vector<std::string>(memory + 1, memory + 4),
            (std::vector<std::string>{"static function LoadFromStreamAsync 0", "static function LoadFromStream 0",
                                      "static function SetAssetPackDecryptKey 1"}));

  // Every stream holds a pack of a different name, since a second pack with a loaded name would
  // give null, but the same asset a.txt, so one lookup serves them all.
  auto stream = [](const std::string& name, const std::string& text) {
    return System::MakeRef<System::IO::MemoryStream>(AssetPackArchive::BuildPack(name, {{"a.txt", text}}));
  };
  // Setting the property takes over the reference to the converted value, so the global object is
  // the one thing left to free here. The stream crosses as a plain System object because it has no
  // script class of its own.
  auto give = [&](const char* name, const System::Ref<System::IO::Stream>& value) {
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::QuickJs::JS_SetPropertyStr(ctx, global, name, Quick::Marshal<System::Ref<System::Object>>::ToJs(*rt, value));
    Quick::QuickJs::JS_FreeValue(ctx, global);
  };
  give("one", stream("s1", "from a stream"));
  // This stream stays in a local as well, so that its position can be checked after the scripts
  // have read it.
  auto small = stream("s2", "read seven bytes at a time");
  give("small", small);
  give("checked", stream("s3", "checked"));
  auto closed = stream("s4", "closed");
  closed->Close();
  give("closed", closed);
  give("later", stream("s5", "later"));

  // The refused calls on later fail at argument matching and leave it unread, which the
  // asynchronous load below needs. null and undefined do pass the match, and the host then rejects
  // them as a missing argument.
  const Case cases[] = {
      {"one instanceof System.Object", "true"},
      {"H.AssetPack.LoadFromStream(one).LoadAsset('a').ToString()", "from a stream"},
      {"H.AssetPack.LoadFromStream(one)", "null"},  // read to its end already
      {"H.AssetPack.LoadFromStream(small, 0, 7).LoadAsset('a').ToString()", "read seven bytes at a time"},
      {"H.AssetPack.LoadFromStream(checked, 1)", "null"},  // wrong checksum
      {"H.AssetPack.LoadFromStream()", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream(1)", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream('bytes')", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream(H.AssetPack.TypeOf())", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream(later, '0')", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream(later, 0, 0, 0)", "error: arguments not match."},
      {"H.AssetPack.LoadFromStreamAsync(later, 0, 0, 0)", "error: arguments not match."},
      {"H.AssetPack.LoadFromStreamAsync(true)", "error: arguments not match."},
      {"H.AssetPack.LoadFromStream(null)", "error: ArgumentNullException: Value cannot be null.*"},
      {"H.AssetPack.LoadFromStreamAsync(undefined, 0)", "error: ArgumentNullException: Value cannot be null.*"},
      {"H.AssetPack.LoadFromStream({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"H.AssetPack.LoadFromStream(closed)", "error: ArgumentException: The stream cannot be read.*"},
  };
  Check(cases);
  EXPECT_TRUE(log.Contains("CRC Mismatch."));
  // Reading in blocks of seven bytes has to reach the end of the stream, including a last block
  // that may be shorter.
  EXPECT_EQ(small->Position(), small->Length());

  Run("globalThis.request = H.AssetPack.LoadFromStreamAsync(later, 0, 3);");
  EXPECT_EQ(Value("request instanceof H.AsyncOperation"), "true");
  for (int i = 0; i < 1000 && Value("request.isDone") != "true"; ++i) PlayerLoop::Tick();
  EXPECT_EQ(Value("request.isDone"), "true");
  // The packs are listed in the order they were loaded. The streams with the wrong checksum and
  // the closed state left nothing behind, so three remain.
  EXPECT_EQ(Value("H.AssetPack.GetAllLoadedAssetPacks().map(p => p.LoadAsset('a').ToString()).join('|')"),
            "from a stream|read seven bytes at a time|later");
}

// Java calls go to a registry that stands in for the Java side and records them, so no Java
// runtime takes part.
class EngineJavaTest : public EngineBindingFixture {
protected:
  void SetUp() override {
    EngineBindingFixture::SetUp();
    // Both handlers return an empty value; the tests look at the recorded arguments, not at
    // results.
    JniRegistry::DefineClass("com.example.Echo")
        .Method("say", [](const HalvaneEngine::JniInvocation&) { return System::Any(); })
        .StaticMethod("hello", [](const HalvaneEngine::JniInvocation&) { return System::Any(); });
  }
  // The arguments of the last recorded call of that member, as kind:text items.
  std::string LastArgs(const std::string& member) {
    // The records are searched from the newest back, so a member called several times gives its
    // latest call.
    std::vector<HalvaneEngine::JniCallRecord> calls = JniRegistry::Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->member != member) continue;
      std::string out;
      for (const System::Any& a : it->args) {
        if (!out.empty()) out += " ";
        // Null is handled first, as an empty value has no type to ask for a name.
        out += a.IsNull() ? std::string("null") : a.GetType()->Name() + ":" + a.ToString();
      }
      return (it->kind == JniCallKind::CallStatic ? "static " : "") + out;
    }
    // This differs from the empty text that an instance call without arguments gives.
    return "<none>";
  }
};

TEST_F(EngineJavaTest, CallsAreRecordedWithTheirArguments) {
  Run("globalThis.echo = new H.JniObject('com.example.Echo', []);");
  // Script numbers cross as Double, so the whole number 1 is recorded as Double:1 and not as an
  // integer.
  Run("echo.Call('say', 1, 2.5, 'text', true, null);");
  EXPECT_EQ(LastArgs("say"), "Double:1 Double:2.5 String:text Boolean:True null");
  Run("echo.Call('say');");
  EXPECT_EQ(LastArgs("say"), "");
  Run("echo.CallStatic('hello', 7);");
  EXPECT_EQ(LastArgs("hello"), "static Double:7");
  Run("new H.JniClass('com.example.Echo').CallStatic('hello', 'x');");
  EXPECT_EQ(LastArgs("hello"), "static String:x");

  // Objects and arrays are refused with the same message, which names both as Object. The
  // constructor needs its argument array even when it is empty. The row that disposes echo has to
  // stay behind the others that use it, since later calls on it throw.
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
