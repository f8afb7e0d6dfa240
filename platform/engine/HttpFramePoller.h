// Connects the platform's shared HTTP client to the player loop, so its callbacks run on the main thread.
#pragma once

namespace HalvaneEngine {

// The player loop then serves the client every frame: a frame with requests outstanding waits for them up to
// the loop's limit, one without polls without waiting.
class HttpFramePoller {
public:
  // Registers the client with PlayerLoop, replacing an earlier registration of it. PlayerLoop::Reset forgets
  // pollers, so the player installs it at the start of each run; the engine's web request installs it again
  // whenever it sends, so a request is polled whatever reset came before. Main thread.
  static void Install();
};

}  // namespace HalvaneEngine
