// Registers the UI layer's components, with the properties scene files may set.
#pragma once

namespace HalvaneEngine::UI {

// Once at start-up (again: nothing changes). docs/formats.md lists the properties.
void RegisterComponents();

}  // namespace HalvaneEngine::UI
