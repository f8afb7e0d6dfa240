// The toolkit's scene components: the panel that shows a package component.
#include "platform/uikit/Registration.h"

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneValues.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

void RegisterComponents() {
  using HalvaneEngine::SceneReadContext;
  using Json = nlohmann::ordered_json;
  HalvaneEngine::ComponentRegistry::Register<WidgetPanel>()
      .Property("packageName", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.packageName = HalvaneEngine::SceneValues::String(v);
      })
      .Property("componentName", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.componentName = HalvaneEngine::SceneValues::String(v);
      })
      .Property("sortingOrder", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.sortingOrder = HalvaneEngine::SceneValues::Int(v);
      });
}

}  // namespace Lumerel
