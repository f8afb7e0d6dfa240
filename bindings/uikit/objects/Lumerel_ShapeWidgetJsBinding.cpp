// Lumerel.ShapeWidget: a widget that draws one shape, kept as state.
#include "bindings/JsBindingClass.h"

#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Color;
using S = ShapeWidget;

namespace {
// Takes the place of `target` in its parent (or just after / before it), at its position.
void PlaceBy(S& self, Widget* target, int offset, bool replace) {
  // Both checks run before anything is touched, so a failed call leaves the parent and self as
  // they were.
  if (target == nullptr) throw System::ArgumentNullException("A widget to place by is needed.", "target");
  CompositeWidget* p = target->parent();
  if (p == nullptr) throw System::InvalidOperationException("The widget has no parent.");
  // Must be read while target is still in place; the insertions below are counted from it.
  int32_t i = p->GetChildIndex(target);
  if (replace) {
    // The position has to be copied before target is removed, because the removal also disposes
    // it.
    self.SetXY(target->x(), target->y());
    // Inserting first puts self at target's index and moves target one on: [a, t, b] with i = 1
    // becomes [a, self, t, b], and the removal then leaves [a, self, b].
    p->AddChildAt(&self, i);
    p->RemoveChild(target, true);
    return;
  }
  // Sets the child order and nothing else: self keeps its own x and y. With target at 1, offset 0
  // asks for index 1, ahead of target, and offset 1 asks for index 2, just behind it.
  p->AddChildAt(&self, i + offset);
}
}  // namespace

DRUNE_JS_BINDING(Lumerel_ShapeWidgetJsBinding, ShapeWidget);

void Lumerel_ShapeWidgetJsBinding::Export() {
  ClassBuilder<ShapeWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("color", &S::color, &S::set_color);
  c.property("shape", [](S& s) { return static_cast<DisplayObject*>(s.shape()); });
  c.method("replaceMe", [](S& s, Widget* t) { PlaceBy(s, t, 0, true); });
  c.method("addBeforeMe", [](S& s, Widget* t) { PlaceBy(s, t, 0, false); });
  c.method("addAfterMe", [](S& s, Widget* t) { PlaceBy(s, t, 1, false); });
  c.method("setNativeObject", &S::SetNativeObject);
  c.method("drawRect", [](S& s, float w, float h, int32_t lineSize, Color line, Color fill) {
    s.SetSize(w, h);
    s.DrawRect(static_cast<float>(lineSize), line, fill);
  });
  c.method("drawRoundRect", [](S& s, float w, float h, Color fill, const std::vector<float>& corner) {
    s.SetSize(w, h);
    // Corners the script left out count as 0, and entries past the fourth are ignored: [8, 4]
    // draws with 8, 4, 0, 0. Without the bounds test a short list would be read past its end.
    auto at = [&](size_t i) { return i < corner.size() ? corner[i] : 0.0f; };
    s.DrawRoundRect(0, fill, fill, at(0), at(1), at(2), at(3));
  });
  c.method("drawEllipse", [](S& s, float w, float h, Color fill) {
    s.SetSize(w, h);
    s.DrawEllipse(0, fill, fill, fill, 0, 360);
  });
  c.method("setup_BeforeAdd", [](S& s, ByteBuffer* b, int32_t pos) { s.Setup_BeforeAdd(b, pos); });
}

}  // namespace Quick
