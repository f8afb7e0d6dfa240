// Fuzz target: module text through require, in one script runtime whose module cache is reset per input. A
// script that runs too long is interrupted, and the engine's memory is capped, so only faults count.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/modules/FileResolver.h"
#include "host/modules/IFileSystem.h"
#include "host/services/QuickJsRequire.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Debug.h"

// The engine's own interrupt hook, outside the host's table: only this harness needs it.
extern "C" void JS_SetInterruptHandler(JSRuntime* rt, int (*handler)(JSRuntime*, void*), void* opaque);

namespace {

// Every path that names the module reads the current input.
class OneModule : public Quick::IFileSystem {
  DRUNE_CLASS("Fuzz", OneModule, Quick::IFileSystem);

public:
  std::vector<uint8_t> text;
  bool Exists(const std::string& path) override { return path == "/fuzz/m.js"; }
  std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path) override {
    if (!Exists(path)) return std::nullopt;
    return text;
  }
  std::optional<std::string> ReadAllText(const std::string& path) override {
    if (!Exists(path)) return std::nullopt;
    return std::string(text.begin(), text.end());
  }
};

int budget = 0;
int Interrupt(JSRuntime*, void*) { return --budget < 0 ? 1 : 0; }

struct Harness {
  System::Ref<OneModule> files = System::MakeRef<OneModule>();
  System::Ref<Quick::ScriptRuntime> rt;
  Harness() {
    auto resolver = System::MakeRef<Quick::FileResolver>();
    resolver->AddSearchPath("/fuzz");
    Quick::JsEngine::Initialize(files, resolver);
    rt = Quick::JsEngine::defaultRuntime();
    Quick::QuickJs::JS_SetMemoryLimit(rt->nativeRuntime(), Quick::SizeT(256u << 20));
    JS_SetInterruptHandler(rt->nativeRuntime(), &Interrupt, nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  static Harness* harness = new Harness();
  log->Clear();
  harness->files->text.assign(data, data + size);
  budget = 20000;
  harness->rt->EvalStringNoResult("try { require('m'); } catch (e) { String(e); }");
  harness->rt->OnUpdate();
  Quick::QuickJsRequire::Reset(harness->rt->nativeContext());
  return 0;
}
