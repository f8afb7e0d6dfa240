// The toolkit's scene components, registered for scene files and AddComponent.
#pragma once

namespace Lumerel {

// Every toolkit component; WidgetPanel and WidgetConfig with their scene-file properties (docs/formats.md).
// Registering again keeps the entries.
void RegisterComponents();

}  // namespace Lumerel
