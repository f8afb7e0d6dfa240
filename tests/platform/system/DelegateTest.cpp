// Delegates: binding over member tables, invocation and its errors, combination, removal, equality, callbacks.
#include "platform/system/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/RuntimeType.h"
#include "tests/platform/system/ReflectionTestTypes.h"

namespace {

using namespace System;
using Reflection::MethodInfo;
using ReflectionTest::Counter;
using ReflectionTest::CounterType;
using ReflectionTest::IntFunc;
using ReflectionTest::LooseDelegate;

// Exercises delegates bound by method name on a target or a type, bound from a MethodInfo, or
// wrapped around a host callback, then invokes, combines, removes and compares them. Most tests
// bind the methods of Counter, through LooseDelegate for differing signatures or IntFunc where
// int(int) must match. MethodOf fetches a MethodInfo from CounterType() and takes the first match,
// or records a failure and returns null. Call passes its arguments to Invoke, which lets a
// method's exception through, while DynamicInvoke wraps it.
Ref<MethodInfo> MethodOf(const std::string& name, bool isStatic) {
  auto found = Reflection::FindMethods(CounterType(), name, isStatic, false, true);
  EXPECT_FALSE(found.empty()) << name;
  return found.empty() ? nullptr : found.front();
}

// Taking the vector by value lets callers write a brace list, and its storage lives until Invoke
// has returned.
Any Call(const Ref<Delegate>& d, std::vector<Any> args) { return d->Invoke(args); }

TEST(DelegateTest, TheDelegateTypesAreTheBaseLibrarys) {
  EXPECT_EQ(TypeOf<Delegate>()->FullName(), "System.Delegate");
  EXPECT_EQ(TypeOf<Delegate>(), Type::Find("System.Delegate"));
  Ref<Delegate> d = Delegate::FromCallback([](std::span<const Any>) { return Any(); });
  EXPECT_EQ(d->GetType(), Delegate::CallbackType());
  EXPECT_TRUE(d->GetType()->IsSubclassOf(Type::Find("System.MulticastDelegate")));
  EXPECT_TRUE(TypeOf<Delegate>()->IsAssignableFrom(d->GetType()));
  // Two separate delegate objects can be equal, so the type must not be treated as comparing by
  // identity.
  EXPECT_FALSE(d->GetType()->UsesIdentityEquality());
}

TEST(DelegateTest, BindsAnInstanceMethodByNameOnTheTargetsRuntimeType) {
  // The result is dropped because the call is made for its effect, before a Counter is bound by
  // name. In other tests MethodOf or a CounterType() argument makes the same call.
  CounterType();
  Ref<Counter> counter(new Counter(10));
  Ref<Delegate> add = Delegate::CreateDelegate(LooseDelegate(), Any(counter), "Add");
  ASSERT_TRUE(add);
  EXPECT_EQ(add->GetType(), LooseDelegate());
  EXPECT_EQ(Call(add, {5}).As<int32_t>(), 15);
  // The delegate works on the caller's object and not on a copy: 10 plus 5 is visible through
  // counter as well as in the returned value.
  EXPECT_EQ(counter->total, 15);
  EXPECT_EQ(add->Target().ObjectPtr(), counter.get());
  EXPECT_EQ(add->Method()->Name(), "Add");
  EXPECT_EQ(add->Method()->DeclaringType(), CounterType());

  // A derived object finds the method of its base; the name can ignore case.
  Ref<Counter> tally(new ReflectionTest::Tally());
  Ref<Delegate> describe = Delegate::CreateDelegate(LooseDelegate(), Any(tally), "dEsCrIbE", true);
  EXPECT_EQ(Call(describe, {}).As<std::string>(), "counter at 0");
  // ReflectedType follows the object's runtime type, although the reference is declared as
  // Counter.
  EXPECT_EQ(describe->Method()->ReflectedType(), TypeOf<ReflectionTest::Tally>());
}

TEST(DelegateTest, StaticLookupByTypeAndInstanceLookupOnATypeObjectDiffer) {
  CounterType();
  Ref<Delegate> twice = Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Twice", false);
  EXPECT_EQ(Call(twice, {21}).As<int32_t>(), 42);
  EXPECT_TRUE(twice->Target().IsNull());
  // The same name against the type object as a target looks among the type object's own instance methods.
  Any typeObject(RuntimeType::Of(CounterType()));
  EXPECT_THROW(Delegate::CreateDelegate(LooseDelegate(), typeObject, "Twice"), ArgumentException);
  // The last argument, false, turns a bind failure into a null result; the one before it is the
  // ignore-case flag. The same lookup without them throws, as the line above shows.
  EXPECT_FALSE(Delegate::CreateDelegate(LooseDelegate(), typeObject, "Twice", false, false));
  // Describe exists both ways: static by type, instance by object.
  EXPECT_EQ(Call(Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Describe", false), {}).As<std::string>(),
            "static describe");
}

TEST(DelegateTest, BindsMethodInfosStaticOpenAndClosed) {
  Ref<Delegate> sum = Delegate::CreateDelegate(LooseDelegate(), MethodOf("Sum", true));
  EXPECT_EQ(Call(sum, {2, 3}).As<int32_t>(), 5);

  // Closed over the first parameter of a static method: Target reports it.
  Ref<Delegate> plusTen = Delegate::CreateDelegate(LooseDelegate(), Any(10), MethodOf("Sum", true));
  // The stored 10 goes in as the first parameter and the caller's 4 as the second, giving 14.
  EXPECT_EQ(Call(plusTen, {4}).As<int32_t>(), 14);
  EXPECT_EQ(plusTen->Target().As<int32_t>(), 10);

  // An instance method without a target is open: the first argument is the target.
  Ref<Delegate> open = Delegate::CreateDelegate(LooseDelegate(), MethodOf("Add", false), true);
  Ref<Counter> counter(new Counter(1));
  // The counter starts at 1, so adding 2 gives 3. The total stays in the object and is the
  // starting point for the closed delegate below.
  EXPECT_EQ(Call(open, {Any(counter), 2}).As<int32_t>(), 3);
  EXPECT_TRUE(open->Target().IsNull());

  Ref<Delegate> closed = Delegate::CreateDelegate(LooseDelegate(), Any(counter), MethodOf("Add", false), true);
  // This depends on the open call before it: the total was left at 3, and 3 plus 4 is 7.
  EXPECT_EQ(Call(closed, {4}).As<int32_t>(), 7);
}

TEST(DelegateTest, BindFailuresThrowOrGiveNull) {
  Ref<MethodInfo> add = MethodOf("Add", false);
  Ref<MethodInfo> sum = MethodOf("Sum", true);
  Ref<Counter> counter(new Counter());
  // A first argument of the wrong type for the target or the first parameter.
  EXPECT_THROW(Delegate::CreateDelegate(LooseDelegate(), Any("text"), add), ArgumentException);
  // The text cannot fill the int that Sum takes first. With the final false the mismatch gives
  // null, where the line above throws for a wrong target.
  EXPECT_FALSE(Delegate::CreateDelegate(LooseDelegate(), Any("text"), sum, false));
  // Unknown names.
  try {
    Delegate::CreateDelegate(LooseDelegate(), Any(counter), "Nope");
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Error binding to target method.");
  }
  EXPECT_FALSE(Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Nope", false, false));
  // Static names are not found as instance methods and back.
  EXPECT_FALSE(Delegate::CreateDelegate(LooseDelegate(), Any(counter), "Twice", false, false));
  // Add needs an instance, so a lookup by type, which searches static methods, must miss it.
  EXPECT_FALSE(Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Add", false, false));
}

TEST(DelegateTest, ArgumentErrorsComeFirstAndAlways) {
  Ref<MethodInfo> sum = MethodOf("Sum", true);
  Ref<Counter> counter(new Counter());
  EXPECT_THROW(Delegate::CreateDelegate(nullptr, sum), ArgumentNullException);
  // The false only silences bind failures. A missing method is an argument error and throws
  // regardless, and so do the other cases in this test that pass false.
  EXPECT_THROW(Delegate::CreateDelegate(LooseDelegate(), Ref<MethodInfo>(), false), ArgumentNullException);
  try {
    Delegate::CreateDelegate(TypeOf<Counter>(), sum, false);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Type must derive from Delegate.\nParameter name: type");
  }
  // Delegate itself is refused as the type to create, not just types unrelated to it.
  EXPECT_THROW(Delegate::CreateDelegate(TypeOf<Delegate>(), sum), ArgumentException);
  // An empty Any is a null target, which is reported before the name is looked up.
  EXPECT_THROW(Delegate::CreateDelegate(LooseDelegate(), Any(), "Add", false, false), ArgumentNullException);
  // The cast selects the overload that searches static methods by type; a bare nullptr would not
  // say which overload is meant.
  EXPECT_THROW(Delegate::CreateDelegate(LooseDelegate(), static_cast<const Type*>(nullptr), "Twice", false, false),
               ArgumentNullException);
}

TEST(DelegateTest, ADescribedSignatureMustMatch) {
  CounterType();
  // int(int): Twice fits, Sum (two parameters) and Describe (no parameter) do not, Sum closed over one does.
  EXPECT_TRUE(Delegate::CreateDelegate(IntFunc(), MethodOf("Twice", true)));
  EXPECT_FALSE(Delegate::CreateDelegate(IntFunc(), MethodOf("Sum", true), false));
  // The bound 1 uses up Sum's first parameter and leaves one int in and one int out, which is the
  // described signature.
  EXPECT_TRUE(Delegate::CreateDelegate(IntFunc(), Any(1), MethodOf("Sum", true)));
  EXPECT_FALSE(Delegate::CreateDelegate(IntFunc(), CounterType(), "Describe", false, false));
  try {
    // Scale works in double. Widening an int argument is allowed at invocation, but it does not
    // make the signature fit int(int) at binding.
    Delegate::CreateDelegate(IntFunc(), MethodOf("Scale", true));
    FAIL();
  } catch (const ArgumentException& e) {
    // Only the fixed part of the message is checked, so the rest of its wording may change.
    EXPECT_NE(e.Message().find("Cannot bind to the target method"), std::string::npos);
  }
}

TEST(DelegateTest, InvocationChecksCountAndTypesAndWrapsOnlyWhatTheMethodRaises) {
  Ref<Delegate> twice = Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Twice", false);
  // A wrong argument count is reported by Invoke and DynamicInvoke alike, and unwrapped, since the
  // method has not run yet.
  EXPECT_THROW(Call(twice, {}), Reflection::TargetParameterCountException);
  EXPECT_THROW(twice->DynamicInvoke(std::vector<Any>{1, 2}), Reflection::TargetParameterCountException);
  try {
    // Turning 1.5 into an int would lose the fraction, so the argument is refused instead of
    // rounded.
    twice->DynamicInvoke(std::vector<Any>{1.5});
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Object of type 'System.Double' cannot be converted to type 'System.Int32'.");
  }
  // Widening numbers pass (int to double), null passes anything.
  Ref<Delegate> scale = Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Scale", false);
  // The int 3 is widened to 3.0 before the call, and the method returns 6.0.
  EXPECT_EQ(scale->DynamicInvoke(std::vector<Any>{3}).As<double>(), 6.0);

  Ref<Counter> counter(new Counter());
  Ref<Delegate> fail = Delegate::CreateDelegate(LooseDelegate(), Any(counter), "Fail");
  // Invoke passes the method's own exception through unchanged. The DynamicInvoke call below must
  // wrap the same failure and keep the original as the inner exception.
  EXPECT_THROW(fail->Invoke({}), InvalidOperationException);
  try {
    fail->DynamicInvoke({});
    FAIL();
  } catch (const Reflection::TargetInvocationException& e) {
    EXPECT_EQ(e.Message(), "Exception has been thrown by the target of an invocation.");
    // The check has to stop the test on failure, because the next lines dereference the inner
    // exception.
    ASSERT_TRUE(e.InnerException());
    EXPECT_STREQ(e.InnerException()->TypeName(), "InvalidOperationException");
    EXPECT_EQ(e.InnerException()->Message(), "boom");
  }

  // An open instance delegate called with a null target.
  Ref<Delegate> open = Delegate::CreateDelegate(LooseDelegate(), MethodOf("Add", false));
  // The null target is found before the method runs, so this is a TargetException and not a
  // wrapped one.
  EXPECT_THROW(open->DynamicInvoke(std::vector<Any>{Any(), 1}), Reflection::TargetException);
}

TEST(DelegateTest, CombineSkipsNullsAndCallsInOrder) {
  std::vector<std::string> calls;
  auto make = [&](std::string name) {
    // The name is captured by copy because the parameter is gone once make returns. The calls list
    // is captured by reference so that all callbacks write to one record.
    return Delegate::FromCallback([&calls, name](std::span<const Any> args) {
      calls.push_back(name + ":" + args[0].ToString());
      return Any(name);
    });
  };
  Ref<Delegate> a = make("a");
  Ref<Delegate> b = make("b");
  EXPECT_FALSE(Delegate::Combine(std::vector<Ref<Delegate>>{}));
  EXPECT_FALSE(Delegate::Combine(std::vector<Ref<Delegate>>{nullptr, nullptr}));
  // With a single delegate left after skipping nulls, that same object comes back and no multicast
  // wrapper is made.
  EXPECT_EQ(Delegate::Combine(std::vector<Ref<Delegate>>{nullptr, a}), a);

  Ref<Delegate> ab = Delegate::Combine(std::vector<Ref<Delegate>>{a, nullptr, b, a});
  ASSERT_TRUE(ab->IsMulticast());
  std::vector<Ref<Delegate>> list = ab->GetInvocationList();
  // A wrong size must end the test here, before the list is indexed.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], a);
  EXPECT_EQ(ab->DynamicInvoke(std::vector<Any>{7}).As<std::string>(), "a");
  // Each entry receives the same argument in list order, and a delegate listed twice is called
  // twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
  EXPECT_EQ(ab->Method(), a->Method());

  // This delegate has the LooseDelegate type while a has the callback type, and the difference is
  // what Combine must refuse.
  Ref<Delegate> other = Delegate::CreateDelegate(LooseDelegate(), CounterType(), "Twice", false);
  try {
    Delegate::Combine(a, other);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Delegates must be of the same type.");
  }
  // A delegate that is not multicast reports itself as a list of one.
  EXPECT_EQ(a->GetInvocationList(), std::vector<Ref<Delegate>>{a});
}

TEST(DelegateTest, RemoveTakesTheLastOccurrence) {
  auto noop = [](std::span<const Any>) { return Any(); };
  Ref<Delegate> a = Delegate::FromCallback(noop);
  Ref<Delegate> b = Delegate::FromCallback(noop);
  Ref<Delegate> aba = Delegate::Combine(Delegate::Combine(a, b), a);
  // Taking the last a out of a, b, a leaves a, b. Removing the first one would leave b, a and fail
  // the comparison below.
  Ref<Delegate> ab = Delegate::Remove(aba, a);
  EXPECT_TRUE(ab->Equals(Delegate::Combine(a, b).get()));
  // When one entry remains, the result is that delegate itself, so it can be compared by
  // reference.
  EXPECT_EQ(Delegate::Remove(ab, a), b);
  EXPECT_EQ(Delegate::Remove(a, a), nullptr);
  // A callback that is not in the list leaves the source as it was, and the same object is
  // returned.
  EXPECT_EQ(Delegate::Remove(ab, Delegate::FromCallback(noop)), ab);
  EXPECT_EQ(Delegate::Remove(ab, nullptr), ab);
  EXPECT_EQ(Delegate::Remove(nullptr, a), nullptr);
  // Both occurrences of a go, where Remove takes one.
  EXPECT_EQ(Delegate::RemoveAll(aba, a), b);
  // A sub-list is removed whole.
  EXPECT_EQ(Delegate::Remove(aba, Delegate::Combine(b, a)), a);
}

TEST(DelegateTest, EqualityIsSameTypeTargetAndMethod) {
  CounterType();
  Ref<Counter> one(new Counter());
  Ref<Counter> two(new Counter());
  Ref<Delegate> x = Delegate::CreateDelegate(LooseDelegate(), Any(one), "Add");
  Ref<Delegate> y = Delegate::CreateDelegate(LooseDelegate(), Any(one), "Add");
  EXPECT_NE(x, y);
  EXPECT_TRUE(x->Equals(y.get()));
  EXPECT_EQ(x->GetHashCode(), y->GetHashCode());
  // This check and the two after it each change one part of the comparison: first the target, then
  // the method, then the delegate type.
  EXPECT_FALSE(x->Equals(Delegate::CreateDelegate(LooseDelegate(), Any(two), "Add").get()));
  EXPECT_FALSE(x->Equals(Delegate::CreateDelegate(LooseDelegate(), Any(one), "Describe").get()));
  EXPECT_FALSE(x->Equals(Delegate::CreateDelegate(IntFunc(), Any(one), "Add").get()));
  EXPECT_FALSE(x->Equals(one.get()));
  EXPECT_FALSE(x->Equals(nullptr));

  Ref<Delegate> clone = x->Clone();
  EXPECT_NE(clone, x);
  EXPECT_TRUE(clone->Equals(x.get()));
  EXPECT_EQ(clone->GetHashCode(), x->GetHashCode());
  // The combined delegate holds two entries. It equals its own clone but not x, even though both
  // entries are equal to x.
  Ref<Delegate> multi = Delegate::Combine(x, y);
  EXPECT_TRUE(multi->Clone()->Equals(multi.get()));
  EXPECT_FALSE(multi->Equals(x.get()));

  // Separate callbacks are separate methods, even with the same code.
  auto noop = [](std::span<const Any>) { return Any(); };
  EXPECT_FALSE(Delegate::FromCallback(noop)->Equals(Delegate::FromCallback(noop).get()));
}

TEST(DelegateTest, HostCallbacksTakeTheirArgumentsUntouched) {
  std::vector<Any> seen;
  Ref<Delegate> d = Delegate::FromCallback(
      [&](std::span<const Any> args) {
        // The span only views the caller's arguments, so they are copied to be examined after the
        // call.
        seen.assign(args.begin(), args.end());
        return Any(static_cast<int32_t>(args.size()));
      },
      "OnAtlas");
  EXPECT_EQ(d->DynamicInvoke(std::vector<Any>{1, "two", 3.0}).As<int32_t>(), 3);
  EXPECT_EQ(seen, (std::vector<Any>{1, "two", 3.0}));
  // The callback accepted three arguments above and accepts none here, so no parameter count is
  // enforced on it.
  EXPECT_EQ(d->DynamicInvoke({}).As<int32_t>(), 0);
  EXPECT_EQ(d->Method()->Name(), "OnAtlas");
  EXPECT_EQ(d->Method()->DeclaringType(), Delegate::CallbackType());
  EXPECT_TRUE(d->Method()->IsStatic());
  EXPECT_TRUE(d->Target().IsNull());
  // A host callback's method binds again like any static method.
  EXPECT_TRUE(Delegate::CreateDelegate(Delegate::CallbackType(), d->Method())->Equals(d.get()));

  // The return type is spelled out because a body that only throws would deduce void, which does
  // not convert to a callback returning Any.
  Ref<Delegate> failing = Delegate::FromCallback([](std::span<const Any>) -> Any { throw FormatException("bad"); });
  EXPECT_THROW(failing->Invoke({}), FormatException);
  EXPECT_THROW(failing->DynamicInvoke({}), Reflection::TargetInvocationException);
  EXPECT_THROW(Delegate::FromCallback(nullptr), ArgumentNullException);
  // Counter is not a delegate type, so it is refused as the type of the new delegate.
  EXPECT_THROW(Delegate::FromCallback([](std::span<const Any>) { return Any(); }, "x", TypeOf<Counter>()),
               ArgumentException);
}

TEST(DelegateTest, GetObjectDataSerializesNothing) {
  Ref<Delegate> d = Delegate::FromCallback([](std::span<const Any>) { return Any(); });
  Runtime::Serialization::StreamingContext context;
  // The null check comes first: a missing info object is reported as such and not as the
  // unsupported operation.
  EXPECT_THROW(d->GetObjectData(nullptr, context), ArgumentNullException);
  EXPECT_THROW(d->GetObjectData(MakeRef<Runtime::Serialization::SerializationInfo>(), context), NotSupportedException);
}

}  // namespace
