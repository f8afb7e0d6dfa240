// JsBindingManualLumerel: script classes as the factory's creators of a package item URL, and the development hook
// that gives a fresh composite widget a script class's prototype.
//
// Ownership: a creator holds its class through one handle until the factory replaces it; each widget it makes
// holds its script instance through one handle that its construct and dispose hooks share, dropped when the widget
// is disposed. The widget and its instance keep each other alive until then (the instance's record holds the
// widget): disposing the widget breaks the cycle, and so does a full teardown, which releases the instances' values
// and lets go of the classes here before the engine goes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/JsEngine.h"
#include "marshal/MarshalObjects.h"
#include "marshal/QuickJsHostObjects.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetFactory.h"

namespace Quick {

using Lumerel::CompositeWidget;
using System::Ref;
using Self = JsBindingManualLumerel;

namespace {

// One widget's script instance, shared by its two hooks.
struct Instance {
  explicit Instance(Ref<JsObject> h) : handle(std::move(h)) {}
  Ref<JsObject> handle;
  // Nothing to call once the instance's runtime is gone (the widget outlived a teardown).
  void Call(const char* method) const {
    if (handle->ctx() != nullptr) handle->CallMethod(method);
  }
};

// The instances alive now, so that a full teardown can release their values before the engine goes.
std::vector<std::weak_ptr<Instance>>& Instances() {
  static std::vector<std::weak_ptr<Instance>> instances;
  return instances;
}

// The script class behind one setExtension call.
class ScriptClassCreator {
public:
  ScriptClassCreator(JSContext* ctx, JSValue scriptClass, std::string url)
      : _class(new JsObject(ctx, scriptClass)), _url(std::move(url)) {}

  // A new instance of the class, with the class's prototype, its host widget hooked to the instance.
  Ref<CompositeWidget> Create() {
    JSContext* ctx = _class != nullptr ? _class->ctx() : nullptr;
    if (ctx == nullptr)
      throw System::ObjectDisposedException("The script class registered for " + _url + " is gone with its runtime.");
    ScopedValue made(ctx, QuickJs::quick_call_constructor(ctx, _class->value(), {}));
    if (made.get().IsException()) MarshalDetail::ThrowEngineFailure(ctx);
    // The bound constructor gave the object its own class's prototype; the subclass's methods come with this.
    ScopedValue proto(ctx, QuickJs::JS_GetPropertyStr(ctx, _class->value(), "prototype"));
    if (proto.get().IsException()) MarshalDetail::ThrowEngineFailure(ctx);
    if (proto.get().IsObject() && QuickJs::JS_SetPrototype(ctx, made.get(), proto.get()) < 0)
      MarshalDetail::ThrowEngineFailure(ctx);
    Ref<JsObject> instance(new JsObject(ctx, made.get()));
    made = ScopedValue();  // the handle is the only holder now
    auto* widget = dynamic_cast<CompositeWidget*>(QuickJs::quick_class(ctx, instance->value()));
    if (widget == nullptr)
      throw System::InvalidCastException("The script class registered for " + _url +
                                         " does not make a composite widget.");
    auto shared = std::make_shared<Instance>(std::move(instance));
    std::erase_if(Instances(), [](const auto& weak) { return weak.expired(); });
    Instances().push_back(shared);
    widget->constructHook = [shared] { shared->Call("onConstruct"); };
    widget->disposeHook = [shared] { shared->Call("onDispose"); };
    return Ref<CompositeWidget>(widget);
  }

  // Lets go of the class (a full teardown).
  void Release() { _class = nullptr; }
  bool holdsClass() const { return _class != nullptr; }

private:
  Ref<JsObject> _class;
  std::string _url;
};

// The creators the factory may still hold, so that a full teardown can take their classes back; the factory owns
// them, a replaced one goes at once.
std::vector<std::weak_ptr<ScriptClassCreator>>& Creators() {
  static std::vector<std::weak_ptr<ScriptClassCreator>> creators;
  return creators;
}

}  // namespace

void Self::WatchSubclassTeardown() {
  JsEngine::AddTeardownHook([] {
    auto creators = std::move(Creators());
    Creators().clear();
    for (auto& weak : creators)
      if (std::shared_ptr<ScriptClassCreator> c = weak.lock()) c->Release();
    // Widgets that outlive the runtime keep their hooks, which then call nothing.
    auto instances = std::move(Instances());
    Instances().clear();
    for (auto& weak : instances)
      if (std::shared_ptr<Instance> i = weak.lock()) i->handle->Dispose();
  });
}

size_t Self::ScriptClassCreators() {
  size_t n = 0;
  for (auto& weak : Creators())
    if (std::shared_ptr<ScriptClassCreator> c = weak.lock(); c != nullptr && c->holdsClass()) ++n;
  return n;
}

JSValue Self::JsWidgetFactorySetExtension(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::optional<std::string> url = call.Arg<std::optional<std::string>>(0);
    if (!url) throw System::ArgumentNullException("A package item URL is needed.", "url");
    auto creator = std::make_shared<ScriptClassCreator>(call.ctx(), call.Raw(1), *url);
    std::erase_if(Creators(), [](const auto& weak) { return weak.expired(); });
    Creators().push_back(creator);
    Lumerel::WidgetFactory::setPackageItemExtension(*url, [creator]() { return creator->Create(); });
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetPackageTest(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    JSValue scriptClass = call.Raw(0);
    ScopedValue proto;
    if (scriptClass.IsObject()) {
      proto = ScopedValue(call.ctx(), QuickJs::JS_GetPropertyStr(call.ctx(), scriptClass, "prototype"));
      if (proto.get().IsException()) throw PendingScriptError();
    }
    if (!proto.get().IsObject())
      throw System::ArgumentException("A script class with an object as its prototype is needed.", "scriptClass");
    Ref<CompositeWidget> widget(new CompositeWidget());
    widget->name = "JsCompositeWidget";
    ScopedValue made(call.ctx(), call.Return(widget));
    if (QuickJs::JS_SetPrototype(call.ctx(), made.get(), proto.get()) < 0) throw PendingScriptError();
    return made.release();
  });
}

}  // namespace Quick
