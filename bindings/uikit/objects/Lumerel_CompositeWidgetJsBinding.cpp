// Lumerel.CompositeWidget: children, controllers and transitions of a composite widget.
#include "bindings/JsBindingClass.h"

#include <sstream>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetPackage.h"

namespace Quick {

using namespace Lumerel;
using Self = CompositeWidget;

namespace {
// A dot-separated path of child names, each step inside the composite found by the last.
Widget* ChildByPath(CompositeWidget& c, const std::string& path) {
  // "a.b.c" is read as three parts: "a" is looked up in c, "b" in what "a" gave, "c" in what "b"
  // gave. An empty path yields no part, so the loop body does not run and the result is null. A
  // trailing dot adds no part, so "a." finds the same child as "a".
  std::stringstream in(path);
  std::string part;
  CompositeWidget* at = &c;
  Widget* found = nullptr;
  while (std::getline(in, part, '.')) {
    // Reached with null when the previous part named a child that is not a composite: more path is
    // left but there is nothing to search, so "icon.x" gives null when "icon" is a plain widget.
    if (at == nullptr) return nullptr;
    found = at->GetChild(part);
    if (found == nullptr) return nullptr;
    // The cast may give null without ending the search. A plain widget is a valid last step, and
    // found already holds it; the null matters only if another part follows.
    at = dynamic_cast<CompositeWidget*>(found);
  }
  return found;
}
}  // namespace

DRUNE_JS_BINDING(Lumerel_CompositeWidgetJsBinding, CompositeWidget);

void Lumerel_CompositeWidgetJsBinding::Export() {
  ClassBuilder<CompositeWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // rootContainer and container are two script names for the same container() result. The cast to
  // DisplayObject* fixes the type handed to the script at the base class, not the container's own.
  c.property("rootContainer", [](Self& s) { return static_cast<DisplayObject*>(s.container()); });
  c.property("container", [](Self& s) { return static_cast<DisplayObject*>(s.container()); });
  c.property("scrollPane", &Self::scrollPane);
  c.property("onDrop", &Self::onDrop);
  c.property("lumerelBatching", [](Self& s) { return s.lumerelBatching; }, [](Self& s, bool v) { s.lumerelBatching = v; });
  c.property("opaque", [](Self& s) { return s.opaque; }, [](Self& s, bool v) { s.opaque = v; });
  c.property("margin", [](Self& s) { return s.margin; }, [](Self& s, Margin v) { s.margin = v; });
  c.property("childrenRenderOrder", [](Self& s) { return s.childrenRenderOrder; },
             [](Self& s, ChildrenRenderOrder v) { s.childrenRenderOrder = v; });
  c.property("apexIndex", [](Self& s) { return s.apexIndex; }, [](Self& s, int32_t v) { s.apexIndex = v; });
  c.property("tabStopChildren", [](Self& s) { return s.tabStopChildren; }, [](Self& s, bool v) { s.tabStopChildren = v; });
  c.property("numChildren", &Self::numChildren);
  c.property("clipSoftness", [](Self& s) { return s.clipSoftness; },
             [](Self& s, HalvaneEngine::Vector2 v) { s.clipSoftness = v; });
  c.property("mask", [](Self& s) { return s.mask; }, [](Self& s, const System::Ref<DisplayObject>& m) { s.mask = m; });
  c.property("reversedMask", [](Self& s) { return s.reversedMask; }, [](Self& s, bool v) { s.reversedMask = v; });
  c.property("baseUserData", &Self::baseUserData);
  // viewWidth and viewHeight keep no value of their own: they read width() and height() and write
  // through set_width and set_height, so a write here changes the widget's own size.
  c.property("viewWidth", [](Self& s) { return s.width(); }, [](Self& s, float v) { s.set_width(v); });
  c.property("viewHeight", [](Self& s) { return s.height(); }, [](Self& s, float v) { s.set_height(v); });
  c.method("dispose", [](Self& s) { s.Dispose(); });
  c.method("invalidateBatchingState", [](Self& s, bool childChanged) { s.InvalidateBatchingState(childChanged); });
  c.method("addChild", &Self::AddChild);
  c.method("addChildAt", [](Self& s, Widget* w, int32_t i) { return s.AddChildAt(w, i); });
  // Two forms, told apart by the number of arguments. Without the dispose flag the C++ call is
  // made without it too, so its default stays in the C++ declaration and is not repeated here.
  c.method("removeChild", [](Self& s, Widget* w, bool dispose) { return s.RemoveChild(w, dispose); },
           [](Self& s, Widget* w) { return s.RemoveChild(w); });
  c.method("removeChildAt", [](Self& s, int32_t i, bool dispose) { return s.RemoveChildAt(i, dispose); },
           [](Self& s, int32_t i) { return s.RemoveChildAt(i); });
  // Takes either the full range with its dispose flag or nothing. A begin index alone, or a begin
  // and end without the flag, matches neither form.
  c.method("removeChildren", [](Self& s, int32_t b, int32_t e, bool dispose) { s.RemoveChildren(b, e, dispose); },
           [](Self& s) { s.RemoveChildren(); });
  c.method("getChildAt", &Self::GetChildAt);
  c.method("getChild", &Self::GetChild);
  c.method("getChildByPath", [](Self& s, const std::string& path) { return ChildByPath(s, path); });
  // A linear search in child order that returns the first child passing both tests. With a hidden
  // "icon" at 0 and a visible "icon" at 1 the result is the one at 1. When no child passes, the
  // result is null.
  c.method("getVisibleChild", [](Self& s, const std::string& name) -> Widget* {
    for (auto& ch : s.children())
      if (ch->visible() && ch->name == name) return ch.get();
    return nullptr;
  });
  // Groups are compared by pointer, so g must be the very group object the child names. A null g
  // matches children whose group() is null. The first match in child order wins.
  c.method("getChildInGroup", [](Self& s, GroupWidget* g, const std::string& name) -> Widget* {
    for (auto& ch : s.children())
      if (ch->group() == g && ch->name == name) return ch.get();
    return nullptr;
  });
  c.method("getChildren", [](Self& s) {
    // Copies the references into a new vector, so the script gets a snapshot: adding or removing
    // children while walking it does not disturb the walk, and later changes do not show up in it.
    std::vector<System::Ref<Widget>> out(s.children().begin(), s.children().end());
    return out;
  });
  c.method("getChildIndex", &Self::GetChildIndex);
  c.method("setChildIndex", &Self::SetChildIndex);
  c.method("setChildIndexBefore", &Self::SetChildIndexBefore);
  c.method("swapChildren", &Self::SwapChildren);
  // Both indices are turned into widgets before anything moves, so the swap cannot shift the
  // meaning of the second index. Index checking is left to GetChildAt, and the exchange itself to
  // the same SwapChildren that swapChildren uses.
  c.method("swapChildrenAt", [](Self& s, int32_t a, int32_t b) { s.SwapChildren(s.GetChildAt(a), s.GetChildAt(b)); });
  c.method("isAncestorOf", &Self::IsAncestorOf);
  c.method("addController", &Self::AddController);
  c.method("getControllerAt", &Self::GetControllerAt);
  c.method("getController", &Self::GetController);
  c.method("removeController", &Self::RemoveController);
  c.method("getTransitionAt", &Self::GetTransitionAt);
  c.method("getTransition", &Self::GetTransition);
  c.method("isChildInView", &Self::IsChildInView);
  c.method("getFirstChildInView", &Self::GetFirstChildInView);
  c.method("handleControllerChanged", [](Self& s, Controller* ctl) { s.HandleControllerChanged(ctl); });
  c.method("setBoundsChangedFlag", [](Self& s) { s.SetBoundsChangedFlag(); });
  c.method("ensureBoundsCorrect", [](Self& s) { s.EnsureBoundsCorrect(); });
  c.method("constructFromResource", [](Self& s) { s.ConstructFromResource(); });
  c.method("constructFromXML", [](Self& s, XML* xml) { s.ConstructFromXML(xml); });
  c.method("setup_AfterAdd", [](Self& s, ByteBuffer* b, int32_t pos) { s.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
