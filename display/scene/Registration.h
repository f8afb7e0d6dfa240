// The scene helper components in the component registry, with the scene-file readers of their settings.
#pragma once

namespace DisplayScene {

// Idempotent; the start-up's component registration calls it.
void RegisterComponents();

}  // namespace DisplayScene
