// The follower chain: recording the head's path, placing followers along it, recycling what they left behind.
#include "display/scene/Follow2D.h"

#include <iterator>
#include <utility>

using HalvaneEngine::Vector2;

void Follow2D::Init(Vector2 _pos, int32_t _num, float _gap, ChangeCallBack _changeCallBack) {
  changeCallBack = std::move(_changeCallBack);
  headPos = _pos;
  num = _num;
  gap = _gap;
  if (_num == 0) ResetPos();
}

void Follow2D::SetNum(int32_t _num) {
  num = _num;
  if (_num == 0) ResetPos();
}

void Follow2D::ResetPos() { pool.splice(pool.end(), path); }

void Follow2D::AddPathPoint(int32_t _data) {
  if (num <= 0) return;
  if (pool.empty()) {
    path.push_back(Follow2DNode{headPos, _data});
    return;
  }
  path.splice(path.end(), pool, std::prev(pool.end()));
  path.back().pos = headPos;
  path.back().dir = _data;
}

void Follow2D::SetPos(Vector2 _pos) {
  headPos = _pos;
  if (num < 1) return;
  auto node = path.rbegin();  // newest first
  float walked = 0;
  Vector2 from = _pos;
  for (int32_t i = 0; i < num; ++i) {
    if (node == path.rend()) return;
    const float wanted = gap * static_cast<float>(i + 1);
    float d = 0;
    for (;;) {
      d = Vector2::Distance(from, node->pos);
      if (walked + d > wanted) break;
      walked += d;
      from = node->pos;
      ++node;
      if (node == path.rend()) return;
    }
    // d is above 0 here unless the gap is negative; then the follower stands on the point.
    const float t = d > 0 ? (walked + d - wanted) / d : 0.0f;
    if (changeCallBack) changeCallBack(i, Vector2::LerpUnclamped(node->pos, from, t), node->dir);
    if (i == num - 1) {
      // std::prev(node.base()) is `node` itself in forward order; everything before it is older.
      auto older_end = std::prev(node.base());
      pool.splice(pool.end(), path, path.begin(), older_end);
    }
  }
}
