// CommonJS require run by scripts: module lookup from the top level and from modules, the cache and its loaded
// flag, the wrapper's strict code, byte-order marks, "#!" lines, trailing zero bytes, and every error text.
#include <gtest/gtest.h>

#include "host/services/QuickJsRequire.h"
#include "tests/host/ModuleFixture.h"

namespace {

using namespace HostTest;

// Runs small scripts against a set of module files and checks what require returns, what it leaves
// in require.cache, how many load lines it logs and which error text reaches the script. Within a
// test the scripts share one context, so globals and cached modules carry over, and later
// expectations often rest on earlier statements. The number of load lines shows whether a module
// was really loaded: a cache hit adds none. The later tests make runtimes of their own, and the
// wrapping of source bytes is checked directly, without an engine.
class RequireTest : public ModuleFixture {};

TEST_F(RequireTest, TheGlobalRequire) {
  EXPECT_EQ(EvalText("typeof require + ' ' + require.name + ' ' + require.length + ' [' + require.moduleId + '] ' + "
                     "typeof require.cache + ' ' + Object.keys(require.cache).length"),
            "function require 1 [] object 0");
  EXPECT_EQ(EvalText("require('both')"), "R both.js.bytes");
  EXPECT_EQ(EvalText("require('ui')"), "P ui/lib/main.js");
  // Keys are the resolved paths in load order. For "ui" the key is the entry file its package
  // names, not the package file.
  EXPECT_EQ(EvalText("JSON.stringify(Object.keys(require.cache))"),
            "[\"" + PackagedDir() + "/both.js.bytes\",\"" + DataDir() + "/ui/lib/main.js\"]");
  // From the top level "./x" is "x", and both share one module.
  EXPECT_EQ(EvalText("require('./both') === require('both')"), "true");
  // The four calls that name "both" or "ui" load two files; "./both" is answered from the cache.
  EXPECT_EQ(LoadLines(), 2u);
}

TEST_F(RequireTest, ASecondRequireReturnsTheCachedExportsWithoutReadingAgain) {
  // fnLoads is a global, so it outlives the module's scope; it still reads 1 after two calls
  // because the body ran once.
  EXPECT_EQ(EvalText("var f1 = require('fn'); var f2 = require('fn'); "
                     "[typeof f1, f1(), f1 === f2, globalThis.fnLoads].join(' ')"),
            "function 42 true 1");
  std::vector<HalvaneEngine::LogCapture::Line> loads = LinesWith("Load module:");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].type, HalvaneEngine::LogType::Log);
  EXPECT_EQ(Body(loads[0].text), "Load module:    " + PackagedDir() + "/fn.js.bytes");
}

TEST_F(RequireTest, ModulesRunAsStrictFunctionsWithTheirPaths) {
  Run("var s = require('strict');");
  // The last value is false because the module noted its own flag while its body was still
  // running. The flag turns true only after the body returns, as the cache entry shows below.
  EXPECT_EQ(EvalText("[s.thisIsUndefined, s.undeclaredThrows, s.sameCache, s.loaded].join(' ')"),
            "true true true false");
  EXPECT_EQ(EvalText("s.filename"), PackagedDir() + "/strict.js.bytes");
  EXPECT_EQ(EvalText("s.moduleId"), PackagedDir() + "/strict.js.bytes");
  EXPECT_EQ(EvalText("s.dirname"), PackagedDir());
  EXPECT_EQ(EvalText("require.cache[s.filename].loaded"), "true");
  // In strict code the assignment throws, so no global is left behind.
  EXPECT_EQ(EvalText("typeof undeclaredName"), "undefined");
}

TEST_F(RequireTest, TheMainValueIsHandedToModules) {
  EXPECT_EQ(EvalText("String(require('strict').main)"), "undefined");
  // A module sees the main value of the time it runs. The cached entry, the only one so far, has
  // to go, or the next require would return the old exports.
  Run("require.main = 'the start module'; delete require.cache[Object.keys(require.cache)[0]];");
  EXPECT_EQ(EvalText("require('strict').main"), "the start module");
}

TEST_F(RequireTest, MarkHashbangAndTrailingZero) {
  EXPECT_EQ(EvalText("require('bom').file"), PackagedDir() + "/bom.js.bytes");
  // The "#!" line stays line 1: the wrapper adds no line.
  EXPECT_NE(EvalText("require('bom').line")->find("bom.js.bytes:2"), std::string::npos)
      << *EvalText("require('bom').line");
  EXPECT_EQ(EvalText("require('hashbang')"), "hashbang");
  EXPECT_EQ(EvalText("require('zero')"), "zero-terminated");
}

TEST_F(RequireTest, RelativeIdsFollowTheCallingModule) {
  EXPECT_EQ(EvalText("var a = require('lib/a'); [a.b, a.top].join(' | ')"), "R lib/b.js.bytes | R top.js.bytes");
  // Uses the global "a" that the script above declared.
  EXPECT_EQ(EvalText("a.dir"), PackagedDir() + "/lib");
  // The relative id used inside lib/a and the plain id used here lead to one path, hence one cache
  // entry.
  EXPECT_EQ(EvalText("require('lib/b') === a.b"), "true");
  EXPECT_EQ(ErrorOf("require('../x')"), "invalid module path (out of sourceRoot): ../x");
  // Entering "a" goes one level down, the first ".." comes back to the root and the second leaves
  // it.
  EXPECT_EQ(ErrorOf("require('./a/../../x')"), "invalid module path (out of sourceRoot): ./a/../../x");
  // The empty part between the two slashes is no level. If it counted, the depth would run 1, 2,
  // 1, 0 and the id would pass.
  EXPECT_EQ(ErrorOf("require('./a//../../x')"), "invalid module path (out of sourceRoot): ./a//../../x");
}

TEST_F(RequireTest, ErrorTexts) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"require()", "require module id"},
      {"require(5)", "require module id (string)"},
      {"require({})", "require module id (string)"},
      {"require('init.js')", "module not found: init.js"},
      {"require('missing')", "module not found: missing"},
      {"require('split')", "module not found: split"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(c.call), c.message) << c.call;
    EXPECT_EQ(EvalText("(function () { try { " + std::string(c.call) + "; } catch (e) { return e.name; } })()"),
              "InternalError");
  }
  // The resolver's own failures keep their messages.
  EXPECT_EQ(ErrorOf("require('broken')").rfind("Invalid JSON in ", 0), 0u);
  EXPECT_EQ(ErrorOf("require('nomain')").rfind("No \"main\" in ", 0), 0u);
  EXPECT_EQ(ErrorOf("require('climb')").rfind("The path climbs above its start", 0), 0u);
  EXPECT_EQ(ErrorOf("require('syntax')").rfind("unexpected token", 0), 0u);
  // Only "syntax" got as far as loading; the other calls failed before that.
  EXPECT_EQ(LoadLines(), 1u);
}

TEST_F(RequireTest, AnIdWithAZeroCharacterIsRefusedNotCutShort) {
  // Cut at the zero, "top\0zzz" would load top.js.bytes.
  EXPECT_EQ(ErrorOf("require('top\\0zzz')").rfind("ArgumentException: Null character in module id.", 0), 0u)
      << ErrorOf("require('top\\0zzz')");
  EXPECT_EQ(ErrorOf("require('\\0')").rfind("ArgumentException:", 0), 0u);
  // Nor is a lone surrogate taken, which no UTF-8 file name holds.
  EXPECT_EQ(ErrorOf("require('top\\uD800')").rfind("ArgumentException: Unpaired surrogate in module id.", 0), 0u)
      << ErrorOf("require('top\\uD800')");
  // Each id was refused before any file was loaded.
  EXPECT_EQ(LoadLines(), 0u);
  EXPECT_EQ(EvalText("require('top').name === undefined ? 'loaded' : 'loaded'"), "loaded");
}

TEST_F(RequireTest, AModuleThatThrowsHalfWayStaysCachedAsItWasLeft) {
  EXPECT_EQ(ErrorOf("require('throws')"), "half-way");
  // The second call does not throw: it returns the exports as the throw left them. join writes the
  // unset "after" as nothing, which is why two spaces stand before the 1.
  EXPECT_EQ(EvalText("var t = require('throws'); [t.before, t.after, globalThis.throwsRuns].join(' ')"),
            "set before the throw  1");
  std::string key = PackagedDir() + "/throws.js.bytes";
  EXPECT_EQ(EvalText("require.cache['" + key + "'].loaded"), "false");
  // Deleting the key loads it afresh.
  Run("delete require.cache['" + key + "'];");
  EXPECT_EQ(ErrorOf("require('throws')"), "half-way");
  EXPECT_EQ(EvalText("globalThis.throwsRuns"), "2");
  // A module that does not compile stays cached too, with its untouched exports.
  EXPECT_EQ(ErrorOf("require('syntax')").rfind("unexpected token", 0), 0u);
  // The entry is cached before the source is compiled, so a second call finds the empty exports
  // object instead of the syntax error.
  EXPECT_EQ(EvalText("JSON.stringify(require('syntax'))"), "{}");
}

TEST_F(RequireTest, SelfRequireAndCyclesSeeTheExportsStillLoading) {
  // The module is in the cache before its body runs, so requiring itself gives the very object it
  // is filling rather than starting a second load.
  EXPECT_EQ(EvalText("var s = require('self'); [s.early, s.sameObject, s.loadedWhileLoading].join(' ')"),
            "early true false");
  // The partner gets whatever cycle_a had exported by the time it was asked for.
  EXPECT_EQ(EvalText("require('cycle_a').partnerSawA"), "a:still loading");
}

TEST_F(RequireTest, ResetEmptiesTheCacheAndHeldModulesStayUsable) {
  // "counter" is the only module loaded so far, so the first key is its own; "held" is the cache's
  // module record, "first" its exports.
  Run("var first = require('counter'); var held = require.cache[Object.keys(require.cache)[0]];");
  Run("require('fn');");
  Quick::QuickJsRequire::Reset(ctx);
  EXPECT_EQ(EvalText("Object.keys(require.cache).length"), "0");
  // The old objects keep count 1. The module runs again for the new require and reaches 2, since
  // its counter lives outside the module.
  EXPECT_EQ(EvalText("[first.count, held.exports.count, held.loaded, require('counter').count].join(' ')"),
            "1 1 true 2");
  // counter, fn, and counter once more after the reset.
  EXPECT_EQ(LoadLines(), 3u);
  // A key that cannot be deleted ends the reset instead of looping.
  Run("Object.defineProperty(require.cache, 'stuck', {value: 1, enumerable: true, configurable: false});");
  Quick::QuickJsRequire::Reset(ctx);
  EXPECT_EQ(EvalText("JSON.stringify(Object.keys(require.cache))"), "[\"stuck\"]");
}

TEST_F(RequireTest, EachContextHasItsOwnCacheAndRequire) {
  Run("require('counter');");
  // Both runtimes share the file system and the resolver; only the engine side is separate.
  System::Ref<Quick::ScriptRuntime> second = Quick::JsEngine::CreateRuntime(7, fileSystem, resolver);
  JSContext* other = second->nativeContext();
  JSValue v = second->EvalString("require('counter').count + ' ' + Object.keys(require.cache).length");
  EXPECT_EQ(v.ToString(other), std::optional<std::string>("1 1"));
  // The value belongs to the second engine and must be freed with that context while it still
  // exists.
  QuickJs::JS_FreeValue(other, v);
  // The first context's module was not loaded again.
  EXPECT_EQ(EvalText("require('counter').count + ' ' + Object.keys(require.cache).length"), "1 1");
  EXPECT_EQ(LoadLines(), 2u);
  second = nullptr;
}

// Exists says yes, the read gives nothing.
class UnreadableFileSystem : public Quick::IFileSystem {
  DRUNE_CLASS("HostTest", UnreadableFileSystem, Quick::IFileSystem);

public:
  // Yes to every path means the first candidate counts as found, so the failure can only come from
  // the read.
  bool Exists(const std::string&) override { return true; }
  std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ReadAllText(const std::string&) override { return std::nullopt; }
};

TEST_F(RequireTest, AFileThatCannotBeReadAndARuntimeWithoutAFileSystem) {
  System::Ref<Quick::ScriptRuntime> unreadable =
      Quick::JsEngine::CreateRuntime(8, System::MakeRef<UnreadableFileSystem>(), nullptr);
  JSContext* c = unreadable->nativeContext();
  // The value of a try statement is that of its catch block, so the script yields the message
  // without a function around it.
  JSValue v = unreadable->EvalString("try { require('x'); } catch (e) { e.message }");
  EXPECT_EQ(v.ToString(c), "require module load failed. (x)");
  QuickJs::JS_FreeValue(c, v);

  // Made without a resolver: an empty FileResolver; without a file system: a null-reference error.
  System::Ref<Quick::ScriptRuntime> bare = Quick::JsEngine::CreateRuntime(9, nullptr, nullptr);
  ASSERT_TRUE(bare->fileResolver());
  c = bare->nativeContext();
  v = bare->EvalString("try { require('x'); } catch (e) { e.message }");
  EXPECT_EQ(v.ToString(c), "Object reference not set to an instance of an object.");
  QuickJs::JS_FreeValue(c, v);
}

TEST(FixModuleBytesTest, WrapsTheSourceAsOneFunction) {
  using Quick::QuickJsRequire;
  auto fix = [](const std::string& bytes) {
    std::optional<std::vector<uint8_t>> out =
        QuickJsRequire::FixModuleBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Checks the closing zero here and cuts it off below, so the expectations show only the text.
    EXPECT_TRUE(out && !out->empty() && out->back() == 0);
    return std::string(out->begin(), out->end() - 1);
  };
  const std::string prefix = "(function(exports,require,module,__filename,__dirname){";
  // The line break ends a "//" comment on the source's last line. Without it "#!" alone would
  // become "//})" and the function would never close.
  const std::string suffix = "\n})";
  EXPECT_EQ(fix(""), prefix + suffix);
  EXPECT_EQ(fix("x=1"), prefix + "x=1" + suffix);
  EXPECT_EQ(fix(std::string("x=1\0", 4)), prefix + "x=1" + suffix);
  // Only one trailing zero is dropped; the other stays part of the source.
  EXPECT_EQ(fix(std::string("x\0\0", 3)), prefix + std::string("x\0", 2) + suffix);
  // The mark goes first, otherwise "#!" would not stand at the start and would not be turned into
  // "//".
  EXPECT_EQ(fix("\xEF\xBB\xBF#!node\nx"), prefix + "//node\nx" + suffix);
  EXPECT_EQ(fix("#!"), prefix + "//" + suffix);
  EXPECT_EQ(fix("#"), prefix + "#" + suffix);
  // Two of the mark's three bytes are not a mark and stay.
  EXPECT_EQ(fix("\xEF\xBB"), prefix + "\xEF\xBB" + suffix);
  // No bytes at all stay none, unlike an empty source, which is still wrapped.
  EXPECT_EQ(QuickJsRequire::FixModuleBytes(std::nullopt), std::nullopt);
}

}  // namespace
