// Fuzz target: script text against the whole bound interface, exported as at start-up, in a fresh runtime per
// input so that an input that fails fails alone. The engine's interrupt hook stops a script that runs on and its
// memory is capped, so only faults count; no frame is ticked, so nothing a script asks for reaches the network.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "bindings/JsBindingExport.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/WidgetRoot.h"

// The engine's own interrupt hook, outside the host's table: only this harness needs it.
extern "C" void JS_SetInterruptHandler(JSRuntime* rt, int (*handler)(JSRuntime*, void*), void* opaque);

namespace {

// The engine asks about every ten thousand steps: a script gets some two million.
constexpr int kBudget = 200;
int budget = 0;
int Interrupt(JSRuntime*, void*) { return --budget < 0 ? 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  // Files a script writes by a relative path land in a folder of this process's own.
  static const bool inScratch = [] {
    auto dir = std::filesystem::temp_directory_path() / ("fuzz_script_bindings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)inScratch;
  log->Clear();
  HalvaneEngine::PlayerLoop::Reset();
  HalvaneEngine::Screen::SetSize(1000, 600);
  Quick::JsEngine::Initialize(nullptr, nullptr);
  {
    System::Ref<Quick::ScriptRuntime> rt = Quick::JsEngine::defaultRuntime();
    Quick::QuickJs::JS_SetMemoryLimit(rt->nativeRuntime(), Quick::SizeT(256u << 20));
    JS_SetInterruptHandler(rt->nativeRuntime(), &Interrupt, nullptr);
    Quick::JsBindingExport::Export(rt->nativeContext());
    budget = kBudget;
    rt->EvalStringNoResult(std::string(reinterpret_cast<const char*>(data), size));
    budget = kBudget;
    rt->OnUpdate();
  }
  // A script value a binding leaked makes the engine abort here.
  Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
  HalvaneEngine::PlayerLoop::Reset();
  Lumerel::ResetToolkitForTests();
  HalvaneEngine::Screen::Reset();
  return 0;
}
