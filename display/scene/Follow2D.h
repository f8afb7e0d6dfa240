// A chain of followers that trail a moving 2D head along the path it took, reported through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "platform/engine/Vector2.h"

struct Follow2DNode {
  HalvaneEngine::Vector2 pos;
  int32_t dir = 0;
};

// A plain object, used from one thread at a time. Followers stand at path lengths gap, 2 gap, ... behind the
// head; a follower the recorded path does not reach yet is not reported.
class Follow2D {
public:
  using ChangeCallBack = std::function<void(int32_t index, HalvaneEngine::Vector2 pos, int32_t dir)>;

  Follow2D() = default;

  void Init(HalvaneEngine::Vector2 _pos, int32_t _num, float _gap, ChangeCallBack _changeCallBack);
  void SetNum(int32_t _num);
  // Every recorded point back to the spare nodes, oldest first.
  void ResetPos();
  // Records the head's current position with the owner's direction code.
  void AddPathPoint(int32_t _data);
  // Moves the head and reports the followers; without a callback the path is kept the same way and nothing is
  // reported.
  void SetPos(HalvaneEngine::Vector2 _pos);

  int32_t num = 0;
  // Oldest recorded point first, newest last.
  std::list<Follow2DNode> path;
  std::list<Follow2DNode> pool;
  ChangeCallBack changeCallBack;
  HalvaneEngine::Vector2 headPos;
  float gap = 0;
};
