// ObjectPool: a stack of released elements handed out again before new ones are made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/system/Ref.h"

// Elements are made with T's default constructor and held by reference: Ref<T> for host objects, shared_ptr
// otherwise, so "the same element" is always the same object.
template <class T>
class ObjectPool {
public:
  using Element = std::conditional_t<std::is_base_of_v<System::Object, T>, System::Ref<T>, std::shared_ptr<T>>;
  using Action = std::function<void(const Element& element)>;

  // Either action may be empty.
  ObjectPool(Action actionOnGet, Action actionOnRelease)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Elements ever made by the pool.
  int32_t countAll() const noexcept { return _countAll; }
  int32_t countActive() const noexcept { return countAll() - countInactive(); }
  int32_t countInactive() const noexcept { return static_cast<int32_t>(m_Stack.size()); }

  Element Get() {
    Element element;
    if (!m_Stack.empty()) {
      element = std::move(m_Stack.back());
      m_Stack.pop_back();
    } else {
      if constexpr (std::is_base_of_v<System::Object, T>) {
        element = System::MakeRef<T>();
      } else {
        element = std::make_shared<T>();
      }
      ++_countAll;
    }
    if (m_ActionOnGet) {
      m_ActionOnGet(element);
    }
    return element;
  }

  // A release of the element on top of the stack is logged and the element pooled again all the same.
  void Release(const Element& element) {
    if (!m_Stack.empty() && m_Stack.back() == element) {
      HalvaneEngine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
    }
    if (m_ActionOnRelease) {
      m_ActionOnRelease(element);
    }
    m_Stack.push_back(element);
  }

private:
  std::vector<Element> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  int32_t _countAll = 0;
};
