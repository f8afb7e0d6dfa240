// The application tests' set-up: a fresh engine, a package and persistent folder per test, the start-up state
// cleared, and script helpers over a default runtime that is torn down fully afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/CrelwinService.h"
#include "app/CrelwinUtils.h"
#include "app/Game.h"
#include "app/Main.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

namespace AppTest {

namespace fs = std::filesystem;

// Every test starts from cleared engine singletons and its own temporary package and data folders.
// A test first writes the files it needs, then calls StartRuntime if it uses scripts, then
// MakeGame, and advances time with Ticks. Run, Text, Function and Log all go through the runtime
// handle and are usable only after StartRuntime. TearDown releases in dependency order: scene
// objects, then the script engine, then the statics and the folders.
class AppFixture : public ::testing::Test {
protected:
  void SetUp() override {
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::JniRegistry::Reset();
    Quick::Main::Reset();
    Quick::Game::ResetStatics();
    Quick::CrelwinService::Reset();
    Quick::CrelwinUtils::Reset();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           ("drune-app-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(root);
    fs::create_directories(root / "package/Resources");
    fs::create_directories(root / "data");
    HalvaneEngine::Application::SetDataPath((root / "package").string());
    HalvaneEngine::Application::SetPersistentDataPath((root / "data").string());
    // Comes after the folders exist and the paths point at them, so that the resources seen are
    // this test's own.
    HalvaneEngine::Resources::Refresh();
  }

  void TearDown() override {
    // Gives up the fixture's own hold on the runtime before the engine is shut down in full.
    rt = nullptr;
    // Objects first, so the Game's handles let go while their runtime still lives.
    HalvaneEngine::PlayerLoop::Reset();
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
    Quick::Main::Reset();
    Quick::Game::ResetStatics();
    HalvaneEngine::JniRegistry::Reset();
    HalvaneEngine::Application::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
    // The package was just deleted, so the resource view is renewed and does not carry its files
    // into the next test.
    HalvaneEngine::Resources::Refresh();
  }

  // The stream closes within its statement, so the file is complete when the resources are
  // refreshed and can be loaded at once.
  void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    HalvaneEngine::Resources::Refresh();
  }
  void Packaged(const std::string& relative, const std::string& text) { Write(root / "package/Resources" / relative, text); }
  void Persistent(const std::string& relative, const std::string& text) { Write(root / "data" / relative, text); }
  std::string ReadPersistent(const std::string& relative) {
    std::ifstream in(root / "data" / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A default runtime of its own (no file system), for tests that call scripts.
  void StartRuntime() {
    Quick::JsEngine::Initialize(nullptr, nullptr);
    rt = Quick::JsEngine::defaultRuntime();
    // A borrowed pointer that belongs to the runtime; it must not be used once the runtime is
    // gone.
    ctx = rt->nativeContext();
    Run("var log = [];");
  }
  // The script value as a function handle.
  System::Ref<Quick::JsFunction> Function(const std::string& source) {
    // The parentheses make the source an expression, so evaluating it yields the function; a bare
    // declaration would not.
    Quick::JSValue v = rt->EvalString("(" + source + ")");
    EXPECT_FALSE(v.IsException()) << source;
    auto fn = System::MakeRef<Quick::JsFunction>(ctx, v);
    // Drops the evaluation's own reference. The handle made above still works afterwards, so it
    // must be created first.
    Quick::QuickJs::JS_FreeValue(ctx, v);
    return fn;
  }
  void Run(const std::string& source) {
    Quick::JSValue v = rt->EvalString(source);
    EXPECT_FALSE(v.IsException()) << source;
    // Even an unused result holds a reference and has to be given back.
    Quick::QuickJs::JS_FreeValue(ctx, v);
  }
  std::string Text(const std::string& source) {
    Quick::JSValue v = rt->EvalString(source);
    // The conversion precedes the release of the value. A script error or a failed conversion
    // becomes "<exception>", so it shows up as a mismatch in the caller's comparison.
    std::optional<std::string> text = v.IsException() ? std::nullopt : v.ToString(ctx);
    Quick::QuickJs::JS_FreeValue(ctx, v);
    return text.value_or("<exception>");
  }
  std::string Log() { return Text("log.join(',')"); }

  // "APIGame" with its Game, awake.
  Quick::Game& MakeGame() {
    // The local handle ends with this function, so the returned reference relies on the scene
    // keeping the object until it is reset or destroyed.
    auto object = System::MakeRef<HalvaneEngine::SceneObject>("APIGame");
    Quick::Game::Init(object.get());
    return *object->GetComponent<Quick::Game>();
  }
  void Ticks(int n) {
    // Frames run synchronously on the calling thread, so their effects can be checked as soon as
    // this returns.
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }

  fs::path root;
  // Captures engine log lines from construction, before SetUp runs. It is unrelated to the script
  // array of the same name that Log() reads.
  HalvaneEngine::LogCapture log;
  System::Ref<Quick::ScriptRuntime> rt;
  JSContext* ctx = nullptr;
};

}  // namespace AppTest
