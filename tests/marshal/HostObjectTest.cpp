// Host-backed script objects: their records, the hidden class id, the typed reads, forged ids and finalization.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "MarshalFixture.h"
#include "marshal/QuickJsHostObjects.h"

namespace MarshalTest {
namespace {

using System::MakeRef;
using System::TypeOf;

class HostObjectTest : public MarshalFixture {
protected:
  std::string Id(const TestBinding& b) const { return std::to_string(b.classId()); }
};

TEST_F(HostObjectTest, AHostObjectCarriesItsClassIdAsAnOrdinaryFirstProperty) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("Object.keys(a).join()"), "\u00ffclassId");
  EXPECT_EQ(EvalText("a['\\u00ffclassId']"), Id(B().animal));
  EXPECT_EQ(EvalText("a instanceof MarshalTest.Animal"), "true");
  EXPECT_EQ(EvalText("a.name"), "rex");
  Owned a(ctx, Eval("a"));
  EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, a));
  EXPECT_EQ(QuickJs::quick_native_class_id(ctx, a), B().animal.classId());
  EXPECT_EQ(QuickJs::quick_class(ctx, a), rex.get());
  // Scripts may still add properties; the host object stays what it was.
  Run("a.extra = 1;");
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, a), rex.get());
}

TEST_F(HostObjectTest, PlainValuesAreNotHostBacked) {
  for (const char* literal : {"({})", "[]", "(function () {})", "new Date()", "Object.create(null)"}) {
    Owned v(ctx, Eval(literal));
    EXPECT_TRUE(QuickJs::quick_is_cs_object(ctx, v)) << literal;
    EXPECT_EQ(QuickJs::quick_native_class_id(ctx, v), 0u) << literal;
    EXPECT_EQ(ErrorOf([&] { QuickJs::quick_class(ctx, v); }),
              "Exception: [quick_class] Zero pointer exception. (classId: 0)")
        << literal;
  }
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_class(ctx, JSValue::Null); }),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");
  Owned plain(ctx, Eval("({})"));
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_struct(ctx, plain, TypeOf<TimeSpan>()); }),
            "Exception: [quick_struct] Zero pointer exception. (Type: System.TimeSpan)");
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_struct<TimeSpan>(ctx, JSValue::Undefined); }),
            "Exception: [quick_struct] Zero pointer exception. (Type: System.TimeSpan)");
}

TEST_F(HostObjectTest, ASpreadCopyCarriesTheIdButNoRecord) {
  SetGlobal("a", rt->NewJsValue(MakeRef<Animal>()));
  Owned copy(ctx, Eval("({ ...a })"));
  EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, copy));
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_class(ctx, copy); }),
            "Exception: [quick_class] Zero pointer exception. (classId: " + Id(B().animal) + ")");
}

// A script writes a class id into objects it made itself: no record is ever read from them, whatever their kind,
// and the error names the id it found.
TEST_F(HostObjectTest, AForgedClassIdNeverYieldsARecord) {
  struct Case {
    std::string source;
    std::string id;
  } cases[] = {
      // An ordinary object with a registered class's id.
      {"({ '\\u00ffclassId': " + Id(B().animal) + " })", Id(B().animal)},
      // Text and fractions go through ToInt32, as the engine reads numbers.
      {"({ '\\u00ffclassId': '" + Id(B().animal) + "' })", Id(B().animal)},
      {"({ '\\u00ffclassId': 2.75 })", "2"},
      // Inherited from a prototype.
      {"Object.create({ '\\u00ffclassId': 10 })", "10"},
      // A getter that throws reads as 0 and leaves nothing pending.
      {"({ get '\\u00ffclassId'() { throw new Error('no'); } })", "0"},
  };
  auto check = [&](JSValue v, const std::string& what, const std::string& id) {
    EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, v)) << what;
    EXPECT_EQ(ErrorOf([&] { QuickJs::quick_class(ctx, v); }),
              "Exception: [quick_class] Zero pointer exception. (classId: " + id + ")")
        << what;
    EXPECT_EQ(ErrorOf([&] { QuickJs::quick_struct<Vector3>(ctx, v); }),
              "Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)")
        << what;
    EXPECT_EQ(ErrorOf([&] { rt->GetValue<Animal*>(v); }),
              "Exception: [quick_class] Zero pointer exception. (classId: " + id + ")")
        << what;
    Owned pending(ctx, QuickJs::JS_GetException(ctx));
    EXPECT_TRUE(pending.get().IsNull()) << what;
  };
  for (const Case& c : cases) {
    Owned v(ctx, Eval(c.source));
    ASSERT_TRUE(v.get().IsObject()) << c.source;
    check(v, c.source, c.id);
  }
  // Engine objects that keep their own data behind the opaque pointer, labelled with their own class's id.
  for (const char* source : {"[1, 2, 3]", "(function () { return arguments; })(1, 2)", "new Date()",
                             "new Uint8Array(4)", "new Map()", "/x/", "Promise.resolve(1)", "new ArrayBuffer(8)"}) {
    Owned v(ctx, Eval(source));
    ASSERT_TRUE(v.get().IsObject()) << source;
    uint32_t own = QuickJs::quick_get_class_id(v);
    QuickJs::JS_SetPropertyStr(ctx, v, QuickJs::NativeClassIdProp.data(),
                               JSValue::JS_MKVAL(Quick::JSTag::Int, static_cast<int32_t>(own)));
    check(v, source, std::to_string(own));
  }
}

// The engine's own class of a host-backed object decides what it is: relabelling it, or deleting its hidden
// property, changes the property a script sees but never the record the host reads.
TEST_F(HostObjectTest, ARelabelledHostObjectKeepsItsOwnRecord) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  Run("a['\\u00ffclassId'] = " + Id(B().cat) + ";");
  Owned a(ctx, Eval("a"));
  EXPECT_EQ(QuickJs::quick_native_class_id(ctx, a), B().cat.classId());
  EXPECT_EQ(QuickJs::quick_class(ctx, a), rex.get());
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, a), rex.get());
  EXPECT_EQ(QuickJs::quick_class<Cat>(ctx, a), nullptr);
  EXPECT_EQ(rt->GetValue<Animal*>(a), rex.get());
  EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, a));
  Run("delete a['\\u00ffclassId'];");
  EXPECT_EQ(QuickJs::quick_native_class_id(ctx, a), 0u);
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, a), rex.get());
  EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, a));
  // A struct object relabelled as a class stays its struct.
  SetGlobal("v", rt->NewJsValue(Vector3(1, 2, 3)));
  Run("v['\\u00ffclassId'] = " + Id(B().animal) + ";");
  Owned v(ctx, Eval("v"));
  EXPECT_EQ(QuickJs::quick_struct<Vector3>(ctx, v), Vector3(1, 2, 3));
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, v), nullptr);
}

TEST_F(HostObjectTest, TheClassIdIsDefinedEvenWhenAPrototypeHasASetterForIt) {
  Run("var setterCalls = 0; Object.defineProperty(Object.prototype, '\\u00ffclassId',"
      " { set(v) { setterCalls++; }, get() { return undefined; }, configurable: true });");
  Owned plain(ctx, Eval("({})"));
  EXPECT_TRUE(QuickJs::quick_is_cs_object(ctx, plain));
  auto rex = MakeRef<Animal>("rex");
  Owned a(ctx, rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("setterCalls"), "0");
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, a), rex.get());
  Run("delete Object.prototype['\\u00ffclassId'];");
}

// New objects of a class start from one shape kept for the class with the hidden property in it: what a script
// does to one object (adding, deleting, relabelling, freezing, re-prototyping) never reaches the next, whether or
// not an object of the class was alive in between.
TEST_F(HostObjectTest, WhatAScriptDoesToOneHostObjectNeverReachesTheNextOfItsClass) {
  const std::string id = Id(B().animal);
  const char* const changes[] = {
      "a.extra = 1;",
      "delete a['\\u00ffclassId'];",
      "a['\\u00ffclassId'] = 7;",
      "Object.defineProperty(a, '\\u00ffclassId', { value: 9, enumerable: false });",
      "Object.freeze(a);",
      "Object.preventExtensions(a);",
      "Object.setPrototypeOf(a, null);",
      "a.x1 = 1; a.x2 = 2; a.x3 = 3; delete a.x2;",
  };
  std::vector<Ref<Animal>> animals;
  for (const char* change : changes) {
    for (bool keepOne : {false, true}) {
      SCOPED_TRACE(std::string(change) + (keepOne ? " (another object alive)" : ""));
      animals.push_back(MakeRef<Animal>("a"));
      SetGlobal("a", rt->NewJsValue(animals.back()));
      if (keepOne) {
        animals.push_back(MakeRef<Animal>("kept"));
        SetGlobal("kept", rt->NewJsValue(animals.back()));
      }
      Run(change);
      // The changed object still reads as its own host object.
      Owned a(ctx, Eval("a"));
      EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, a), animals[keepOne ? animals.size() - 2 : animals.size() - 1].get());
      Run("a = undefined;");
      Collect();
      animals.push_back(MakeRef<Animal>("b"));
      SetGlobal("b", rt->NewJsValue(animals.back()));
      EXPECT_EQ(EvalText("Object.keys(b).join()"), "\u00ffclassId");
      EXPECT_EQ(EvalText("b['\\u00ffclassId']"), id);
      EXPECT_EQ(EvalText("Object.getOwnPropertyNames(b).length"), "1");
      EXPECT_EQ(EvalText("JSON.stringify(Object.getOwnPropertyDescriptor(b, '\\u00ffclassId'))"),
                "{\"value\":" + id + ",\"writable\":true,\"enumerable\":true,\"configurable\":true}");
      EXPECT_EQ(EvalText("Object.isExtensible(b) && !Object.isFrozen(b)"), "true");
      EXPECT_EQ(EvalText("b instanceof MarshalTest.Animal && b.name"), "b");
      Run("b.extra2 = 2; b = undefined; kept = undefined;");
      Collect();
    }
  }
  rt->OnUpdate();
}

// A host-backed object's properties start in its own block: a script that adds, deletes or redefines many of
// them moves them to a block of their own, and every value stays what the script wrote. Three objects a road: the
// later ones start from the class's kept shape, the ones whose names follow an earlier object's share its shapes.
TEST_F(HostObjectTest, AHostObjectsPropertiesGrowAndShrinkWithoutLosingAValue) {
  struct Road {
    const char* script;
    const char* sum;  // of the numbers in the object's own named properties
  } const roads[] = {
      // One property more, then many: the array grows once, then again.
      {"o.p0 = 0; o.p1 = 1; for (var i = 2; i < 40; i++) o['p' + i] = i;", "780"},
      // Deleting most of them makes the engine compact the array, whose room then shrinks.
      {"for (var i = 0; i < 40; i++) o['p' + i] = i; for (var i = 0; i < 36; i++) delete o['p' + i];", "150"},
      // Accessors, a frozen object and a symbol key.
      {"Object.defineProperty(o, 'g', { get: function () { return 7; } }); o[Symbol.iterator] = 1; o.z = 2; "
       "Object.freeze(o);",
       "9"},
      // The hidden property deleted first, then others added behind it.
      {"delete o['\\u00ffclassId']; o.a = 1; o.b = 2; o.c = 3;", "6"},
  };
  std::vector<Ref<Animal>> animals;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.script);
    Run("var objects = [];");
    for (int n = 0; n < 3; ++n) {
      animals.push_back(MakeRef<Animal>("a" + std::to_string(n)));
      SetGlobal("o", rt->NewJsValue(animals.back()));
      Run(road.script);
      Run("objects.push(o);");
      Owned o(ctx, Eval("o"));
      EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, o), animals.back().get());
    }
    EXPECT_EQ(EvalText("objects.map(function (o) { var s = 0; Object.getOwnPropertyNames(o).forEach(function (k) {"
                       " if (k[0] !== '\\u00ff' && typeof o[k] === 'number') s += o[k]; }); return s; }).join()"),
              std::string(road.sum) + "," + road.sum + "," + road.sum);
    EXPECT_EQ(EvalText("objects.every(function (o, i) { return o.name === 'a' + i; })"), "true");
    Run("objects = undefined; o = undefined;");
    Collect();
  }
  rt->OnUpdate();
}

// A class whose prototype is replaced (its binding exported again) gives new objects the new prototype.
TEST_F(HostObjectTest, NewObjectsFollowTheirClassesCurrentPrototype) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  Owned proto(ctx, Eval("({ speak() { return 'new'; } })"));
  uint32_t id = B().animal.classId();
  Owned kept(ctx, QuickJs::quick_new_class(ctx, "Animal", id, QuickJs::JS_DupValue(ctx, proto), &Quick::HostObjects::Finalizer));
  SetGlobal("b", rt->NewJsValue(MakeRef<Animal>("b")));
  EXPECT_EQ(EvalText("b.speak()"), "new");
  EXPECT_EQ(EvalText("typeof a.speak"), "undefined");
  EXPECT_EQ(EvalText("Object.keys(b).join()"), "\u00ffclassId");
  Owned b(ctx, Eval("b"));
  EXPECT_NE(QuickJs::quick_class<Animal>(ctx, b), nullptr);
}

TEST_F(HostObjectTest, TypedClassReadsFollowTheHostTypes) {
  auto cat = MakeRef<Cat>("tom");
  auto animal = MakeRef<Animal>("rex");
  Owned c(ctx, rt->NewJsValue(cat));
  Owned a(ctx, rt->NewJsValue(animal));
  Owned v(ctx, rt->NewJsValue(Vector3(1, 2, 3)));
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, c), static_cast<Animal*>(cat.get()));
  EXPECT_EQ(QuickJs::quick_class<Cat>(ctx, c), cat.get());
  EXPECT_EQ(QuickJs::quick_class<IPet>(ctx, c), static_cast<IPet*>(cat.get()));
  EXPECT_EQ(QuickJs::quick_class<Cat>(ctx, a), nullptr);
  EXPECT_EQ(QuickJs::quick_class<IPet>(ctx, a), nullptr);
  EXPECT_EQ(QuickJs::quick_class<Stone>(ctx, a), nullptr);
  // A struct copy holds no host object.
  EXPECT_EQ(QuickJs::quick_class(ctx, v), nullptr);
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, v), nullptr);
  EXPECT_EQ(EvalText("new MarshalTest.Cat('tom').Sound()"), "meow");
  EXPECT_EQ(EvalText("new MarshalTest.Cat('tom').name"), "tom");
}

TEST_F(HostObjectTest, StructReadsTakeOnlyACopyOfExactlyThatStruct) {
  Owned v(ctx, rt->NewJsValue(Vector3(1, 2, 3)));
  Vector3 copy = QuickJs::quick_struct<Vector3>(ctx, v);
  EXPECT_EQ(copy, Vector3(1, 2, 3));
  copy.x = 9;
  EXPECT_EQ(QuickJs::quick_struct<Vector3>(ctx, v), Vector3(1, 2, 3));
  Ref<System::Object> boxed = QuickJs::quick_struct(ctx, v, TypeOf<Vector3>());
  EXPECT_EQ(boxed->GetType(), TypeOf<Vector3>());
  EXPECT_EQ(System::Any::FromBox(boxed).As<Vector3>(), Vector3(1, 2, 3));
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_struct<Vector2>(ctx, v); }),
            "InvalidCastException: Unable to cast object of type 'HalvaneEngine.Vector3' to type "
            "'HalvaneEngine.Vector2'.");
  Owned a(ctx, rt->NewJsValue(MakeRef<Animal>()));
  EXPECT_EQ(ErrorOf([&] { QuickJs::quick_struct(ctx, a, TypeOf<Vector3>()); }),
            "InvalidCastException: Unable to cast object of type 'MarshalTest.Animal' to type "
            "'HalvaneEngine.Vector3'.");
  EXPECT_EQ(EvalText("new MarshalTest.Vector3(1, 2, 3).Scaled(2).x"), "2");
}

TEST_F(HostObjectTest, NewCsObjectMakesOneRecordPerScriptObject) {
  auto rex = MakeRef<Animal>("rex");
  int32_t before = rex->RefCount();
  {
    Owned first(ctx, QuickJs::quick_new_cs_object(ctx, rex, B().animal.classId()));
    Owned second(ctx, QuickJs::quick_new_cs_object(ctx, rex, B().animal.classId()));
    EXPECT_NE(first.get().pointer(), second.get().pointer());
    EXPECT_EQ(QuickJs::quick_class(ctx, first), rex.get());
    EXPECT_EQ(QuickJs::quick_class(ctx, second), rex.get());
    EXPECT_EQ(rex->RefCount(), before + 2);
    EXPECT_EQ(Cache().Count(), 0u);  // nothing is cached here
  }
  // Each record waits for the next update, then lets go.
  EXPECT_EQ(rex->RefCount(), before + 2);
  rt->OnUpdate();
  EXPECT_EQ(rex->RefCount(), before);
  // A class this runtime does not have.
  EXPECT_THROW(QuickJs::quick_new_cs_object(ctx, rex, 100000), System::ArgumentOutOfRangeException);
  EXPECT_EQ(rex->RefCount(), before);
}

// The record lives inside its script object, its first word where the engine keeps the opaque pointer; a record
// that no object could be made for stays with its maker, whole.
TEST_F(HostObjectTest, ARecordLivesInItsObjectAndStaysWithItsMakerWhenNoObjectIsMade) {
  auto rex = MakeRef<Animal>("rex");
  int32_t before = rex->RefCount();
  {
    Owned a(ctx, QuickJs::quick_new_cs_object(ctx, rex, B().animal.classId()));
    int32_t classId = 0;
    Quick::HostData* record = Quick::HostObjects::ReadRecord(ctx, a, classId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, Quick::HostObjects::RecordOf(a));
    EXPECT_EQ(QuickJs::JS_GetOpaque(a, B().animal.classId()), static_cast<void*>(rex.get()));
    EXPECT_EQ(record->type(), TypeOf<Animal>());
  }
  Quick::HostData record = Quick::HostData::NewHandle(rex.get());
  EXPECT_THROW(rt->hostObjects()->NewObject(100000, std::move(record)), System::ArgumentOutOfRangeException);
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record.object(), rex.get());
  rt->OnUpdate();
  EXPECT_EQ(rex->RefCount(), before + 1);
  record.Reset();
  EXPECT_EQ(rex->RefCount(), before);
}

TEST_F(HostObjectTest, CollectionRemovesTheEntryAndTheHostObjectGoesAtTheNextUpdate) {
  Run("var a = new MarshalTest.Animal('rex'); var v = new MarshalTest.Vector3(1, 2, 3);");
  auto held = MakeRef<Animal>("held");
  SetGlobal("h", rt->NewJsValue(Holder{held}));
  held = nullptr;
  EXPECT_EQ(Cache().Count(), 3u);
  EXPECT_EQ(AliveAnimals(), 2);
  Run("a = null; v = null; h = null;");
  Collect();
  // The collection removed every entry. The animal and the struct that holds one wait for the next update, since
  // no host destructor runs inside the collector; a struct without a destructor went at once.
  EXPECT_EQ(Cache().Count(), 0u);
  EXPECT_EQ(AliveAnimals(), 2);
  EXPECT_EQ(rt->hostObjects()->PendingDropCount(), 2u);
  rt->OnUpdate();
  EXPECT_EQ(AliveAnimals(), 0);
  EXPECT_EQ(rt->hostObjects()->PendingDropCount(), 0u);
}

TEST_F(HostObjectTest, AHostObjectHeldBySomeoneElseOnlyLosesItsScriptSide) {
  auto rex = MakeRef<Animal>("rex");
  int32_t before = rex->RefCount();
  rt->FreeScriptValue(rt->NewJsValue(rex));
  EXPECT_EQ(Cache().Count(), 0u);
  rt->OnUpdate();
  EXPECT_EQ(rex->RefCount(), before);
  // A new script object next time.
  Owned again(ctx, rt->NewJsValue(rex));
  EXPECT_EQ(Cache().Count(), 1u);
}

TEST_F(HostObjectTest, AnUncachedTwinDoesNotTakeTheCachedObjectsEntryWithIt) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("cached", rt->NewJsValue(rex));
  // A second script object for the same host object, made without the cache, collected first.
  rt->FreeScriptValue(QuickJs::quick_new_cs_object(ctx, rex, B().animal.classId()));
  Collect();
  EXPECT_EQ(Cache().Count(), 1u);
  Owned again(ctx, rt->NewJsValue(rex));
  Owned cached(ctx, Eval("cached"));
  EXPECT_EQ(again.get().pointer(), cached.get().pointer());
}

TEST_F(HostObjectTest, AnEntryGoesWithItsObjectEvenWhenTheKeysEqualityChanged) {
  auto money = MakeRef<Money>(5);
  rt->FreeScriptValue(rt->NewJsValue(money));
  // Freed at once: the finalizer removed the entry by its record, not by looking the changed key up.
  money->amount = 6;
  EXPECT_EQ(Cache().Count(), 0u);
  auto kept = MakeRef<Money>(7);
  SetGlobal("m", rt->NewJsValue(kept));
  kept->amount = 8;
  Run("m = null;");
  Collect();
  EXPECT_EQ(Cache().Count(), 0u);
}

TEST_F(HostObjectTest, FullTeardownDropsEveryHostObjectStillHeldByScripts) {
  Run("var keep = [new MarshalTest.Animal('a'), new MarshalTest.Cat('c'), new MarshalTest.Vector3(1, 1, 1)];");
  auto held = MakeRef<Animal>("held");
  SetGlobal("held", rt->NewJsValue(held));
  EXPECT_EQ(AliveAnimals(), 3);
  held = nullptr;
  // The fixture's teardown frees the engine and checks that every animal went with it.
}

TEST_F(HostObjectTest, ARuntimeWithoutTheClassHasNoBindingInfo) {
  Ref<Quick::ScriptRuntime> other = Quick::JsEngine::CreateRuntime(7, nullptr, nullptr);
  auto rex = MakeRef<Animal>("rex");
  EXPECT_EQ(ErrorOf([&] { other->NewJsValue(rex); }), "Exception: Can not found the binding info: MarshalTest.Animal");
  EXPECT_EQ(ErrorOf([&] { other->NewJsValue(Vector3()); }),
            "Exception: Can not found the binding info: HalvaneEngine.Vector3");
  EXPECT_EQ(other->GetCache().Count(), 0u);
  // Even an object that carries a class id of the default runtime has no record in another runtime.
  Owned forged(other->nativeContext(), other->EvalString("({ '\\u00ffclassId': " + Id(B().animal) + " })"));
  EXPECT_FALSE(QuickJs::quick_is_cs_object(other->nativeContext(), forged));
  EXPECT_THROW(QuickJs::quick_class(other->nativeContext(), forged), System::Exception);
}

// The context's HostObjects is looked up once per thread and kept: detaching it, or making another for the same
// context, must show at once on this thread and on a thread that asked before.
TEST(HostObjectsLookupTest, AKeptLookupFollowsAttachAndDetach) {
  JSRuntime* nrt = QuickJs::JS_NewRuntime();
  JSContext* nctx = QuickJs::JS_NewContext(nrt);
  auto first = std::make_unique<Quick::HostObjects>(nctx, nullptr);
  EXPECT_EQ(Quick::HostObjects::Of(nctx), first.get());
  EXPECT_EQ(Quick::HostObjects::Of(nctx), first.get());

  // A second thread asks once before the change and once after it.
  std::promise<Quick::HostObjects*> before, after;
  std::promise<void> changed;
  std::thread other([&] {
    before.set_value(Quick::HostObjects::Of(nctx));
    if (changed.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      after.set_value(nullptr);
      return;
    }
    after.set_value(Quick::HostObjects::Of(nctx));
  });
  std::future<Quick::HostObjects*> beforeSeen = before.get_future();
  std::future<Quick::HostObjects*> afterSeen = after.get_future();
  if (beforeSeen.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    EXPECT_EQ(beforeSeen.get(), first.get());
  } else {
    ADD_FAILURE() << "the other thread did not answer";
  }

  first->DetachContext();
  EXPECT_EQ(Quick::HostObjects::Of(nctx), nullptr);
  auto second = std::make_unique<Quick::HostObjects>(nctx, nullptr);
  EXPECT_EQ(Quick::HostObjects::Of(nctx), second.get());
  changed.set_value();
  bool answered = afterSeen.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  other.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(afterSeen.get(), second.get());

  second->DetachContext();
  EXPECT_EQ(Quick::HostObjects::Of(nctx), nullptr);
  QuickJs::JS_FreeContext(nctx);
  QuickJs::JS_FreeRuntime(nrt);
  second->RuntimeFreed();
  first->RuntimeFreed();
}

TEST_F(HostObjectTest, TheOverloadTestSeesHostTypes) {
  Owned args(ctx, Eval("[new MarshalTest.Cat('c'), new MarshalTest.Animal('a'), new MarshalTest.Vector3(1, 2, 3)]"));
  JSValue items[3];
  for (uint32_t i = 0; i < 3; ++i) items[i] = QuickJs::JS_GetPropertyUint32(ctx, args, i);
  EXPECT_TRUE(QuickJs::quick_type_match(ctx, items, 0, TypeOf<Animal>()));
  EXPECT_TRUE(QuickJs::quick_type_match(ctx, items, 0, TypeOf<IPet>()));
  EXPECT_TRUE(QuickJs::quick_type_match(ctx, items, 0, TypeOf<Cat>()));
  EXPECT_FALSE(QuickJs::quick_type_match(ctx, items, 1, TypeOf<Cat>()));
  EXPECT_FALSE(QuickJs::quick_type_match(ctx, items, 1, TypeOf<Stone>()));
  EXPECT_TRUE(QuickJs::quick_type_match(ctx, items, 2, TypeOf<Vector3>()));
  EXPECT_FALSE(QuickJs::quick_type_match(ctx, items, 2, TypeOf<Animal>()));
  for (JSValue v : items) QuickJs::JS_FreeValue(ctx, v);
}

}  // namespace
}  // namespace MarshalTest
