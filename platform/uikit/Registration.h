// The toolkit's scene components, registered for scene files and AddComponent.
#pragma once

namespace Lumerel {

// WidgetPanel, with its scene-file properties (docs/formats.md); registering again keeps the entries.
void RegisterComponents();

}  // namespace Lumerel
