// Lumerel.DragDropManager: the drag agent and its state.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;

// Exposes the drag manager to scripts: the shared instance is read from the class object, and a
// drag is then started, watched and cancelled through that instance's members.
DRUNE_JS_BINDING(Lumerel_DragDropManagerJsBinding, DragDropManager);

void Lumerel_DragDropManagerJsBinding::Export() {
  using D = DragDropManager;
  ClassBuilder<DragDropManager> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("inst", &D::inst);
  // Handed over as a plain Widget, whatever class dragAgent() declares.
  c.property("dragAgent", [](D& d) { return static_cast<Widget*>(d.dragAgent()); });
  c.property("dragging", &D::dragging);
  // The four arguments form the one script shape. icon is optional, so an absent icon stays
  // distinct from an empty string.
  c.method("startDrag", [](D& d, Widget* source, const std::optional<std::string>& icon, const System::Any& data,
                           int32_t touchId) { d.StartDrag(source, icon, data, touchId); });
  c.method("cancel", &D::Cancel);
}

}  // namespace Quick
