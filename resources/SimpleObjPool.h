// SimpleObjPool: a bounded stack of reusable objects with a factory and a recycle action.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Type.h"

namespace Quick {

template <class T>
class SimpleObjPool {
public:
  using Factory = std::function<T()>;
  using RecycleAction = std::function<void(const T&)>;

  SimpleObjPool(int32_t size, RecycleAction onRecycle = nullptr, Factory ctor = nullptr)
      : m_ctor(std::move(ctor)), m_OnRecycle(std::move(onRecycle)), m_Size(size) {
    if (size > 0) m_Stack.reserve(static_cast<size_t>(size));
  }

  // A pooled element when there is one, otherwise a new one from the factory (or a default one).
  T Get() {
    T element{};
    if (!m_Stack.empty()) {
      element = std::move(m_Stack.back());
      m_Stack.pop_back();
    } else if (m_ctor) {
      element = m_ctor();
    }
    ++m_UsedCount;
    return element;
  }

  // Elements that did not come from the pool are taken and counted like the others.
  void Recycle(const T& element) {
    if (m_OnRecycle) m_OnRecycle(element);
    if (static_cast<int32_t>(m_Stack.size()) < m_Size) m_Stack.push_back(element);
    --m_UsedCount;
  }

  // Pooled elements die with the pool; nothing to release early.
  void Purge() {}

  int32_t usedCount() const { return m_UsedCount; }
  int32_t pooledCount() const { return static_cast<int32_t>(m_Stack.size()); }
  int32_t size() const { return m_Size; }

  std::string ToString() const {
    return "SimpleObjPool: item=[" + TypeName() + "], inUse=[" + std::to_string(m_UsedCount) + "], restInPool=[" +
           std::to_string(m_Stack.size()) + "/" + std::to_string(m_Size) + "] ";
  }

private:
  static std::string TypeName() {
    if constexpr (requires { System::TypeOf<typename T::element_type>(); }) {
      return System::TypeOf<typename T::element_type>()->FullName();
    } else if constexpr (requires { System::TypeOf<T>(); }) {
      return System::TypeOf<T>()->FullName();
    } else {
      return "?";
    }
  }

  std::vector<T> m_Stack;
  Factory m_ctor;
  RecycleAction m_OnRecycle;
  int32_t m_Size;
  int32_t m_UsedCount = 0;
};

}  // namespace Quick
