// ListPool: one shared pool of lists per element type, so a mesh rebuild borrows its vertex list.
#pragma once

#include <memory>
#include <vector>

#include "resources/ObjectPool.h"

template <class T>
class ListPool {
public:
  using List = std::shared_ptr<std::vector<T>>;

  ListPool() = delete;
  static List Get() { return s_ListPool().Get(); }
  // The list comes back empty on its next Get; releasing the list on top of the pool again logs the pool's
  // internal error and pools it once more.
  static void Release(const List& list) { s_ListPool().Release(list); }
  static ObjectPool<std::vector<T>>& s_ListPool() {
    // Never destroyed: meshes may be rebuilt while the process shuts down.
    static auto* const pool = new ObjectPool<std::vector<T>>(nullptr, [](const List& l) { l->clear(); });
    return *pool;
  }
};
