// The script objects Quick.HttpManager and Quick.Utils and the class Quick.ResponseResult, driven by real scripts
// over the frame loop, against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/HttpManager.h"
#include "app/ResponseResult.h"
#include "binding/ExportDump.h"
#include "bindings/JsBindingExport.h"
#include "bindings/manual/JsBindingManualHttpManager.h"
#include "bindings/manual/JsBindingManualUtils.h"
#include "platform/net/HttpClient.h"
#include "resources/ZipHelper.h"
#include "tests/app/GameFixture.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/peers/HttpPeer.h"

namespace AppTest {
namespace {

const Quick::JsBindingEntry kClasses[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("Quick.ResponseResult"),
};
const Quick::JsBindingManualEntry kManual[] = {
    RegistrationTable::Exporter("JsBindingManualHttpManager"),
    RegistrationTable::Exporter("JsBindingManualUtils"),
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JavaScript string literal of the text.
std::string Js(const std::string& text) { return nlohmann::json(text).dump(); }

class ScriptBindings : public DruneTest::WithHttpPeer<AppFixture> {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartRuntime();
    Quick::JsBindingExport::Export(ctx, kClasses, kManual);
    MakeGame();
  }
  void TearDown() override {
    // Nothing of this test may complete into the next one's runtime.
    Quick::JsBindingManualHttpManager::httpManager().AbortAllRequests();
    Drain();
    ZipHelper::SetMaxUnpackedBytes(0);  // a case that lowered the process-wide cap leaves the default behind
    AppFixture::TearDown();
  }

  // Frames until the script condition holds (or every request is done, for a condition of "").
  void TickUntil(const std::string& condition) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (condition.empty() ? !Platform::Net::HttpClient::Shared().HasPending() : Text(condition) == "true") return;
      Ticks(1);
    }
    ADD_FAILURE() << "never reached: " << condition;
  }
  void Drain() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Platform::Net::HttpClient::Shared().HasPending() && std::chrono::steady_clock::now() < giveUp) {
      Platform::Net::HttpClient::Shared().Poll(0.05);
    }
  }
  // What the expression raised, or "no error".
  std::string Raised(const std::string& statement) {
    return Text("(function () { try { " + statement + "; return 'no error'; } catch (e) { return e.message; } })()");
  }
  bool Logged(const std::string& fragment) { return log.Contains(fragment); }

};

TEST(ScriptBindingTable, HttpAndUtilsBindingsAreRegistered) {
  EXPECT_NE(RegistrationTable::Row("Quick.ResponseResult").create, nullptr);
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualHttpManager").exportTo,
            &Quick::JsBindingManualHttpManager::Export);
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualUtils").exportTo, &Quick::JsBindingManualUtils::Export);
}

// ---- Quick.ResponseResult

TEST_F(ScriptBindings, ExportedMembersKeepTheirDefineOrder) {
  Quick::ExportDump::Class result = Quick::ExportDump::Find(ctx, "Quick.ResponseResult");
  EXPECT_EQ(result.base, "System.Object");
  EXPECT_EQ(result.members, (std::vector<std::string>{"static function TypeOf 0", "static get NETWORK_ERROR",
                                                      "getset ok", "getset data", "getset statusCode",
                                                      "getset errorMessage", "getset dataAsText",
                                                      "function ToString 0"}));
  auto members = [&](const std::string& name) {
    Quick::JSValue object = rt->EvalString("Quick." + name);
    std::vector<std::string> lines = Quick::ExportDump::Members(ctx, object);
    Quick::QuickJs::JS_FreeValue(ctx, object);
    return lines;
  };
  EXPECT_EQ(members("HttpManager"), (std::vector<std::string>{"function GET 0", "function POST 0",
                                                              "function Download 5",
                                                              "function AbortAllRequests 0"}));
  EXPECT_EQ(members("Utils"),
            (std::vector<std::string>{"function SetTimeout 2", "function SetTimeoutUnRealtime 2",
                                      "function SetInterval 2", "function SetIntervalUnRealtime 2",
                                      "function ClearTimeout 1", "function ClearInterval 1", "function MD5 2",
                                      "function Base64Encode 1", "function Base64Decode 1", "function UnZip 2"}));
}

TEST_F(ScriptBindings, NewResponseResultIsEmpty) {
  Run("var r = new Quick.ResponseResult();");
  EXPECT_EQ(Text("Quick.ResponseResult.NETWORK_ERROR"), "-1");
  EXPECT_EQ(Text("[r.ok, r.data === null, r.statusCode, r.errorMessage === null, r.dataAsText === ''].join()"),
            "false,true,0,true,true");
  EXPECT_EQ(Text("r.ToString()"), "Error: 0|");
  EXPECT_EQ(Text("r instanceof System.Object"), "true");
}

TEST_F(ScriptBindings, ResponseResultMembersReadBackWhatIsWritten) {
  Run("var r = new Quick.ResponseResult(); r.statusCode = -1; r.errorMessage = 'TimedOut';");
  EXPECT_EQ(Text("r.ToString()"), "Error: -1|TimedOut");
  Run("r.ok = true; r.data = [104, 105]; ");
  EXPECT_EQ(Text("r.dataAsText"), "hi");
  EXPECT_EQ(Text("r.ToString()"), "hi");
  Run("r.dataAsText = 'written'; r.data = [120];");
  EXPECT_EQ(Text("r.dataAsText"), "written") << "a written text wins over the bytes";
  Run("r.data = null;");
  EXPECT_EQ(Text("r.data === null"), "true");
}

TEST_F(ScriptBindings, ResponseResultArgumentCountsAreChecked) {
  EXPECT_EQ(Raised("new Quick.ResponseResult(1)"), "arguments not match.");
  EXPECT_EQ(Raised("new Quick.ResponseResult().ToString(1)"), "arguments not match.");
}

// ---- Quick.HttpManager

TEST_F(ScriptBindings, GetCallsBackWithTheRecordOnALaterFrame) {
  Run("var got = null, self = 0; Quick.HttpManager.GET(" + Js(Url("/text")) +
      ", function (r) { 'use strict'; got = r; self = this; });");
  EXPECT_EQ(Text("got"), "null") << "never inside the call";
  TickUntil("got !== null");
  EXPECT_EQ(Text("got instanceof Quick.ResponseResult"), "true");
  EXPECT_EQ(Text("[got.ok, got.statusCode, got.dataAsText, got.data, self === undefined].join()"),
            "true,200,hello world,hello world,true");
  EXPECT_EQ(Text("got.errorMessage === null"), "true");
}

TEST_F(ScriptBindings, GetOfAnOwnFileReadsIt) {
  fs::path file = root / "package" / "StreamingAssets" / "own file.txt";
  Write(file, "own words");
  Run("var line = null; Quick.HttpManager.GET('file://' + encodeURI(" + Js(file.string()) +
      "), function (r) { line = r.statusCode + ' ' + r.ok + ' ' + r.dataAsText; });");
  TickUntil("line !== null");
  EXPECT_EQ(Text("line"), "200 true own words");
}

TEST_F(ScriptBindings, GetFailuresArriveAsRecords) {
  Run("var got = {}; function keep(name) { return function (r) { got[name] = r.statusCode + '|' + r.errorMessage + "
      "'|' + r.ok; }; }");
  Run("Quick.HttpManager.GET(" + Js(Url("/status/404")) + ", keep('missing'));");
  Run("Quick.HttpManager.GET(" + Js(Url("/slow/4000")) + ", keep('slow'), 1);");
  TickUntil("Object.keys(got).length === 2");
  EXPECT_EQ(Text("got.missing"), "404|Not Found|false");
  EXPECT_EQ(Text("got.slow"), "-1|TimedOut|false");
}

// Every connection of the process held by requests a server never answers: a script's GET and POSTs still end,
// as "TimedOut" within their own time-outs, and once the holders are aborted the next request gets through.
TEST_F(ScriptBindings, RequestsFindingEveryConnectionHeldTimeOut) {
  Platform::Net::HttpClient& shared = Platform::Net::HttpClient::Shared();
  std::vector<Platform::Net::RequestId> held;
  size_t released = 0;
  for (size_t i = 0; i < Platform::Net::HttpClient::kDefaultMaxConnections; ++i) {
    Platform::Net::HttpRequest request;
    request.url = Url("/hang/script");
    request.onComplete = [&released](Platform::Net::HttpResult&) { ++released; };
    held.push_back(shared.Send(std::move(request)));
  }
  Run("var got = {}; function keep(name) { return function (r) { got[name] = r.statusCode + '|' + r.errorMessage + "
      "'|' + r.ok; }; }");
  Run("Quick.HttpManager.GET(" + Js(Url("/text")) + ", keep('get'), 1);"
      "Quick.HttpManager.POST(" + Js(Url("/echo")) + ", 'raw', keep('post'), 1);"
      "Quick.HttpManager.POST(" + Js(Url("/echo")) + ", { a: '1' }, keep('form'), 1);");
  TickUntil("Object.keys(got).length === 3");
  EXPECT_EQ(Text("got.get"), "-1|TimedOut|false");
  EXPECT_EQ(Text("got.post"), "-1|TimedOut|false");
  EXPECT_EQ(Text("got.form"), "-1|TimedOut|false");
  EXPECT_EQ(released, 0u);

  for (auto id : held) shared.Abort(id);
  Run("Quick.HttpManager.GET(" + Js(Url("/text")) + ", keep('after'), 5);");
  TickUntil("got.after !== undefined");
  EXPECT_EQ(Text("got.after"), "200|null|true");
  TickUntil("");
  EXPECT_EQ(released, held.size());
}

TEST_F(ScriptBindings, GetChecksItsArgumentCountAndUrl) {
  EXPECT_TRUE(Raised("Quick.HttpManager.GET('http://127.0.0.1/')")
                  .starts_with("ArgumentException: Number of argument not match.\n"));
  EXPECT_TRUE(Raised("Quick.HttpManager.GET(" + Js(Url("/text")) + ", null, 5, 6)")
                  .starts_with("ArgumentException: Number of argument not match.\n"));
  EXPECT_TRUE(Raised("Quick.HttpManager.POST(" + Js(Url("/echo")) + ", 'body')")
                  .starts_with("ArgumentException: Number of argument not match.\n"));
  EXPECT_TRUE(Raised("Quick.HttpManager.GET('ftp://127.0.0.1/x', function () {})").starts_with("ArgumentException: "));
  EXPECT_EQ(Quick::JsBindingManualHttpManager::httpManager().PendingCount(), 0u);
}

TEST_F(ScriptBindings, CallbackMayBeMissingOrThrow) {
  Run("Quick.HttpManager.GET(" + Js(Url("/text")) + ", null);");
  Run("Quick.HttpManager.GET(" + Js(Url("/text")) + ", function () { throw new Error('in callback'); });");
  TickUntil("");
  EXPECT_TRUE(Logged("[Call_T] JsException: Error: in callback"));
}

TEST_F(ScriptBindings, PostOfAnObjectSendsAFormInKeyOrder) {
  Run("var echo = null; Quick.HttpManager.POST(" + Js(Url("/echo")) +
      ", { zeta: 'z 1', alpha: 2, none: null }, function (r) { echo = JSON.parse(r.dataAsText); }, 5, "
      "{ 'X-Ignored': 'yes' });");
  TickUntil("echo !== null");
  EXPECT_EQ(Text("echo.method"), "POST");
  EXPECT_EQ(Text("echo.body"), "zeta=z%201&alpha=2&none=");
  EXPECT_EQ(Text("echo.headers.some(function (h) { return h[0] === 'X-Ignored'; })"), "false");
  EXPECT_FALSE(Logged("z 1")) << "form values stay out of the log";
}

TEST_F(ScriptBindings, PostOfAStringSendsItRawWithTheScriptsHeaders) {
  Run("var echo = null; Quick.HttpManager.POST(" + Js(Url("/echo")) +
      ", '{\"a\":1}', function (r) { echo = JSON.parse(r.dataAsText); }, 5, "
      "{ 'Content-Type': 'application/json', 'X-Token': 't' });");
  TickUntil("echo !== null");
  EXPECT_EQ(Text("echo.body"), "{\"a\":1}");
  EXPECT_EQ(Text("echo.headers.map(function (h) { return h[0]; }).sort().join()"),
            "Content-Length,Content-Type,Host,X-Token");
}

TEST_F(ScriptBindings, AbortReachesScriptRequestsOnly) {
  Quick::Game& game = *Quick::Game::Instance();
  System::Ref<Quick::ResponseResult> hostResult;
  game.httpManager()->GET(Url("/redirect/1"), [&](const System::Ref<Quick::ResponseResult>& r) { hostResult = r; },
                          15);
  Run("var codes = []; function keep(r) { codes.push(r.statusCode + ' ' + r.errorMessage); }"
      "Quick.HttpManager.GET(" + Js(Url("/slow/5000")) + ", keep);"
      "Quick.HttpManager.POST(" + Js(Url("/slow/5000")) + ", 'x', keep);"
      "Quick.HttpManager.AbortAllRequests();");
  TickUntil("codes.length === 2");
  EXPECT_EQ(Text("codes.join()"), "-1 Aborted,-1 Aborted");
  TickUntil("");
  ASSERT_TRUE(hostResult);
  EXPECT_TRUE(hostResult->ok);
}

TEST_F(ScriptBindings, DownloadWithoutCallbacksWritesTheFile) {
  fs::path target = root / "data" / "dl" / "plain.bin";
  Run("Quick.HttpManager.Download(" + Js(Url("/text")) + ", " + Js(target.string()) + ");");
  TickUntil("");
  EXPECT_EQ(ReadFile(target), "hello world");
}

TEST_F(ScriptBindings, DownloadReportsProgressCompletionAndErrors) {
  fs::path good = root / "data" / "good.bin";
  fs::path bad = root / "data" / "bad.bin";
  Run("var events = [];"
      "Quick.HttpManager.Download(" + Js(Url("/bytes/5000")) + ", " + Js(good.string()) +
      ", function (got, total) { events.push('progress ' + got + '/' + total); }"
      ", function () { events.push('done ' + arguments.length); }"
      ", function (code, message) { events.push('error ' + code); });"
      "Quick.HttpManager.Download(" + Js(Url("/status/404")) + ", " + Js(bad.string()) +
      ", null, function () { events.push('bad done'); }"
      ", function (code, message) { events.push('bad error ' + code + ' ' + message); });");
  TickUntil("events.indexOf('done 0') >= 0 && events.some(function (e) { return e.indexOf('bad') === 0; })");
  EXPECT_EQ(Text("events.filter(function (e) { return e.indexOf('progress') === 0; }).pop()"), "progress 5000/5000");
  EXPECT_EQ(Text("events.filter(function (e) { return e.indexOf('bad') === 0; }).join()"), "bad error 404 Not Found");
  EXPECT_EQ(ReadFile(good).size(), 5000u);
  EXPECT_FALSE(fs::exists(bad));
}

// ---- Quick.Utils

TEST_F(ScriptBindings, DigestAndCodingFunctions) {
  EXPECT_EQ(Text("Quick.Utils.MD5('')"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Text("Quick.Utils.MD5('', true)"), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Text("Quick.Utils.Base64Encode('abc')"), "YWJj");
  EXPECT_EQ(Text("Quick.Utils.Base64Decode('YWJj')"), "abc");
  EXPECT_EQ(Text("Quick.Utils.Base64Decode(Quick.Utils.Base64Encode('\\u00e9\\u4e2d'))"), "\xC3\xA9\xE4\xB8\xAD");
  EXPECT_TRUE(Raised("Quick.Utils.Base64Decode('a!==')").starts_with("FormatException: "));
  // A value that has no text has no bytes to digest; a zero character is data like any other.
  for (const char* noText : {"Quick.Utils.MD5(Symbol())", "Quick.Utils.MD5(null)", "Quick.Utils.MD5()"}) {
    EXPECT_TRUE(Raised(noText).starts_with("ArgumentNullException: Value cannot be null.")) << noText;
  }
  EXPECT_EQ(Text("Quick.Utils.MD5('a\\0b')"), "70350f6027bce3713f6b76473084309b");
}

// An archive that would unpack past the cap is refused before anything is written, and logged like any
// archive the helper cannot unpack.
TEST_F(ScriptBindings, UnZipOfABombWritesNothing) {
  fs::path zeros = root / "data" / "zeros.bin";
  Write(zeros, std::string(1 << 20, '\0'));
  fs::path bomb = root / "data" / "bomb.zip";
  ZipHelper::ZipFile(zeros.string(), bomb.string());
  ASSERT_LT(fs::file_size(bomb), 16u * 1024);
  ZipHelper::SetMaxUnpackedBytes(64 * 1024);
  EXPECT_EQ(Text("String(Quick.Utils.UnZip(" + Js(bomb.string()) + ", " + Js((root / "data/out").string()) + "))"),
            "undefined");
  EXPECT_TRUE(Logged("UnZip file failed:"));
  EXPECT_TRUE(Logged("unpacks to more than 65536 bytes."));
  EXPECT_FALSE(fs::exists(root / "data/out/zeros.bin"));
}

TEST_F(ScriptBindings, UnZipOfADamagedArchiveLogsAMissingOneRaises) {
  fs::path damaged = root / "data" / "damaged.zip";
  Write(damaged, "not a zip at all");
  EXPECT_EQ(Text("String(Quick.Utils.UnZip(" + Js(damaged.string()) + ", " + Js((root / "data/out").string()) + "))"),
            "undefined");
  EXPECT_TRUE(Logged("UnZip file failed:"));
  EXPECT_NE(Raised("Quick.Utils.UnZip(" + Js((root / "data/missing.zip").string()) + ", " +
                   Js((root / "data/out").string()) + ")"),
            "no error");
}

TEST_F(ScriptBindings, TimersCountUpAndRunOnLaterFrames) {
  Run("var runs = []; var a = Quick.Utils.SetTimeout(function () { runs.push('timeout'); }, 0);"
      "var b = Quick.Utils.SetInterval(function () { runs.push('interval'); throw new Error('each time'); }, 0.1);"
      "var c = Quick.Utils.SetTimeoutUnRealtime(function () { runs.push('cleared'); }, 0.05);"
      "Quick.Utils.ClearTimeout(c);");
  EXPECT_EQ(Text("[typeof a, b - a, runs.join(' ')].join()"), "number,1,") << "ids count up; nothing runs in the call";
  EXPECT_GT(std::stoll(Text("a")), 10000);
  TickUntil("runs.filter(function (r) { return r === 'interval'; }).length >= 3");
  EXPECT_EQ(Text("runs.filter(function (r) { return r === 'timeout'; }).length"), "1");
  EXPECT_EQ(Text("runs.indexOf('cleared')"), "-1");
  EXPECT_TRUE(Logged("[Call] JsException: Error: each time")) << "a throwing interval keeps running";
  Run("Quick.Utils.ClearInterval(b); var count = runs.length;");
  Ticks(10);
  EXPECT_EQ(Text("runs.length === count"), "true");
}

TEST_F(ScriptBindings, TimerWithoutAFunctionStillGetsAnId) {
  EXPECT_EQ(Text("typeof Quick.Utils.SetTimeout(null, 0)"), "number");
  Ticks(2);
}

}  // namespace
}  // namespace AppTest
