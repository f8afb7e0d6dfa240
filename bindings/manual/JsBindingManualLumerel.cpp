// JsBindingManualLumerel: the registry of script listeners on toolkit listeners and dispatchers, and the widget
// members that take several argument forms or keep script values.
//
// A registered pair (function, this) is one entry; the toolkit callback attached for it reaches that entry only
// (through a weak link), and the entry goes when the toolkit drops the callback (a remove, a clear, a dispose), so
// every entry matches exactly one attached callback. The registry holds the script values; the toolkit holds none,
// so no cycle through host objects keeps a script value alive, and a full teardown releases every handle.
#include "bindings/manual/JsBindingManualLumerel.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/JsEngine.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetPackage.h"

namespace Quick {

using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using Lumerel::EventContext;
using Lumerel::Widget;
using Lumerel::WidgetEventDispatcher;
using Lumerel::WidgetEventListener;
using System::Ref;
using Self = JsBindingManualLumerel;

namespace {

// One registration of a script function with its receiver. Its Owner has the lasting strong
// reference, and the toolkit callback has a weak one. The entry's address doubles as the key
// handed to the toolkit and stored in ownerOfEntry, so an entry must stay at the same address from
// Record until the toolkit has dropped the callback.
struct Entry {
  Ref<JsFunction> function;
  Ref<JsObject> self;
  // The event type of a dispatcher entry; none for a listener's.
  std::optional<std::string> type;
  // The size-change callback of a widget is called without the context.
  bool withoutContext = false;
};

// Gathers the entries of one listener or dispatcher. Record fills the key with the first entry,
// and Forget releases it with the last, so an owner without entries does not stay in the registry.
struct Owner {
  Ref<System::Object> key;  // held: the toolkit object lives while scripts listen on it
  std::vector<std::shared_ptr<Entry>> entries;
};

// The script item renderer, provider and their `this` of one list. The registry holds the list and the handles;
// the list's callbacks reach the wrap through a weak link.
struct ListWrap {
  Ref<JsFunction> itemRenderer;
  Ref<JsFunction> itemProvider;
  Ref<JsObject> callbackThisObj;
  // Returns the handle's value without taking a reference, so it is valid only while
  // callbackThisObj stays in place.
  JSValue self() const { return callbackThisObj != nullptr ? callbackThisObj->value() : JSValue::Undefined; }
};

// Holds the lasting strong reference to the wrap, so dropping the entry makes the list's callbacks
// do nothing. The entry stays until the teardown hook, even if the script later sets other
// functions.
struct ListEntry {
  Ref<Lumerel::ListWidget> list;
  std::shared_ptr<ListWrap> wrap;
};

// All script values kept for the toolkit are reached from here. owners and ownerOfEntry describe
// the same entries from two sides and must change together, as Record, Forget and the teardown
// hook do. widgetsWithData holds bare pointers without keeping the widgets alive; the onDestroyed
// hook set in Export removes them in time.
struct Registry {
  std::unordered_map<Lumerel::ListWidget*, ListEntry> lists;
  std::unordered_map<System::Object*, Owner> owners;
  std::unordered_map<const void*, System::Object*> ownerOfEntry;
  std::unordered_set<Widget*> widgetsWithData;
};

// Built on first use and shared by every script context. Access takes no lock, so all calls that
// reach it have to come from one thread.
Registry& R() {
  static Registry r;
  return r;
}

// Drops one entry (its handles go with it) and the owner's key when it was the last.
void Forget(const void* key) {
  Registry& r = R();
  auto at = r.ownerOfEntry.find(key);
  // An unknown key is normal: the remove functions forget an entry first, and the toolkit's drop
  // notice for the same key then ends here.
  if (at == r.ownerOfEntry.end()) return;
  System::Object* ownerPtr = at->second;
  r.ownerOfEntry.erase(at);
  auto o = r.owners.find(ownerPtr);
  if (o == r.owners.end()) return;
  // Carries the entry out of the list, so its script handles are released when the function ends
  // and not while the vector is being changed.
  std::shared_ptr<Entry> dropped;
  auto& list = o->second.entries;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == key) {
      dropped = std::move(*it);
      list.erase(it);
      break;
    }
  if (list.empty()) {
    Ref<System::Object> keep = std::move(o->second.key);  // released after the map is consistent
    r.owners.erase(o);
  }
}

// Connects the toolkit's drop notices to Forget, which is how entries disappear on a clear or
// dispose that scripts did not ask for. It is installed once per dispatcher and leaves a hook that
// is already set; a listener without an owner is passed over.
void WatchDrops(WidgetEventDispatcher* d) {
  if (d != nullptr && !d->onEntryDropped) d->onEntryDropped = [](const void* key) { Forget(key); };
}

// Records a new entry for the pair under owner.
std::shared_ptr<Entry> Record(NativeCall& call, System::Object* owner, JSValue f, JSValue t) {
  // Nothing is merged: registering the same pair twice makes two entries with two addresses, and a
  // later remove takes out only the first. The caller must attach a callback under the returned
  // entry's address, or the entry would never get a drop notice.
  auto e = std::make_shared<Entry>();
  e->function = Ref<JsFunction>(new JsFunction(call.ctx(), f));
  e->self = Ref<JsObject>(new JsObject(call.ctx(), t));
  Owner& o = R().owners[owner];
  // Set only for the first entry, so the registry holds one reference to the owner however many
  // entries it has.
  if (o.key == nullptr) o.key = Ref<System::Object>(owner);
  o.entries.push_back(e);
  R().ownerOfEntry[e.get()] = owner;
  return e;
}

// The first entry of owner for the pair (same function, same `this` by script-value equality), and, when given,
// of that event type.
std::shared_ptr<Entry> Find(System::Object* owner, JSValue f, JSValue t, const std::optional<std::string>* type) {
  // Uses find and not the index operator, so asking about an object without listeners does not
  // create an empty owner.
  auto o = R().owners.find(owner);
  if (o == R().owners.end()) return nullptr;
  for (auto& e : o->second.entries)
    if (e->function->value() == f && e->self->value() == t && (type == nullptr || e->type == *type)) return e;
  return nullptr;
}

// Builds the callback the toolkit stores. It captures only a weak link, so the toolkit never keeps
// a script value alive, and once Forget has dropped the entry a late call returns without reaching
// the script.
Lumerel::EventCallback1 Deliver(const std::shared_ptr<Entry>& e) {
  return [weak = std::weak_ptr<Entry>(e)](EventContext* context) {
    std::shared_ptr<Entry> entry = weak.lock();
    if (!entry) return;
    Ref<JsFunction> f = entry->function;  // the call may drop the entry
    Ref<JsObject> t = entry->self;
    if (entry->withoutContext)
      f->CallThis(t->value());
    else
      f->CallThis(t->value(), Ref<EventContext>(context));
  };
}

// Null or undefined is an error here, so the returned optional holds a value whenever the function
// returns and callers may dereference it.
std::optional<std::string> TypeArg(NativeCall& call) {
  std::optional<std::string> type = call.Arg<std::optional<std::string>>(0);
  if (!type) throw System::ArgumentNullException("An event type is needed.", "strType");
  return type;
}

// Leaves the error pending in the context and gives back the value a binding returns to signal it,
// so callers have to return this result at once.
JSValue NotMatched(JSContext* ctx) { return QuickJs::quick_throw_internal_error(ctx, "arguments not match."); }

// A host-backed script object holding a copy of exactly that struct type.
bool IsStructOf(NativeCall& call, int32_t i, const System::Type* type) {
  JSValue v = call.Raw(i);
  if (!v.IsObject() || QuickJs::quick_is_cs_object(call.ctx(), v)) return false;  // true means not host-backed
  // A struct of another type shows up as a cast exception. It is turned into false so that Convert
  // can go on to its next form, for instance from Rect to Vector2.
  try {
    return QuickJs::quick_struct(call.ctx(), v, type) != nullptr;
  } catch (const System::InvalidCastException&) {
    return false;
  }
}
bool IsVector2(NativeCall& call, int32_t i) {
  // The matcher takes an array and an index, so the argument is placed alone in a one-element
  // array and tested at index 0, whatever its position in the call.
  JSValue args[1] = {call.Raw(i)};
  return QuickJs::quick_type_match(call.ctx(), args, 0, System::TypeOf<Vector2>());
}

// localToGlobal and globalToLocal: (x, y, ...), or one Rect, or one Vector2.
template <Vector2 (Widget::*Point)(Vector2) const, Rect (Widget::*Box)(const Rect&) const>
JSValue Convert(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    // Two leading numbers win before the other forms are tried, and further arguments are ignored:
    // (3, 4, other) converts the point (3, 4).
    if (call.argc() >= 2 && call.Raw(0).IsNumber() && call.Raw(1).IsNumber()) {
      float x = call.Arg<float>(0);
      float y = call.Arg<float>(1);
      return call.Return((call.Self<Widget>().*Point)(Vector2(x, y)));
    }
    if (call.argc() != 1) return NotMatched(call.ctx());
    // One argument is left at this point. A Rect goes to the Box overload and gives a Rect; a
    // Vector2 goes to Point and gives a Vector2.
    if (IsStructOf(call, 0, System::TypeOf<Rect>())) {
      Rect r = call.Arg<Rect>(0);
      return call.Return((call.Self<Widget>().*Box)(r));
    }
    if (IsVector2(call, 0)) {
      Vector2 p = call.Arg<Vector2>(0);
      return call.Return((call.Self<Widget>().*Point)(p));
    }
    return NotMatched(call.ctx());
  });
}

}  // namespace

size_t Self::RegisteredLists() { return R().lists.size(); }

// Counts through the reverse map, which has one key per entry, so no walk over the owners is
// needed.
size_t Self::RegisteredEntries() { return R().ownerOfEntry.size(); }
size_t Self::WidgetsWithData() { return R().widgetsWithData.size(); }

// ---- WidgetEventListener ------------------------------------------------------------------------------------

JSValue Self::JsWidgetEventListenerAdd(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    WidgetEventListener& listener = call.Self<WidgetEventListener>();
    // The entry has to exist first, since its address is the key and its weak link goes into the
    // callback. The drop hook is in place before the callback is attached, so no drop can be
    // missed.
    std::shared_ptr<Entry> e = Record(call, &listener, call.Raw(0), call.Raw(1));
    WatchDrops(listener.owner());
    listener.Add(e.get(), Deliver(e));
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetEventListenerRemove(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    WidgetEventListener& listener = call.Self<WidgetEventListener>();
    std::shared_ptr<Entry> e = Find(&listener, call.Raw(0), call.Raw(1), nullptr);
    // Removing a pair that was never added, or was already removed, does nothing and is not an
    // error.
    if (e == nullptr) return JSValue::Undefined;
    // Forget takes the entry out of the registry while the local pointer keeps it alive, so its
    // address is still a valid key for the Remove that follows.
    Forget(e.get());
    listener.Remove(e.get());
    return JSValue::Undefined;
  });
}

// Removes the callbacks scripts registered on this listener one by one. Callbacks attached by host
// code stay, unlike in onSizeChanged, which clears the whole listener.
JSValue Self::JsWidgetEventListenerClear(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    WidgetEventListener& listener = call.Self<WidgetEventListener>();
    auto o = R().owners.find(&listener);
    if (o == R().owners.end()) return JSValue::Undefined;
    // Forgetting the last entry releases the registry's reference to the listener, and this one
    // keeps it alive for the Remove after it.
    Ref<System::Object> keep = o->second.key;
    // A copy is needed because Forget erases from the stored vector and finally destroys it with
    // its owner; the copy also keeps each entry's address valid for Remove.
    std::vector<std::shared_ptr<Entry>> entries = o->second.entries;
    for (auto& e : entries) {
      Forget(e.get());
      listener.Remove(e.get());
    }
    return JSValue::Undefined;
  });
}

// ---- WidgetEventDispatcher ----------------------------------------------------------------------------------

JSValue Self::JsWidgetEventDispatcherAddEventListener(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Checked before Record, so a missing type throws without leaving an entry that no callback
    // belongs to.
    std::optional<std::string> type = TypeArg(call);
    WidgetEventDispatcher& d = call.Self<WidgetEventDispatcher>();
    std::shared_ptr<Entry> e = Record(call, &d, call.Raw(1), call.Raw(2));
    // Stored so that removal can tell registrations apart: with the same pair under "a" and "b",
    // removing "b" leaves "a" in place.
    e->type = type;
    WatchDrops(&d);
    d.AddEventListener(*type, e.get(), Deliver(e));
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetEventDispatcherRemoveEventListener(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                         JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    std::optional<std::string> type = call.Arg<std::optional<std::string>>(0);
    WidgetEventDispatcher& d = call.Self<WidgetEventDispatcher>();
    // A missing type is quietly ignored here, while addEventListener throws for it.
    if (!type) return JSValue::Undefined;
    std::shared_ptr<Entry> e = Find(&d, call.Raw(1), call.Raw(2), &type);
    if (e == nullptr) return JSValue::Undefined;
    Forget(e.get());
    d.RemoveEventListener(*type, e.get());
    return JSValue::Undefined;
  });
}

namespace {
// Dispatches type with the script value at dataIndex (or none), held only for the dispatch.
JSValue DispatchWith(NativeCall& call, int32_t dataIndex) {
  WidgetEventDispatcher& d = call.Self<WidgetEventDispatcher>();
  if (call.argc() == 0) return JSValue::Undefined;
  std::optional<std::string> type = call.Arg<std::optional<std::string>>(0);
  // The data counts as given only when the call reaches its position. With index 1, ("x")
  // dispatches without data and ("x", 5) carries 5. An undefined passed there still counts as
  // data.
  if (call.argc() <= dataIndex) {
    d.DispatchEvent(type);
    return JSValue::Undefined;
  }
  Ref<JsObject> held(new JsObject(call.ctx(), call.Raw(dataIndex)));
  System::Any data = System::Any::ScriptValue(held);
  // The handle is disposed on both ways out, so the script value is released even when a listener
  // throws or keeps the data object beyond the dispatch.
  try {
    d.DispatchEvent(type, data);
  } catch (...) {
    held->Dispose();
    throw;
  }
  held->Dispose();
  return JSValue::Undefined;
}
}  // namespace

JSValue Self::JsWidgetEventDispatcherDispatchEvent(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) { return DispatchWith(call, 1); });
}

JSValue Self::JsWidgetEventDispatcherDispatchEventWith(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                       JSValue* argv) {
  // The data is the third argument in this form; the second is not read.
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) { return DispatchWith(call, 2); });
}

// ---- Widget -------------------------------------------------------------------------------------------------

JSValue Self::JsWidgetDataGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return call.Return(call.Self<Widget>().data); });
}

JSValue Self::JsWidgetDataSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Widget& w = call.Self<Widget>();
    // Any script value is wrapped, null and undefined included, and replaces the data held before.
    w.data = System::Any::ScriptValue(Ref<JsObject>(new JsObject(call.ctx(), call.Raw(0))));
    // Recorded so that the teardown hook can empty this slot while the runtime still exists.
    // Setting data again on the same widget adds no second record.
    R().widgetsWithData.insert(&w);
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetEnsureSizeCorrect(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Widget& w = call.Self<Widget>();
    // A widget without a display object gives the script a null reference error instead of a call
    // through a null pointer.
    if (w.displayObject() == nullptr) throw System::NullReferenceException();
    w.displayObject()->EnsureSizeCorrect();
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetOnSizeChanged(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Widget& w = call.Self<Widget>();
    JSValue f = call.Raw(0);
    WidgetEventListener* listener = w.GetListener(Widget::SizeChanged);
    listener->Clear();  // the toolkit drops every callback, and the registry the entries behind them
    // Null or undefined as the function therefore only unregisters, leaving the listener empty.
    if (QuickJs::quick_is_nil(f)) return JSValue::Undefined;
    std::shared_ptr<Entry> e = Record(call, listener, f, call.Raw(1));
    // Set before the callback is attached, so Deliver already calls the function with its receiver
    // and no context on the first size change.
    e->withoutContext = true;
    WatchDrops(&w);
    listener->Add(e.get(), Deliver(e));
    return JSValue::Undefined;
  });
}

JSValue Self::JsWidgetLocalToGlobal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  // The same name is given twice on purpose: the types of the template parameters pick the Vector2
  // overload for the first and the Rect overload for the second.
  return Convert<&Widget::LocalToGlobal, &Widget::LocalToGlobal>(ctx, thisVal, argc, argv);
}

JSValue Self::JsWidgetGlobalToLocal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return Convert<&Widget::GlobalToLocal, &Widget::GlobalToLocal>(ctx, thisVal, argc, argv);
}

JSValue Self::JsWidgetLocalToRoot(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    if (call.argc() == 1 && IsVector2(call, 0)) {
      Vector2 p = call.Arg<Vector2>(0);
      return call.Return(call.Self<Widget>().LocalToRoot(p));
    }
    // Exactly two arguments are needed here, while rootToLocal takes two or more: (1, 2, other) is
    // refused by this function and read as the point (1, 2) by that one.
    if (call.argc() == 2 && call.Raw(0).IsNumber() && call.Raw(1).IsNumber()) {
      float x = call.Arg<float>(0);
      float y = call.Arg<float>(1);
      return call.Return(call.Self<Widget>().LocalToRoot(Vector2(x, y)));
    }
    return NotMatched(call.ctx());
  });
}

JSValue Self::JsWidgetRootToLocal(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    if (call.argc() >= 2 && call.Raw(0).IsNumber() && call.Raw(1).IsNumber()) {
      float x = call.Arg<float>(0);
      float y = call.Arg<float>(1);
      return call.Return(call.Self<Widget>().RootToLocal(Vector2(x, y)));
    }
    if (call.argc() == 1 && IsVector2(call, 0)) {
      Vector2 p = call.Arg<Vector2>(0);
      return call.Return(call.Self<Widget>().RootToLocal(p));
    }
    return NotMatched(call.ctx());
  });
}

// ---- ListWidget ---------------------------------------------------------------------------------------------

namespace {

// Creates the list's record on first use and also takes the reference that keeps the list alive,
// so only setters should call it. A later call returns the same wrap, which lets the three
// properties be set in any order.
ListWrap& WrapOf(Lumerel::ListWidget& list) {
  ListEntry& e = R().lists[&list];
  if (e.wrap == nullptr) {
    e.list = Ref<Lumerel::ListWidget>(&list);
    e.wrap = std::make_shared<ListWrap>();
  }
  return *e.wrap;
}

// The getters use this lookup, so merely reading a property neither registers the list nor keeps
// it alive.
ListWrap* FindWrap(Lumerel::ListWidget& list) {
  auto it = R().lists.find(&list);
  return it != R().lists.end() ? it->second.wrap.get() : nullptr;
}

// Expects WrapOf to have run for this list; otherwise the index operator would insert a record
// with no wrap and the link would be empty from the start.
std::weak_ptr<ListWrap> WeakWrap(Lumerel::ListWidget& list) { return R().lists[&list].wrap; }

// A new reference to a handle's value, or undefined.
JSValue Held(JSContext* ctx, JsBase* handle) {
  if (handle == nullptr) return JSValue::Undefined;
  return QuickJs::JS_DupValue(ctx, handle->value());
}

}  // namespace

JSValue Self::JsListWidgetCallbackThisObjGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    ListWrap* w = FindWrap(call.Self<Lumerel::ListWidget>());
    return Held(call.ctx(), w != nullptr ? w->callbackThisObj.get() : nullptr);
  });
}

JSValue Self::JsListWidgetCallbackThisObjSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Lumerel::ListWidget& list = call.Self<Lumerel::ListWidget>();
    // Installed callbacks read this on each call, so a new receiver applies from the next item on,
    // without setting the renderer or provider again.
    WrapOf(list).callbackThisObj = Ref<JsObject>(new JsObject(call.ctx(), call.Raw(0)));
    return JSValue::Undefined;
  });
}

JSValue Self::JsListWidgetItemRendererGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    ListWrap* w = FindWrap(call.Self<Lumerel::ListWidget>());
    return Held(call.ctx(), w != nullptr ? w->itemRenderer.get() : nullptr);
  });
}

JSValue Self::JsListWidgetItemRendererSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Lumerel::ListWidget& list = call.Self<Lumerel::ListWidget>();
    // The wrap must be filled before the host callback is made, since WeakWrap below relies on the
    // record that WrapOf creates.
    WrapOf(list).itemRenderer = Ref<JsFunction>(new JsFunction(call.ctx(), call.Raw(0)));
    list.itemRenderer = [weak = WeakWrap(list)](int32_t index, Widget* item) {
      std::shared_ptr<ListWrap> w = weak.lock();
      // Covers a list that outlives its record: after teardown has dropped the wrap, rendering an
      // item does nothing.
      if (!w || w->itemRenderer == nullptr) return;
      Ref<JsFunction> f = w->itemRenderer;  // the call may replace it
      Ref<JsObject> self = w->callbackThisObj;
      f->CallThis(self != nullptr ? self->value() : JSValue::Undefined, index, Ref<Widget>(item));
    };
    return JSValue::Undefined;
  });
}

JSValue Self::JsListWidgetItemProviderGet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    ListWrap* w = FindWrap(call.Self<Lumerel::ListWidget>());
    return Held(call.ctx(), w != nullptr ? w->itemProvider.get() : nullptr);
  });
}

// Works like the renderer setter, except that the host callback has to return text. Each case
// without a usable answer, such as no wrap, no context, a script error or a null result, gives the
// list an empty string.
JSValue Self::JsListWidgetItemProviderSet(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    Lumerel::ListWidget& list = call.Self<Lumerel::ListWidget>();
    WrapOf(list).itemProvider = Ref<JsFunction>(new JsFunction(call.ctx(), call.Raw(0)));
    list.itemProvider = [weak = WeakWrap(list)](int32_t index) -> std::string {
      std::shared_ptr<ListWrap> w = weak.lock();
      if (!w || w->itemProvider == nullptr) return std::string();
      Ref<JsFunction> f = w->itemProvider;
      Ref<JsObject> self = w->callbackThisObj;
      JSContext* c = f->ctx();
      // A handle without a context can no longer be called, so this is tested before the context
      // is used to build the argument.
      if (c == nullptr) return std::string();
      JSValue args[1] = {QuickJs::JS_NewInt32(c, index)};
      // Called directly and not through CallThis because the result is needed; the scoped value
      // releases it after the conversion to text.
      ScopedValue r(c, QuickJs::quick_call(c, f->value(), self != nullptr ? self->value() : JSValue::Undefined, args));
      if (r.get().IsException()) {
        // The error is reported and ended here, so it does not stay pending in the context or pass
        // through the toolkit code that asked for the item.
        QuickJs::quick_dump_exception(c, "CallItemProvider");
        return std::string();
      }
      return QuickJs::quick_to_cs_string(c, r.get()).value_or(std::string());
    };
    return JSValue::Undefined;
  });
}

// ---- Export -------------------------------------------------------------------------------------------------

void Self::Export(JSContext* ctx) {
  // Takes a dying widget out of the set, so the teardown hook does not write through a dangling
  // pointer.
  Widget::onDestroyed = [](Widget* w) { R().widgetsWithData.erase(w); };
  // The registry and the data slots hold script values: they go before the runtimes do.
  JsEngine::AddTeardownHook([] {
    Registry& r = R();
    // Each container is moved to a local and cleared before its contents are released, so code
    // that runs during the release and asks the registry finds it empty and not half emptied. The
    // clear is needed because a moved-from container has no guaranteed contents.
    std::unordered_set<Widget*> widgets = std::move(r.widgetsWithData);
    r.widgetsWithData.clear();
    // Assigning an empty value releases the script handle in the slot; the widget itself lives on.
    for (Widget* w : widgets) w->data = System::Any();
    auto lists = std::move(r.lists);
    r.lists.clear();
    for (auto& [list, entry] : lists) {
      // The host callbacks are removed while the entry still holds the list; the wraps and their
      // script handles go afterwards.
      entry.list->itemRenderer = nullptr;
      entry.list->itemProvider = nullptr;
    }
    lists.clear();
    auto owners = std::move(r.owners);
    r.owners.clear();
    r.ownerOfEntry.clear();
    // Releases the entries and the references to their owners. Callbacks the toolkit may still
    // have find their weak links expired and return, and a drop notice arriving now finds no key
    // in Forget.
    owners.clear();
  });

  // Each class is handled separately, so one without a binding is left out and the others are
  // still extended.
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<WidgetEventListener>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("add", &JsWidgetEventListenerAdd, 2),
        QuickFunction("remove", &JsWidgetEventListenerRemove, 2),
        QuickFunction("clear", &JsWidgetEventListenerClear, 0),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<WidgetEventDispatcher>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("addEventListener", &JsWidgetEventDispatcherAddEventListener, 3),
        QuickFunction("removeEventListener", &JsWidgetEventDispatcherRemoveEventListener, 3),
        QuickFunction("dispatchEvent", &JsWidgetEventDispatcherDispatchEvent, 0),
        QuickFunction("dispatchEventWith", &JsWidgetEventDispatcherDispatchEventWith, 0),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Lumerel::ListWidget>()) {
    // These are accessors, so scripts assign list.itemRenderer as a property and the assignment
    // runs the setter above.
    static constexpr QuickFunctionEntry entries[] = {
        QuickAccessor("callbackThisObj", &JsListWidgetCallbackThisObjGet, &JsListWidgetCallbackThisObjSet),
        QuickAccessor("itemRenderer", &JsListWidgetItemRendererGet, &JsListWidgetItemRendererSet),
        QuickAccessor("itemProvider", &JsListWidgetItemProviderGet, &JsListWidgetItemProviderSet),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Widget>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickAccessor("data", &JsWidgetDataGet, &JsWidgetDataSet),
        QuickFunction("ensureSizeCorrect", &JsWidgetEnsureSizeCorrect, 0),
        QuickFunction("onSizeChanged", &JsWidgetOnSizeChanged, 2),
        QuickFunction("localToGlobal", &JsWidgetLocalToGlobal, 0),
        QuickFunction("globalToLocal", &JsWidgetGlobalToLocal, 0),
        QuickFunction("localToRoot", &JsWidgetLocalToRoot, 0),
        QuickFunction("rootToLocal", &JsWidgetRootToLocal, 0),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, entries); });
  }
  WatchSubclassTeardown();
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Lumerel::WidgetFactory>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("setExtension", &JsWidgetFactorySetExtension, 2),
    };
    // Defined on the constructor function, as setExtension is called on the class and not on an
    // instance; the WidgetPackage function below is placed the same way.
    b->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, entries); });
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Lumerel::WidgetPackage>()) {
    static constexpr QuickFunctionEntry entries[] = {
        QuickFunction("test", &JsWidgetPackageTest, 0),
    };
    b->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) { NativeCall::Define(c, ctor, entries); });
  }
  ExportTweens(ctx);  // the Transition and WidgetTweener rows
}

}  // namespace Quick
