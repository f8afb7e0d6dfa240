// The driver's list and its frame poller.
#include "platform/engine/AnimDriver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Time.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

namespace {

std::vector<AnimDriven*>& Live() {
  static std::vector<AnimDriven*> live;
  return live;
}

bool installed = false;

// Lives inside the poller's closure: when a reset of the player loop drops the poller, the token goes with it and
// the next member installs the driver again.
struct InstallToken {
  ~InstallToken() { installed = false; }
};

}  // namespace

struct AnimDriverAccess {
  static void Advance(AnimDriven* member) {
    double now = Time::TimeAsDouble();
    double unscaledNow = Time::UnscaledTimeAsDouble();
    // A clock that went back was reset: nothing passed.
    double dt = std::max(0.0, now - member->_lastTime);
    double udt = std::max(0.0, unscaledNow - member->_lastUnscaled);
    member->_lastTime = now;
    member->_lastUnscaled = unscaledNow;
    member->FrameAdvance(static_cast<float>(dt), static_cast<float>(udt));
  }
};

namespace {

void AdvanceAll() {
  // A member may destroy others (a clip event runs game code): walk a copy and skip those that left.
  std::vector<AnimDriven*> snapshot = Live();
  for (AnimDriven* member : snapshot) {
    auto& live = Live();
    if (std::find(live.begin(), live.end(), member) == live.end()) continue;
    // Keep the object alive for its step when it is a host object.
    System::Ref<System::Object> hold(dynamic_cast<System::Object*>(member));
    CallbackGuard::Run([&] { AnimDriverAccess::Advance(member); });
  }
}

void Install() {
  if (installed) return;
  installed = true;
  auto token = std::make_shared<InstallToken>();
  PlayerLoop::AddFramePoller([token] { return false; }, [](double) { AdvanceAll(); });
}

}  // namespace

AnimDriven::AnimDriven() : _lastTime(Time::TimeAsDouble()), _lastUnscaled(Time::UnscaledTimeAsDouble()) {
  Live().push_back(this);
  Install();
}

AnimDriven::~AnimDriven() { std::erase(Live(), this); }

void AnimDriven::ResyncClock() {
  _lastTime = Time::TimeAsDouble();
  _lastUnscaled = Time::UnscaledTimeAsDouble();
}

}  // namespace HalvaneEngine
