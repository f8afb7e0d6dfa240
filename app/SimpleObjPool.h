// SimpleObjPool<T>: a bounded stack of reusable objects with a factory and a recycle action.
#pragma once

#include <cstdint>
#include <functional>
#include <stack>
#include <string>
#include <vector>

#include "platform/system/Type.h"

namespace Quick {

// T is a value the pool hands out and takes back: typically a Ref<SomeObject>.
template <class T>
class SimpleObjPool {
public:
  using Factory = std::function<T()>;
  using RecycleAction = std::function<void(const T&)>;

  SimpleObjPool(int32_t maximum, RecycleAction onRecycle, Factory ctor)
      : m_ctor(std::move(ctor)), m_OnRecycle(std::move(onRecycle)), m_Size(maximum) {
    std::vector<T> storage;
    if (maximum > 0) storage.reserve(static_cast<size_t>(maximum));
    m_Stack = std::stack<T, std::vector<T>>(std::move(storage));
  }

  // A pooled element, or a new one from the factory (or T's default without one).
  T Get() {
    T element;
    if (!m_Stack.empty()) {
      element = std::move(m_Stack.top());
      m_Stack.pop();
    } else {
      element = m_ctor ? m_ctor() : MakeDefault();
    }
    ++m_UsedCount;
    return element;
  }

  // Any element is accepted, pooled or not; beyond the maximum it is let go.
  void Recycle(const T& element) {
    if (m_OnRecycle) m_OnRecycle(element);
    if (static_cast<int32_t>(m_Stack.size()) < m_Size) m_Stack.push(element);
    --m_UsedCount;
  }

  void Purge() {}

  int32_t UsedCount() const { return m_UsedCount; }
  int32_t PooledCount() const { return static_cast<int32_t>(m_Stack.size()); }
  int32_t MaxSize() const { return m_Size; }

  std::string ToString() const {
    return "SimpleObjPool: item=[" + ElementTypeName() + "], inUse=[" + std::to_string(m_UsedCount) +
           "], restInPool=[" + std::to_string(m_Stack.size()) + "/" + std::to_string(m_Size) + "] ";
  }

private:
  static T MakeDefault() {
    if constexpr (requires { typename T::element_type; }) {
      return T(new typename T::element_type());
    } else {
      return T();
    }
  }
  static std::string ElementTypeName() {
    if constexpr (requires { typename T::element_type; }) {
      return System::TypeOf<typename T::element_type>()->FullName();
    } else {
      return System::TypeOf<T>()->FullName();
    }
  }

  std::stack<T, std::vector<T>> m_Stack;
  Factory m_ctor;
  RecycleAction m_OnRecycle;
  int32_t m_Size;
  int32_t m_UsedCount = 0;
};

}  // namespace Quick
