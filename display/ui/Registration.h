// Registers the UI helper components, with the properties scene files and templates may set.
#pragma once

namespace Quick::DisplayUI {

// Once at start-up (again: nothing changes). docs/formats.md lists the properties.
void RegisterComponents();

}  // namespace Quick::DisplayUI
