// Lumerel.GroupWidget: row and column layouts of the widgets that name the group.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;

// Exposes group widgets to scripts as Lumerel.GroupWidget. Layout, gaps and the handling of
// invisible members go through getter and setter functions, so an assignment runs the group's own
// code. Bounds work has two steps for a script: flag the bounds as changed, then ask for them to
// be made correct.
DRUNE_JS_BINDING(Lumerel_GroupWidgetJsBinding, GroupWidget);

void Lumerel_GroupWidgetJsBinding::Export() {
  using G = GroupWidget;
  ClassBuilder<GroupWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("layout", &G::layout, &G::set_layout);
  c.property("lineGap", &G::lineGap, &G::set_lineGap);
  c.property("columnGap", &G::columnGap, &G::set_columnGap);
  c.property("excludeInvisibles", &G::excludeInvisibles, &G::set_excludeInvisibles);
  c.property("autoSizeDisabled", &G::autoSizeDisabled);
  c.property("mainGridMinSize", &G::mainGridMinSize);
  c.property("mainGridIndex", &G::mainGridIndex);
  // The flag is accepted to keep the script signature and then dropped: passing true or false
  // leads to the same SetBoundsChangedFlag() call.
  c.method("setBoundsChangedFlag", [](G& g, bool positionChangedOnly) {
    (void)positionChangedOnly;
    g.SetBoundsChangedFlag();
  });
  c.method("ensureBoundsCorrect", &G::EnsureBoundsCorrect);
  c.method("setup_BeforeAdd", [](G& g, ByteBuffer* b, int32_t pos) { g.Setup_BeforeAdd(b, pos); });
  c.method("setup_AfterAdd", [](G& g, ByteBuffer* b, int32_t pos) { g.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
