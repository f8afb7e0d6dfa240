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

// A binding made for the table, with the namespace its entry names.
struct Made {
  QuickJsBinding* binding;
  const char* ns;
};

// The bindings being exported, each with whether its Export has run, found by address.
class ExportQueue {
public:
  explicit ExportQueue(const std::vector<Made>& made) {
    _entries.reserve(made.size());
    for (const Made& m : made) _entries.push_back({m.binding, m.ns, false});
    std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) { return a.binding < b.binding; });
  }
  // Exports binding after the binding of its nearest bound base, when that one is among those being exported.
  // A class waits for its first use where it can: its namespace property then comes where its Export would have
  // set it, and the class, its bases first, is defined when a script or the host first needs it.
  void ExportAfterBase(QuickJsBinding* binding) {
    Entry* entry = Find(binding);
    if (entry == nullptr || entry->done) return;
    entry->done = true;
    QuickJsBinding* base = QuickJsBinding::quick_get_parent_class_binding(binding->csType());
    if (base != nullptr && Find(base) != nullptr) ExportAfterBase(base);
    if (!binding->AwaitFirstUse(entry->ns)) binding->Export();
  }

private:
  struct Entry {
    QuickJsBinding* binding;
    const char* ns;
    bool done;
  };
  Entry* Find(QuickJsBinding* binding) {
    auto at = std::lower_bound(_entries.begin(), _entries.end(), binding,
                               [](const Entry& e, QuickJsBinding* b) { return e.binding < b; });
    return at != _entries.end() && at->binding == binding ? &*at : nullptr;
  }
  std::vector<Entry> _entries;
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
  std::vector<Made> made;
  made.reserve(classes.size());
  for (const JsBindingEntry& entry : classes) {
    if (entry.create == nullptr) continue;
    QuickJsBinding& binding = entry.create(ctx);
    made.push_back({&binding, entry.ns});
    State().list.push_back(&binding);
  }
  // Every binding is registered before any exports, so each finds its bound base in the registry.
  ExportQueue queue(made);
  for (const Made& m : made) queue.ExportAfterBase(m.binding);
  RunManual(ctx, manual);
}

void BindingExporter::RunManual(JSContext* ctx, std::span<const JsBindingManualEntry> manual) {
  for (const JsBindingManualEntry& entry : manual) {
    if (entry.exportTo != nullptr) entry.exportTo(ctx);
  }
}

const std::vector<QuickJsBinding*>& BindingExporter::Constructed() { return State().list; }

}  // namespace Quick
