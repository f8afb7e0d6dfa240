// The frame clock of animators, legacy animations and particle systems: each live one is advanced once a frame.
#pragma once

#include <cstdint>

namespace HalvaneEngine {

// Components that move on the frame clock without being frame behaviours (their script classes must not inherit
// the frame behaviour's prototype) join this driver when made and leave it when destroyed. It is served as a
// frame poller, so it runs at the start of each frame and moves each member by the time that passed since its
// last step (the frame before), as the engine moves animations after the scripts' updates. It re-installs
// itself after the player loop was reset.
class AnimDriven {
public:
  AnimDriven();
  virtual ~AnimDriven();
  AnimDriven(const AnimDriven&) = delete;
  AnimDriven& operator=(const AnimDriven&) = delete;

  // One frame: `deltaTime` scaled, `unscaledDeltaTime` not.
  virtual void FrameAdvance(float deltaTime, float unscaledDeltaTime) = 0;


protected:
  // Time before now does not count for the next step (a member that starts playing between frames).
  void ResyncClock();

private:
  friend struct AnimDriverAccess;
  double _lastTime;
  double _lastUnscaled;
};

}  // namespace HalvaneEngine
