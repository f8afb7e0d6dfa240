// The toolkit's events: handler order, identity, snapshots, pooled contexts, bubbling and broadcasting.
#include <gtest/gtest.h>

#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using System::Ref;
using UikitTest::UikitFixture;

class EventsTest : public UikitFixture {};

TEST_F(EventsTest, HandlersRunInOrderOncePerKeyAndAreRemovedByIdentity) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  int a = 0, b = 0;
  d->AddEventListener("e", &a, [&] { journal.push_back("a"); });
  d->AddEventListener("e", &b, [&](EventContext* c) { journal.push_back("b:" + c->type); });
  d->AddEventListener("e", &a, [&] { journal.push_back("a2"); });  // same key: replaces, keeps its place
  d->AddEventListener("other", &a, [&] { journal.push_back("other"); });
  d->DispatchEvent(std::string("e"));
  EXPECT_EQ(journal, (std::vector<std::string>{"a2", "b:e"}));
  journal.clear();
  d->RemoveEventListener("other", &b);  // unknown pair: nothing changes
  d->RemoveEventListener("e", &a);
  d->DispatchEvent(std::string("e"));
  d->DispatchEvent(std::string("other"));
  EXPECT_EQ(journal, (std::vector<std::string>{"b:e", "other"}));
  EXPECT_TRUE(d->hasEventListeners(std::string("e")));
  EXPECT_FALSE(d->hasEventListeners(std::string("missing")));
  EXPECT_FALSE(d->hasEventListeners(std::nullopt));
  EXPECT_FALSE(d->DispatchEvent(std::optional<std::string>()));
}

TEST_F(EventsTest, DispatchRunsOverASnapshotAndReportsItsState) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  int k1 = 0, k2 = 0, k3 = 0;
  bool dispatchingSeen = false;
  d->AddEventListener("e", &k1, [&] {
    journal.push_back("1");
    dispatchingSeen = d->isDispatching(std::string("e"));
    d->RemoveEventListener("e", &k2);  // removed during the dispatch: does not run
    d->AddEventListener("e", &k3, [&] { journal.push_back("3"); });  // added: waits for the next event
  });
  d->AddEventListener("e", &k2, [&] { journal.push_back("2"); });
  d->DispatchEvent(std::string("e"));
  EXPECT_TRUE(dispatchingSeen);
  EXPECT_FALSE(d->isDispatching(std::string("e")));
  EXPECT_EQ(journal, (std::vector<std::string>{"1"}));
  journal.clear();
  d->DispatchEvent(std::string("e"));
  EXPECT_EQ(journal, (std::vector<std::string>{"1", "3"}));
}

// Thousands of keys: a key listens once however often it is added, also after removals have emptied slots
// that later adds sweep away; order is the order of first adding, a key added again after removal goes last.
TEST_F(EventsTest, ManyListenersKeepOneEntryPerKeyInOrderThroughRemovals) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  constexpr int kCount = 3000;
  std::vector<int> keys(kCount);
  std::vector<int> calls;
  auto add = [&](int i, int tag) { d->AddEventListener("e", &keys[static_cast<size_t>(i)], [&calls, tag] { calls.push_back(tag); }); };
  for (int i = 0; i < kCount; ++i) add(i, i);
  for (int i = 0; i < kCount; i += 2) add(i, -i);  // refused as new entries: the callback is replaced in place
  for (int i = 0; i < kCount; ++i)
    if (i % 3 == 0) d->RemoveEventListener("e", &keys[static_cast<size_t>(i)]);
  add(3, 100003);  // removed before: a new entry at the end
  for (int i = 0; i < kCount; i += 2) add(i, -i);
  add(4, 100004);  // still listening: replaced in place
  d->DispatchEvent(std::string("e"));
  std::vector<int> expected;
  for (int i = 0; i < kCount; ++i) {
    if (i == 4)
      expected.push_back(100004);
    else if (i % 3 != 0)
      expected.push_back(i % 2 == 0 ? -i : i);
  }
  // Even keys removed earlier come back last, in the order of this last round, after key 3.
  expected.push_back(100003);
  for (int i = 0; i < kCount; i += 2)
    if (i % 3 == 0) expected.push_back(-i);
  EXPECT_EQ(calls, expected);

  // The same during a dispatch: a key removed and added again by a handler does not run in that dispatch.
  calls.clear();
  d->RemoveEventListeners();
  int first = 0, second = 0;
  bool replaced = false;
  d->AddEventListener("e", &first, [&] {
    calls.push_back(1);
    if (replaced) return;
    replaced = true;
    d->RemoveEventListener("e", &second);
    d->AddEventListener("e", &second, [&] { calls.push_back(3); });
  });
  d->AddEventListener("e", &second, [&] { calls.push_back(2); });
  d->DispatchEvent(std::string("e"));
  d->DispatchEvent(std::string("e"));
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
  EXPECT_TRUE(d->hasEventListeners(std::string("e")));
  d->RemoveEventListener("e", &first);
  d->RemoveEventListener("e", &second);
  EXPECT_FALSE(d->hasEventListeners(std::string("e")));
}

TEST_F(EventsTest, ContextsArePooledAndCarryDataSenderAndDefault) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  int k = 0;
  EventContext* seen = nullptr;
  d->AddEventListener("e", &k, [&](EventContext* c) {
    seen = c;
    EXPECT_EQ(c->sender(), d.get());
    EXPECT_EQ(c->data, System::Any(7));
    c->PreventDefault();
  });
  EXPECT_TRUE(d->DispatchEvent(std::string("e"), System::Any(7)));
  size_t pooled = EventContext::PoolSize();
  EXPECT_GE(pooled, 1u);
  // The returned context is cleared and handed out again.
  EXPECT_FALSE(seen->isDefaultPrevented());
  EXPECT_TRUE(seen->data.IsNull());
  EXPECT_TRUE(d->DispatchEvent(std::string("e"), System::Any(7)));
  EXPECT_EQ(EventContext::PoolSize(), pooled);
}

TEST_F(EventsTest, AThrowingHandlerReturnsTheContextToThePool) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  int k = 0;
  d->AddEventListener("e", &k, [] { throw System::InvalidOperationException("boom"); });
  EXPECT_THROW(d->DispatchEvent(std::string("e")), System::InvalidOperationException);
  EXPECT_EQ(EventContext::PoolSize(), 1u);
  EXPECT_FALSE(d->isDispatching(std::string("e")));
}

TEST_F(EventsTest, BubblingClimbsUntilStoppedAndBroadcastReachesEveryDescendant) {
  auto root = Make<CompositeWidget>(0, 0, 100, 100);
  auto mid = Make<CompositeWidget>(0, 0, 50, 50);
  auto leaf = Make<Widget>(0, 0, 10, 10);
  root->AddChild(mid.get());
  mid->AddChild(leaf.get());
  int k = 0;
  for (auto* w : std::vector<Widget*>{root.get(), mid.get(), leaf.get()})
    w->AddEventListener("hit", &k, [this, w](EventContext* c) {
      journal.push_back(w->id() + (c->sender() == w ? "" : "?"));
      if (w->name == "stopper") c->StopPropagation();
    });
  leaf->BubbleEvent(std::string("hit"), System::Any());
  EXPECT_EQ(journal, (std::vector<std::string>{leaf->id(), mid->id(), root->id()}));
  journal.clear();
  mid->name = "stopper";
  leaf->BubbleEvent(std::string("hit"), System::Any());
  EXPECT_EQ(journal, (std::vector<std::string>{leaf->id(), mid->id()}));
  journal.clear();
  root->BroadcastEvent(std::string("hit"), System::Any());
  EXPECT_EQ(journal, (std::vector<std::string>{root->id(), mid->id(), leaf->id()}));
}

TEST_F(EventsTest, ListenersAreTheWidgetsOwnAndClearingDropsEntries) {
  auto w = Make<Widget>(0, 0, 10, 10);
  std::vector<const void*> dropped;
  w->onEntryDropped = [&](const void* key) { dropped.push_back(key); };
  WidgetEventListener* click = w->GetListener(Widget::Click);
  EXPECT_EQ(click, w->GetListener(Widget::Click));
  EXPECT_EQ(click->type(), "onClick");
  EXPECT_TRUE(click->isEmpty());
  int k1 = 0, k2 = 0;
  click->Add(&k1, [&] { journal.push_back("1"); });
  w->GetListener(Widget::TouchBegin)->Add(&k2, [&] { journal.push_back("2"); });
  EXPECT_FALSE(click->isEmpty());
  click->Call();
  click->Clear();
  click->Call();
  EXPECT_EQ(journal, (std::vector<std::string>{"1"}));
  EXPECT_EQ(dropped, (std::vector<const void*>{&k1}));
  w->Dispose();  // dispose drops the rest
  EXPECT_EQ(dropped, (std::vector<const void*>{&k1, &k2}));
  w->Dispose();
  EXPECT_TRUE(w->isDisposed());
}

// A key's handlers and captures leave every type at once; the other keys keep their places, and a handler taken
// off during a dispatch does not run in it. Lists of one entry and of many behave alike.
TEST_F(EventsTest, AKeyLeavesEveryTypeAtOnce) {
  Ref<WidgetEventDispatcher> d(new WidgetEventDispatcher());
  std::vector<const void*> dropped;
  d->onEntryDropped = [&](const void* key) { dropped.push_back(key); };
  int a = 0, b1 = 0, b2 = 0;
  auto note = [&](const char* what) { return [this, what] { journal.push_back(what); }; };
  d->AddEventListener("x", &b1, note("x:b1"));
  d->AddEventListener("x", &a, note("x:a"));
  d->AddEventListener("x", &b2, note("x:b2"));
  d->AddEventListener("y", &a, note("y:a"));
  d->AddCapture("z", &a, [this](EventContext*) { journal.push_back("z:a capture"); });
  d->AddEventListener("z", &b1, note("z:b1"));
  d->RemoveListenersOf(&a);
  EXPECT_EQ(dropped, (std::vector<const void*>{&a, &a, &a}));
  for (const char* type : {"x", "y", "z"}) d->DispatchEvent(std::string(type));
  EXPECT_EQ(journal, (std::vector<std::string>{"x:b1", "x:b2", "z:b1"}));
  EXPECT_FALSE(d->hasEventListeners(std::string("y")));
  d->RemoveListenersOf(&a);  // nothing left of it
  EXPECT_EQ(dropped.size(), 3u);

  // Taken off by an earlier handler of the same dispatch: it does not run; one added meanwhile waits.
  journal.clear();
  d->AddEventListener("y", &b1, [&] {
    journal.push_back("y:b1");
    d->RemoveListenersOf(&a);
    d->AddEventListener("y", &b2, note("y:b2"));
  });
  d->AddEventListener("y", &a, note("y:a"));
  d->DispatchEvent(std::string("y"));
  EXPECT_EQ(journal, (std::vector<std::string>{"y:b1"}));
  journal.clear();
  d->DispatchEvent(std::string("y"));
  EXPECT_EQ(journal, (std::vector<std::string>{"y:b1", "y:b2"}));

  // Entries without a key: removal by the null key takes the first one, alone or among others.
  journal.clear();
  d->AddEventListener("n", nullptr, note("n1"));
  d->RemoveEventListener("n", nullptr);
  d->AddEventListener("n", nullptr, note("n2"));
  d->AddEventListener("n", nullptr, note("n3"));
  d->AddEventListener("n", &a, note("n:a"));
  d->RemoveEventListener("n", nullptr);
  d->DispatchEvent(std::string("n"));
  EXPECT_EQ(journal, (std::vector<std::string>{"n3", "n:a"}));
}

// A list's own handlers on its items go with the item; what others put on the item stays and keeps running.
TEST_F(EventsTest, AListLetsGoOfItsItemsHandlersOnly) {
  auto list = Make<ListWidget>(0, 0, 100, 300);
  auto item = Make<Widget>(0, 0, 100, 20);
  int mine = 0;
  item->GetListener(Widget::Click)->Add(&mine, [&] { journal.push_back("item"); });
  list->onClickItem()->Add(&mine, [&] { journal.push_back("list"); });
  list->AddChild(item.get());
  item->GetListener(Widget::Click)->Call();
  EXPECT_EQ(journal, (std::vector<std::string>{"item", "list"}));
  journal.clear();
  list->RemoveChild(item.get());
  item->GetListener(Widget::Click)->Call();
  item->SetSize(50, 50);  // the list lays nothing out for an item it let go
  EXPECT_EQ(journal, (std::vector<std::string>{"item"}));
  EXPECT_FALSE(item->hasEventListeners(std::string("onSizeChanged")));
  EXPECT_FALSE(item->hasEventListeners(std::string("onTouchBegin")));
}

}  // namespace
