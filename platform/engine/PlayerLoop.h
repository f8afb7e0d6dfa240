// The engine's frame driver: one Tick is one frame; hooks run at load; pollers are served every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace HalvaneEngine {

enum class ClockMode { Virtual, RealTime };

// Tick() runs one frame, in this order:
//  1. the clock advances (Time); in real time the frame first waits for its due time; frame pollers are served
//     (below); asynchronous scene loads and unloads progress;
//  2. pending Start calls; then, for as many fixed steps as the clock asks: FixedUpdate on every component, then
//     the routines waiting for a fixed step;
//  3. pending Start calls; Update on every component; then due invokes; then the routines whose wait is over;
//  4. pending Start calls; LateUpdate on every component;
//  5. the routines waiting for the end of the frame;
//  6. objects whose destruction is due are destroyed.
// Components receive a callback only once Start has run for them (Start runs at the first of these points after
// they were enabled), so one enabled during Update gets Start and LateUpdate in that frame and its first Update
// in the next.
//
// Frame pollers let other platform parts (the HTTP client) do their I/O on the main thread each frame. When some
// poller has work pending, the frame waits for it: up to one frame interval of real time in virtual mode (so a
// virtual second is never shorter than the replies it expects), until the frame's due time in real mode; the
// pollers are called with the seconds they may block. Otherwise each poller is called once with 0.
class PlayerLoop {
public:
  static void SetClockMode(ClockMode mode);
  static ClockMode GetClockMode();
  // The frame rate used while Application::targetFrameRate is -1 (or 0); 30 unless the player sets it.
  static void SetFrameRate(double framesPerSecond);
  // The interval of the next frame, in seconds.
  static double FrameInterval();

  static void Tick();

  // Run each frame right after LateUpdate (the UI layer's canvas rebuilds); set once by that layer, kept by Reset.
  static std::function<void()> canvasUpdate;

  // Returns an id for RemoveFramePoller. Pollers are called in the order they were added.
  static int32_t AddFramePoller(std::function<bool()> hasPendingWork, std::function<void(double waitSeconds)> poll);
  static void RemoveFramePoller(int32_t id);

  // Hooks the engine runs once, after the first scene has loaded (its objects awake) and before any component
  // starts: the player calls RunOnLoadHooks then. Run in the order added; one that throws is logged.
  static void AddOnLoadHook(std::string name, std::function<void()> hook);
  // False when a hook failed (it was logged; the later hooks still ran).
  static bool RunOnLoadHooks();

  // Sends OnApplicationPause / OnApplicationFocus to the enabled components of active objects, then raises
  // Application::pauseChanged / focusChanged. Repeating the current state sends nothing.
  static void SetApplicationPaused(bool paused);
  static void SetApplicationFocused(bool focused);

  // The clean end of a run: OnApplicationQuit to the enabled components of active objects, then
  // Application::quitting, then every object destroyed (OnDisable, OnDestroy). Once per run.
  static void Shutdown();

  // Everything back to before the first frame (for tests, and a player that runs again): objects destroyed with
  // their callbacks, asset packs unloaded, scenes, clocks, routines, invokes, pollers, hooks and Application state
  // cleared. Registered component types stay.
  static void Reset();
  // A step Reset runs for state kept beside the loop, by a part of the engine that the loop does not see (it adds
  // the step when it first holds state). Steps run in the order added; Reset keeps them.
  static void AddResetStep(std::function<void()> step);
};

}  // namespace HalvaneEngine
