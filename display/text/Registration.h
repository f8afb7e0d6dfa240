// The text components of the display layer in the component registry, with the scene-file readers of their
// saved fields.
#pragma once

namespace DisplayText {

// Idempotent; the start-up's component registration calls it.
void RegisterComponents();

}  // namespace DisplayText
