// SuperCallBack0 and SuperCallBack1: callbacks bound to stored arguments, called later through one interface.
#pragma once

#include <functional>
#include <tuple>
#include <utility>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

class ISuperCallBack0 {
  DRUNE_INTERFACE("", ISuperCallBack0);

public:
  virtual ~ISuperCallBack0() = default;
  virtual void Call() = 0;
};

template <class T>
class ISuperCallBack1 {
public:
  virtual ~ISuperCallBack1() = default;
  virtual void Call(T _t) = 0;
};

// Calls callBack with the 0 to 4 stored arguments t1 ... t4, in order.
template <class... Stored>
class SuperCallBack0 : public System::Object, public ISuperCallBack0 {
  static_assert(sizeof...(Stored) <= 4, "SuperCallBack0 stores at most four arguments");

public:
  explicit SuperCallBack0(std::function<void(Stored...)> _callBack, Stored... stored)
      : callBack(std::move(_callBack)), args(std::move(stored)...) {}

  void Call() override { std::apply(callBack, args); }

  std::function<void(Stored...)> callBack;
  // t1 ... t4.
  std::tuple<Stored...> args;
};

// Calls callBack with the call-time argument first, then the 0 to 3 stored arguments t1 ... t3.
template <class T, class... Stored>
class SuperCallBack1 : public System::Object, public ISuperCallBack1<T> {
  static_assert(sizeof...(Stored) <= 3, "SuperCallBack1 stores at most three arguments");

public:
  explicit SuperCallBack1(std::function<void(T, Stored...)> _callBack, Stored... stored)
      : callBack(std::move(_callBack)), args(std::move(stored)...) {}

  void Call(T _t) override {
    std::apply([&](auto&... stored) { callBack(std::move(_t), stored...); }, args);
  }

  std::function<void(T, Stored...)> callBack;
  // t1 ... t3.
  std::tuple<Stored...> args;
};
