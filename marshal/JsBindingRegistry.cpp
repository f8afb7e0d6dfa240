// The binding and class-id registries, their walks up the base types, and namespace objects.
#include "marshal/JsBindingRegistry.h"

#include <string_view>
#include <utility>
#include <unordered_map>

#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "marshal/HostObjects.h"

namespace Quick {

namespace {

struct Maps {
  // Bindings are held by raw pointer and looked up by exact type; walks up the base types are done
  // by the callers.
  std::unordered_map<const System::Type*, JsBindingData*> typeBindingMap;
  // Kept apart from the bindings' own ids: it holds the first id recorded for a type, whatever its
  // binding reports later.
  std::unordered_map<const System::Type*, uint32_t> typeJsClassIdMap;
};

Maps& Registry() {
  // Never destroyed: finalizers may still ask while the process exits.
  static Maps* maps = new Maps();
  return *maps;
}

// The class of exactly this type defined, when its binding awaits its first use: a class id is asked for.
void DefineAwaited(const System::Type* type) {
  const auto& map = Registry().typeBindingMap;
  auto it = map.find(type);
  if (it != map.end() && it->second->awaiting()) it->second->DefineAwaited();
}

}  // namespace

// Moving the generation on makes ids kept by BoundClass and HostObjects::ClassOf stale, so they
// are asked for again.
JsBindingData::~JsBindingData() { JsBindingRegistry::Changed(); }

void JsBindingData::SetClassId(uint32_t classId) {
  // Stored before the generation changes: a reader that sees the new generation must find the new
  // id, or it would keep the old one as current.
  _classId = classId;
  JsBindingRegistry::Changed();
}

void JsBindingData::ClassDefined(JSContext* ctx, uint32_t classId) {
  // Comes first because it throws when ctx has no HostObjects; the binding and the recorded ids
  // are then untouched.
  HostObjects::RegisterClass(ctx, classId);
  SetClassId(classId);
  JsBindingRegistry::RecordClassId(_csType, classId);
}

void JsBindingRegistry::Register(JsBindingData* binding) {
  if (binding == nullptr || binding->csType() == nullptr) return;
  // A second binding for the same type replaces the first.
  Registry().typeBindingMap[binding->csType()] = binding;
  Changed();
}

void JsBindingRegistry::RecordClassId(const System::Type* type, uint32_t classId) {
  if (type == nullptr) return;
  // The first id stays: after 65, recording 70 for the same type changes nothing here. No
  // generation change is needed, as GetClassId answers from the bindings instead.
  Registry().typeJsClassIdMap.try_emplace(type, classId);
}

uint32_t JsBindingRegistry::GetClassId(const System::Type* type) {
  const auto& map = Registry().typeBindingMap;
  for (; type != nullptr; type = type->BaseType()) {
    auto it = map.find(type);
    // The nearest binding settles the answer even when its id is 0; the walk doesn't go on to a
    // farther base.
    if (it != map.end()) return it->second->classId();
  }
  return 0;
}

JsBindingData* JsBindingRegistry::GetJsBindingData(const System::Type* type) {
  const auto& map = Registry().typeBindingMap;
  auto it = map.find(type);
  return it == map.end() ? nullptr : it->second;
}

JsBindingData* JsBindingRegistry::GetParentClassBinding(const System::Type* type) {
  const auto& map = Registry().typeBindingMap;
  // Starts at the base, so a type's own binding is never its parent: with C : B : A and bindings
  // on C and A, C gives A's.
  for (type = type != nullptr ? type->BaseType() : nullptr; type != nullptr; type = type->BaseType()) {
    auto it = map.find(type);
    if (it != map.end()) return it->second;
  }
  return nullptr;
}

uint32_t JsBindingRegistry::GetParentClassId(const System::Type* type) {
  const auto& map = Registry().typeJsClassIdMap;
  for (type = type != nullptr ? type->BaseType() : nullptr; type != nullptr; type = type->BaseType()) {
    // Must precede the find, since defining a class may record its id in this very map.
    DefineAwaited(type);
    auto it = map.find(type);
    if (it != map.end()) return it->second;
  }
  return 0;
}

uint32_t JsBindingRegistry::RecordedClassId(const System::Type* type) {
  DefineAwaited(type);
  const auto& map = Registry().typeJsClassIdMap;
  auto it = map.find(type);
  return it == map.end() ? 0 : it->second;
}

// Walks a dotted path from the global object, creating what is undefined: "a.b" takes part "a",
// then "b", and returns b. The caller owns the result, which may be an exception; a null name
// gives the global object itself.
JSValue JsBindingRegistry::quick_namespace(JSContext* ctx, const char* name) {
  ScopedValue current(ctx, QuickJs::JS_GetGlobalObject(ctx));
  if (name == nullptr) return current.release();
  std::string_view rest(name);
  for (;;) {
    std::string_view::size_type dot = rest.find('.');
    std::string part(rest.substr(0, dot));
    ScopedValue value(ctx, QuickJs::JS_GetPropertyStr(ctx, current.get(), part.c_str()));
    if (value.get().IsException()) return value.release();
    if (value.get().IsUndefined()) {
      value.reset(QuickJs::JS_NewObject(ctx));
      if (value.get().IsException()) return value.release();
      // JS_SetPropertyStr consumes the reference it is given, so a duplicate is passed and value
      // keeps its own for the next step.
      QuickJs::JS_SetPropertyStr(ctx, current.get(), part.c_str(), QuickJs::JS_DupValue(ctx, value.get()));
    }
    current = std::move(value);
    if (dot == std::string_view::npos) return current.release();
    rest.remove_prefix(dot + 1);
  }
}

void JsBindingRegistry::Reset() {
  Registry().typeBindingMap.clear();
  Registry().typeJsClassIdMap.clear();
  // After both maps are emptied, so that no id read before the clearing is kept under the new
  // generation.
  Changed();
}

}  // namespace Quick
