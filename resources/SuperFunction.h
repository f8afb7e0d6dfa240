// The host components' event bus: listeners per (scene object, event name), dispatched by callback shape.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/MethodCallback.h"

namespace superFunction {

// Sits on every scene object that has listeners, so that destroying the object drops them.
class SuperFunctionControl final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superFunction", SuperFunctionControl, HalvaneEngine::FrameBehaviour);

public:
  // Set by the bus just before it destroys the component itself, telling OnDestroy that the caller
  // is already clearing the object's tables.
  bool isDestroy = false;

  void OnDestroy() override;
};

// Stores each registration twice under one id: in dic for lookup by id, and in dic2 by object and
// then event name for dispatch. A removal has to update both, or GetNum would count listeners that
// no dispatch can reach. Names and objects that lose their last listener lose their dic2 entries
// too, and the emptied containers go to the pools.
class SuperFunction final : public System::Object {
  DRUNE_CLASS("superFunction", SuperFunction, System::Object);

public:
  // The ten callback shapes: the listener's id, then 0 to 4 values, or a by-reference value and 0 to 4 more.
  using SuperFunctionCallBack0 = MethodCallback<void(int32_t)>;
  template <class T1>
  using SuperFunctionCallBack1 = MethodCallback<void(int32_t, T1)>;
  template <class T1, class T2>
  using SuperFunctionCallBack2 = MethodCallback<void(int32_t, T1, T2)>;
  template <class T1, class T2, class T3>
  using SuperFunctionCallBack3 = MethodCallback<void(int32_t, T1, T2, T3)>;
  template <class T1, class T2, class T3, class T4>
  using SuperFunctionCallBack4 = MethodCallback<void(int32_t, T1, T2, T3, T4)>;
  template <class T>
  using SuperFunctionCallBackV0 = MethodCallback<void(int32_t, T&)>;
  template <class T, class T1>
  using SuperFunctionCallBackV1 = MethodCallback<void(int32_t, T&, T1)>;
  template <class T, class T1, class T2>
  using SuperFunctionCallBackV2 = MethodCallback<void(int32_t, T&, T1, T2)>;
  template <class T, class T1, class T2, class T3>
  using SuperFunctionCallBackV3 = MethodCallback<void(int32_t, T&, T1, T2, T3)>;
  template <class T, class T1, class T2, class T3, class T4>
  using SuperFunctionCallBackV4 = MethodCallback<void(int32_t, T&, T1, T2, T3, T4)>;

  static SuperFunction* Instance();

  // T is deduced from the callback and erased by Hold, so a single non-template overload can store
  // every shape. Returns the id that RemoveEventListener(int32_t) takes and that the callback
  // receives as its first argument.
  template <class... T>
  int32_t AddEventListener(HalvaneEngine::SceneObject* target, std::string_view eventName,
                           MethodCallback<void(int32_t, T...)> callBack) {
    return AddEventListener(target, eventName, Hold(std::move(callBack)), false);
  }
  template <class... T>
  int32_t AddOnceEventListener(HalvaneEngine::SceneObject* target, std::string_view eventName,
                               MethodCallback<void(int32_t, T...)> callBack) {
    return AddEventListener(target, eventName, Hold(std::move(callBack)), true);
  }

  void RemoveEventListener(int32_t index);
  void RemoveEventListener(HalvaneEngine::SceneObject* target);
  void RemoveEventListener(HalvaneEngine::SceneObject* target, std::string_view eventName);
  // Matches on both signature and callback equality, so the callback must be given with the same
  // parameter types as at registration. The temporary Holder serves only as the value to compare
  // against.
  template <class... T>
  void RemoveEventListener(HalvaneEngine::SceneObject* target, std::string_view eventName,
                           const MethodCallback<void(int32_t, T...)>& callBack) {
    CheckShape<T...>();
    RemoveEventListenerReal(target, eventName, Holder<void(int32_t, T...)>(callBack));
  }

  // Values are passed by value; a std::ref first argument is the by-reference value that each listener may
  // change in turn and the caller reads back.
  template <class... T>
  bool DispatchEvent(HalvaneEngine::SceneObject* target, std::string_view eventName, T... values) {
    static_assert(sizeof...(T) <= 4, "a dispatch passes at most four values");
    // The signature comes from the exact deduced types, without conversions: dispatching 5 looks
    // for void(int32_t, int), and a listener that takes a float is not called.
    return Dispatch<void(int32_t, T...)>(target, eventName, values...);
  }
  // More specialized than the overload above, so it wins when the first value is a
  // std::reference_wrapper. With std::ref of an int and then a float, the signature looked up is
  // void(int32_t, int&, float).
  template <class T, class... T1>
  bool DispatchEvent(HalvaneEngine::SceneObject* target, std::string_view eventName, std::reference_wrapper<T> _t,
                     T1... values) {
    static_assert(sizeof...(T1) <= 4, "a dispatch passes at most four values after the by-reference one");
    return Dispatch<void(int32_t, T&, T1...)>(target, eventName, _t.get(), values...);
  }

  // Drops every listener of the object, leaving its components alone.
  void DestroyGameObject(HalvaneEngine::SceneObject* target);
  // Counts registrations across all objects and events, including one-time listeners that have not
  // been dispatched yet.
  int32_t GetNum() const { return static_cast<int32_t>(dic.size()); }

  // For tests: a fresh bus on the next Instance.
  static void ResetStatics();

private:
  // Hides the callback's signature so that one list can mix shapes. Shape reports the signature,
  // and it must be compared before a cast back to Holder.
  struct CallbackBase {
    virtual ~CallbackBase() = default;
    virtual const std::type_info& Shape() const noexcept = 0;
    virtual bool SameAs(const CallbackBase& other) const noexcept = 0;
  };
  template <class Sig>
  struct Holder final : CallbackBase {
    explicit Holder(MethodCallback<Sig> c) : callBack(std::move(c)) {}
    const std::type_info& Shape() const noexcept override { return typeid(Sig); }
    bool SameAs(const CallbackBase& other) const noexcept override {
      // The shape test comes first because it is what makes the static_cast valid; && skips the
      // cast when the shapes differ.
      return other.Shape() == Shape() && static_cast<const Holder&>(other).callBack == callBack;
    }
    MethodCallback<Sig> callBack;
  };

  // Copies of a unit share one callback object through the shared_ptr, so a callback removed while
  // a dispatch is running stays alive in that dispatch's copy.
  struct SuperFunctionUnit {
    std::shared_ptr<const CallbackBase> callBack;
    // Together with eventName, this leads from an id in dic to the list in dic2 that holds the
    // twin unit.
    System::Ref<HalvaneEngine::SceneObject> target;
    std::string eventName;
    int32_t index = 0;
    bool isOnce = false;
  };
  using UnitList = std::vector<SuperFunctionUnit>;
  using EventMap = std::map<std::string, std::unique_ptr<UnitList>, std::less<>>;

  template <class... T>
  static constexpr void CheckShape() {
    // Counts the reference parameters; the closing 0 gives an empty pack the value 0. For <int&,
    // float> refs is 1 and firstIsRef is true, which is accepted. For <float, int&> refs is also 1
    // but firstIsRef is false, which fails to compile.
    constexpr size_t refs = ((std::is_reference_v<T> ? 1 : 0) + ... + 0);
    // The if constexpr keeps tuple_element_t<0, ...> from being instantiated for an empty pack,
    // where it would not compile.
    constexpr bool firstIsRef = [] {
      if constexpr (sizeof...(T) == 0) return false;
      else return std::is_lvalue_reference_v<std::tuple_element_t<0, std::tuple<T...>>>;
    }();
    static_assert(refs == 0 ? sizeof...(T) <= 4 : (refs == 1 && firstIsRef && sizeof...(T) <= 5),
                  "a listener takes 0 to 4 values, or a by-reference value first and 0 to 4 more");
  }
  template <class... T>
  static std::shared_ptr<const CallbackBase> Hold(MethodCallback<void(int32_t, T...)> callBack) {
    CheckShape<T...>();
    // Empty callbacks are refused at registration because Dispatch calls the stored ones without
    // testing them.
    if (!callBack) throw System::ArgumentNullException("callBack");
    return std::make_shared<Holder<void(int32_t, T...)>>(std::move(callBack));
  }

  int32_t AddEventListener(HalvaneEngine::SceneObject* target, std::string_view eventName,
                           std::shared_ptr<const CallbackBase> callBack, bool isOnce);
  void RemoveEventListenerReal(HalvaneEngine::SceneObject* target, std::string_view eventName,
                               const CallbackBase& callBack);
  void DestroyControl(HalvaneEngine::SceneObject* target);
  // After a unit left `list` (the list of `eventName` in `map`): pools what became empty.
  void AfterRemoval(HalvaneEngine::SceneObject* target, EventMap& map, std::string_view eventName, UnitList& list);
  // The matching units of the pair, copied into a pooled list; null when none matches.
  std::unique_ptr<UnitList> Collect(HalvaneEngine::SceneObject* target, std::string_view eventName,
                                    const std::type_info& shape);
  void Recycle(std::unique_ptr<UnitList> list);

  // Works on a snapshot. A listener added by a callback is not called in this pass, and one
  // removed by a callback is still called if it comes later in the list.
  template <class Sig, class... V>
  bool Dispatch(HalvaneEngine::SceneObject* target, std::string_view eventName, V&... values) {
    std::unique_ptr<UnitList> copy = Collect(target, eventName, typeid(Sig));
    // False also covers the case where the event has listeners but none of the dispatched shape.
    if (!copy) return false;
    for (SuperFunctionUnit& unit : *copy) {
      // Removed before its call, so a dispatch of the same event from inside the callback no
      // longer finds it.
      if (unit.isOnce) RemoveEventListener(unit.index);
      // By-value parameters copy each value for each listener; a by-reference one is the caller's variable.
      static_cast<const Holder<Sig>&>(*unit.callBack).callBack(unit.index, values...);
    }
    // Skipped when a callback throws; the unique_ptr then frees the list instead of returning it
    // to the pool.
    Recycle(std::move(copy));
    return true;
  }

  static System::Ref<SuperFunction> _Instance;
  std::unordered_map<int32_t, SuperFunctionUnit> dic;
  std::unordered_map<HalvaneEngine::SceneObject*, std::unique_ptr<EventMap>> dic2;
  // Incremented before use, so the first id is 1.
  int32_t index = 0;
  // Emptied lists for reuse by registrations and dispatch snapshots. Clearing a vector keeps its
  // capacity, so a reused list can often fill without allocating.
  std::deque<std::unique_ptr<UnitList>> pool;
  std::deque<std::unique_ptr<EventMap>> pool2;
};

}  // namespace superFunction
