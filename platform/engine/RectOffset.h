// The engine's rectangle offsets: left, right, top and bottom insets, held by reference.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Rect.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// A reference object: every holder sees a change of its offsets. Read and written on the main thread.
class RectOffset : public System::Object {
  DRUNE_CLASS("HalvaneEngine", RectOffset, System::Object);

public:
  // All four offsets 0.
  RectOffset() = default;
  RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
      : _left(left), _right(right), _top(top), _bottom(bottom) {}

  int32_t left() const { return _left; }
  void set_left(int32_t value) { _left = value; }
  int32_t right() const { return _right; }
  void set_right(int32_t value) { _right = value; }
  int32_t top() const { return _top; }
  void set_top(int32_t value) { _top = value; }
  int32_t bottom() const { return _bottom; }
  void set_bottom(int32_t value) { _bottom = value; }
  // Sums wrap at 32 bits, as the engine's integer arithmetic does.
  int32_t horizontal() const { return Wrap(_left, _right); }
  int32_t vertical() const { return Wrap(_top, _bottom); }

  // The rectangle grown by the offsets (its edges moved outwards), and shrunk by them.
  Rect Add(const Rect& rect) const;
  Rect Remove(const Rect& rect) const;

  // "RectOffset (l:left r:right t:top b:bottom)".
  std::string ToString() const override;

private:
  static int32_t Wrap(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  }

  int32_t _left = 0;
  int32_t _right = 0;
  int32_t _top = 0;
  int32_t _bottom = 0;
};

}  // namespace HalvaneEngine
