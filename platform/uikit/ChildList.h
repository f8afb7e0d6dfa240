// The child list of composites and display containers: a vector that loses its first element without moving the rest.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Lumerel {

// Children leave from the front as a composite goes away or a list empties, each seeing the rest still in order;
// a vector moves every later child at each such removal. Here the first element leaves by moving the start
// forward: the room it leaves is taken again as the list empties or grows into it. The counts are 32-bit, so the
// list is no larger than a vector.
template <class T>
class ChildList {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList() {
    clear();
    Free();
  }

  size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  T* begin() { return _data + _head; }
  T* end() { return _data + _head + _size; }
  const T* begin() const { return _data + _head; }
  const T* end() const { return _data + _head + _size; }
  T& operator[](size_t i) { return _data[_head + i]; }
  const T& operator[](size_t i) const { return _data[_head + i]; }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[_size - 1]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[_size - 1]; }
  // A copy: callers that walk the children while handlers may change them take one.
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  iterator insert(const_iterator pos, T value) {
    size_t at = static_cast<size_t>(pos - begin());
    if (at == 0 && _head > 0) {
      --_head;
      ::new (static_cast<void*>(_data + _head)) T(std::move(value));
      ++_size;
      return begin();
    }
    if (_head + _size == _cap) Grow();
    T* first = begin();
    T* last = end();
    if (at == _size) {
      ::new (static_cast<void*>(last)) T(std::move(value));
    } else {
      ::new (static_cast<void*>(last)) T(std::move(last[-1]));
      std::move_backward(first + at, last - 1, last);
      first[at] = std::move(value);
    }
    ++_size;
    return begin() + at;
  }
  void push_back(T value) { insert(end(), std::move(value)); }

  iterator erase(const_iterator pos) {
    size_t at = static_cast<size_t>(pos - begin());
    T* first = begin();
    if (at == 0) {
      // The front leaves in place: nothing after it moves.
      first->~T();
      ++_head;
    } else {
      std::move(first + at + 1, end(), first + at);
      end()[-1].~T();
    }
    if (--_size == 0) _head = 0;
    return begin() + at;
  }

  void clear() {
    // Released back to front, as a vector's elements are.
    while (_size > 0) {
      --_size;
      _data[_head + _size].~T();
    }
    _head = 0;
  }

private:
  // Full at the back: the room left at the front is used first when it is at least half the list, so a list
  // that keeps losing its front and gaining at its back stays within twice its size.
  void Grow() {
    if (_head > 0 && _head >= _size) {
      std::uninitialized_move(begin(), end(), _data);
      std::destroy(begin(), end());
      _head = 0;
      return;
    }
    uint32_t cap = std::max<uint32_t>(4, _size * 2);
    T* data = static_cast<T*>(::operator new(sizeof(T) * cap));
    std::uninitialized_move(begin(), end(), data);
    std::destroy(begin(), end());
    Free();
    _data = data;
    _cap = cap;
    _head = 0;
  }
  void Free() {
    if (_data != nullptr) ::operator delete(_data);
    _data = nullptr;
    _cap = 0;
  }

  T* _data = nullptr;
  uint32_t _head = 0, _size = 0, _cap = 0;
};

}  // namespace Lumerel
