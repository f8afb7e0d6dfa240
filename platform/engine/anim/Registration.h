// Registers the animation, particle and audio components, with the properties scene files may set.
#pragma once

namespace HalvaneEngine::Anim {

// Once at start-up (again: nothing changes). docs/formats.md lists the properties.
void RegisterComponents();

}  // namespace HalvaneEngine::Anim
