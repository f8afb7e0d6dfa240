// QuickJsBinding: the base class of every binding class, its definition operations and the registries it keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "marshal/JsBindingRegistry.h"
#include "platform/system/TypeFwd.h"

namespace Quick {

class ScriptRuntime;

// Defining classes makes only what stays reachable, so a collection in the middle of a definition finds nothing to
// free and only walks the heap so far: the collector waits until the definitions end. A hold inside another keeps
// it waiting until the outer one ends.
class CollectorHold {
public:
  explicit CollectorHold(JSContext* ctx);
  ~CollectorHold();
  CollectorHold(const CollectorHold&) = delete;
  CollectorHold& operator=(const CollectorHold&) = delete;

private:
  JSRuntime* _rt;
  uint64_t _held = 0;
};

// One binding exposes one host type to scripts as one script class: a constructor function on a namespace
// object, a prototype carrying the instance members and a class id for its host-backed objects. Bindings are made
// on the main thread and live for the whole process (QuickJsBinding::Create keeps them); the registries and the
// shared runtime are plain statics, written while bindings are made and exported, read afterwards.
//
// Export protocol of a binding class: quick_namespace(name), quick_define_class(constructor, finalizer), the
// member definitions, finish(). The binding kit (binding/ClassBuilder.h) runs it from a declarative member list.
//
// A full teardown of the engine (JsEngine::Shutdown(Teardown::Full), the tests' road) releases every binding's
// prototype, deletes the bindings made with Create, empties both registries and forgets the shared runtime, so
// that a later runtime starts afresh. The system's own quit keeps everything.
class QuickJsBinding : public JsBindingData {
public:
  // Registers the binding for its type (replacing an earlier one) and makes the runtime of ctx the shared one.
  QuickJsBinding(JSContext* ctx, const System::Type* type);
  ~QuickJsBinding() override;

  // Makes a binding that the binding layer keeps until the process ends (or the next full teardown).
  template <class B, class... A>
  static B& Create(A&&... args) {
    B* binding = new B(std::forward<A>(args)...);
    Keep(binding);
    return *binding;
  }

  // Defines the script class. Empty here.
  virtual void Export() {}

  // Instead of Export: the class waits on the namespace object of ns (made as Export would make it) as a property
  // named after the class, and is defined at its first use: the property's first read, write or description, or
  // the host needing the class (its class id, prototype or constructor, its type's member table, a subclass
  // defined). False when it cannot wait (no context, or the namespace has that name already): then nothing is done.
  bool AwaitFirstUse(const char* ns);
  void DefineAwaited() noexcept override;

  // What a hand-written exporter adds to a class: members on its constructor or prototype (borrowed values).
  using Addition = std::function<void(JSContext* ctx, JSValue ctor, JSValue prototype)>;
  // Runs add for the class: at once when the class is defined (or waits in another context than ctx), else as
  // part of its definition, right after its own members and before anything can see it. The additions of one
  // class run in the order they came, so a later exporter's member replaces an earlier one as it did at start-up;
  // a definition that fails runs them again with the next one.
  void WhenDefined(JSContext* ctx, Addition add);

  // The namespace object of this Export (also kept in namespaceValue until finish).
  JSValue quick_namespace(const std::string& name);
  // A new class id, the prototype chained to the nearest bound base's prototype, the constructor function (named
  // after the class, length 0, constructor only) linked to it and set on the namespace object.
  void quick_define_class(QuickJsFunction constructor, JsClassFinalizer finalizer);
  // The same with a constructor that the binding kit dispatches by magic.
  void quick_define_class(QuickJsFunctionMagic constructor, int32_t magic, JsClassFinalizer finalizer);
  // Steps 4 to 6 of quick_define_class alone: the constructor function, linked and set on the namespace.
  JSValue quick_set_constructor(QuickJsFunction constructor);
  int32_t quick_define_static_function(const char* name, QuickJsFunction func, int32_t length);
  int32_t quick_define_static_property(const char* name, QuickJsFunction getter, QuickJsFunction setter);
  int32_t quick_define_function(const char* name, QuickJsFunction func, int32_t length);
  int32_t quick_define_property(const char* name, QuickJsFunction getter, QuickJsFunction setter);
  // Releases namespaceValue.
  void finish();

  // For subclasses: the binding, or the recorded class id, of the nearest strict base type that has one.
  static QuickJsBinding* quick_get_parent_class_binding(const System::Type* type);
  static uint32_t quick_get_parent_class_id(const System::Type* type);
  // Null when the type has no base type or no recorded class of its own, else its class prototype (a new
  // reference); the _until form walks up from type to the first non-nil one (undefined when none).
  JSValue quick_base_class_prototype(const System::Type* type);
  JSValue quick_base_class_prototype_until(const System::Type* type);

  // All-zero until the class is defined (a class that awaits its first use is defined first). The binding holds
  // no reference to the constructor (the namespace object does) and one to the prototype.
  JSValue ctorValue() const {
    if (awaiting()) const_cast<QuickJsBinding*>(this)->DefineAwaited();
    return _ctorValue;
  }
  JSValue prototype() const {
    if (awaiting()) const_cast<QuickJsBinding*>(this)->DefineAwaited();
    return _prototype;
  }
  const std::string& className() const { return _className; }
  // The namespace name of the last Export ("" before one).
  const std::string& namespaceName() const { return _namespaceName; }
  JSContext* nativeContext() const { return ctx; }

  // The runtime of the most recently constructed binding: every bound member's wrapper converts through it. Borrowed;
  // null before the first binding and after a full teardown.
  static ScriptRuntime* runtime() { return s_runtime; }

  // The global object for a null name, else the namespace object, created on demand (a new reference).
  static JSValue quick_namespace(JSContext* ctx, const char* name) { return JsBindingRegistry::quick_namespace(ctx, name); }
  static uint32_t GetClassId(const System::Type* type) { return JsBindingRegistry::GetClassId(type); }
  template <class T>
  static uint32_t GetClassId() {
    return JsBindingRegistry::GetClassId(System::TypeOf<T>());
  }
  // The binding registered for exactly this type, or null.
  static QuickJsBinding* GetJsBindingData(const System::Type* type);
  template <class T>
  static QuickJsBinding* GetJsBindingData() {
    return GetJsBindingData(System::TypeOf<T>());
  }

  // Bindings in the order they finished an Export or began to await their first use (each at its first one),
  // every one defined, for the export dump.
  static std::vector<QuickJsBinding*> ExportedBindings();

protected:
  JSContext* ctx;
  // Held from quick_namespace to finish.
  JSValue namespaceValue{};

private:
  // Declared with the class and never registered.
  static JSValue JsClassCtor(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static void js_finalizer(JSRuntime* rt, JSValue val);

  // The definer of classes awaiting their first use, called by the engine at a waiting property's first use.
  static int32_t DefineFromProperty(JSContext* ctx, void* key);
  // Defines an awaiting class (its awaiting bases first); link: whether its namespace property is set.
  void DefineAwaitedClass(bool link);
  void StopAwaiting();

  void BeginClass(JsClassFinalizer finalizer);
  void DefineClass(JSValue ctor);
  void LinkConstructor(JSValue ctor);
  // Takes the binding over (deleting it when keeping fails).
  static void Keep(QuickJsBinding* binding);
  static void InstallTeardown();
  static void FullTeardown();

  JSValue _ctorValue{};
  JSValue _prototype{};
  std::string _className;
  std::string _namespaceName;
  bool _exported = false;
  // While the class awaits its first use: the namespace object it waits on (a reference of its own) and the
  // glue's record of the waiting property. Whether the definition sets the namespace property.
  JSValue _awaitedNamespace{};
  void* _awaitRecord = nullptr;
  bool _linkNamespace = true;
  // The additions that run when the awaiting class is defined.
  std::vector<Addition> _additions;

  static inline ScriptRuntime* s_runtime = nullptr;
};

}  // namespace Quick
