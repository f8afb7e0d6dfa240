// Construction before export, each class after its nearest bound base, then the hand-written exporters.
#include "binding/BindingExporter.h"

#include <algorithm>
#include <vector>

#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"

namespace Quick {

namespace {

struct ExportState {
  std::vector<QuickJsBinding*> list;
  bool teardownInstalled = false;
};

ExportState& State() {
  // Never destroyed: the bindings it names live until the process ends.
  static ExportState* state = new ExportState();
  return *state;
}

void InstallTeardown() {
  ExportState& state = State();
  if (state.teardownInstalled) return;
  state.teardownInstalled = true;
  // The bindings themselves go with the binding layer's own teardown.
  JsEngine::AddTeardownHook([] {
    State().list.clear();
    State().teardownInstalled = false;
  });
}

// The bindings being exported, each with whether its Export has run, found by address.
class ExportQueue {
public:
  explicit ExportQueue(const std::vector<QuickJsBinding*>& made) {
    _entries.reserve(made.size());
    for (QuickJsBinding* b : made) _entries.push_back({b, false});
    std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) { return a.binding < b.binding; });
  }
  // Exports binding after the binding of its nearest bound base, when that one is among those being exported.
  void ExportAfterBase(QuickJsBinding* binding) {
    Entry* entry = Find(binding);
    if (entry == nullptr || entry->done) return;
    entry->done = true;
    QuickJsBinding* base = QuickJsBinding::quick_get_parent_class_binding(binding->csType());
    if (base != nullptr && Find(base) != nullptr) ExportAfterBase(base);
    binding->Export();
  }

private:
  struct Entry {
    QuickJsBinding* binding;
    bool done;
  };
  Entry* Find(QuickJsBinding* binding) {
    auto at = std::lower_bound(_entries.begin(), _entries.end(), binding,
                               [](const Entry& e, QuickJsBinding* b) { return e.binding < b; });
    return at != _entries.end() && at->binding == binding ? &*at : nullptr;
  }
  std::vector<Entry> _entries;
};

// Defining classes makes only what stays reachable, so a collection in the middle of a table finds nothing to
// free and only walks the heap so far: the collector waits until the table is defined. A table exported inside
// another keeps it waiting until the outer one ends.
class CollectorHold {
public:
  explicit CollectorHold(JSContext* ctx) : _rt(ctx ? QuickJs::JS_GetRuntime(ctx) : nullptr) {
    if (_rt != nullptr) _held = QuickJs::quick_hold_gc(_rt);
  }
  ~CollectorHold() {
    if (_rt != nullptr) QuickJs::quick_release_gc(_rt, _held);
  }
  CollectorHold(const CollectorHold&) = delete;
  CollectorHold& operator=(const CollectorHold&) = delete;

private:
  JSRuntime* _rt;
  uint64_t _held = 0;
};

}  // namespace

void BindingExporter::Export(JSContext* ctx, std::span<const JsBindingEntry> classes,
                             std::span<const JsBindingManualEntry> manual) {
  InstallTeardown();
  CollectorHold hold(ctx);
  // Room for the names the classes bring at once (the registration table averages 16 new ones a class), instead
  // of the engine growing its atom table as they come; if the room cannot be had the engine grows it as usual.
  constexpr uint32_t kNewNamesPerClass = 20;
  if (ctx != nullptr) {
    auto names = static_cast<uint32_t>(classes.size()) * kNewNamesPerClass;
    (void)QuickJs::quick_reserve_atoms(QuickJs::JS_GetRuntime(ctx), names);
  }
  std::vector<QuickJsBinding*> made;
  made.reserve(classes.size());
  for (const JsBindingEntry& entry : classes) {
    if (entry.create == nullptr) continue;
    QuickJsBinding& binding = entry.create(ctx);
    made.push_back(&binding);
    State().list.push_back(&binding);
  }
  // Every binding is registered before any exports, so each finds its bound base in the registry.
  ExportQueue queue(made);
  for (QuickJsBinding* binding : made) queue.ExportAfterBase(binding);
  RunManual(ctx, manual);
}

void BindingExporter::RunManual(JSContext* ctx, std::span<const JsBindingManualEntry> manual) {
  for (const JsBindingManualEntry& entry : manual) {
    if (entry.exportTo != nullptr) entry.exportTo(ctx);
  }
}

const std::vector<QuickJsBinding*>& BindingExporter::Constructed() { return State().list; }

}  // namespace Quick
