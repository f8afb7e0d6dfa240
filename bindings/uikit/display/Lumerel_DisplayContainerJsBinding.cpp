// Lumerel.DisplayContainer: a display object with children, masks, hit testing and its render camera.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Vector2;
using Text = std::optional<std::string>;

// Exposes the container that holds child display objects, along with its mask, hit area, render
// camera and batching state. Members with one signature are bound by pointer; lambdas serve where
// a call has a long and a short form or its arguments are spelled out. The child methods come in
// pairs, one taking the object and one taking its index.
DRUNE_JS_BINDING(Lumerel_DisplayContainerJsBinding, DisplayContainer);

void Lumerel_DisplayContainerJsBinding::Export() {
  using C = DisplayContainer;
  ClassBuilder<DisplayContainer> c(*this, "Lumerel");
  // Three forms are registered: an optional name, a SceneObject to attach to, and no argument at
  // all. Each new container goes straight into a System::Ref, so no raw pointer is left for the
  // script side to own.
  c.constructors([](const Text& sceneObjectName) { return System::Ref<C>(new C(sceneObjectName)); },
                 [](HalvaneEngine::SceneObject* attachTarget) { return System::Ref<C>(new C(attachTarget)); },
                 [] { return System::Ref<C>(new C()); });
  c.property("numChildren", &C::numChildren);
  // In these lambdas c is the container argument and hides the builder of the same name; nothing
  // is captured, so they do not depend on the builder outliving Export.
  c.property("mask", &C::mask, [](C& c, const System::Ref<DisplayObject>& m) { c.set_mask(m); });
  c.property("lumerelBatching", [](C& c) { return c.lumerelBatching; }, [](C& c, bool v) { c.lumerelBatching = v; });
  c.property("tabStopChildren", [](C& c) { return c.tabStopChildren; }, [](C& c, bool v) { c.tabStopChildren = v; });
  c.property("renderMode", &C::renderMode);
  c.property("renderCamera", &C::renderCamera);
  c.property("opaque", &C::opaque);
  c.property("hitArea", &C::hitArea);
  c.property("touchChildren", &C::touchChildren);
  c.property("reversedMask", &C::reversedMask);

  c.method("addChild", &C::AddChild);
  c.method("addChildAt", &C::AddChildAt);
  c.method("contains", &C::Contains);
  c.method("getChildAt", &C::GetChildAt);
  c.method("getChild", &C::GetChild);
  c.method("getChildren", &C::GetChildren);
  c.method("getChildIndex", &C::GetChildIndex);
  // Two forms, told apart by argument count: with dispose given it is passed on, and without it
  // the C++ call is made without the flag, leaving the choice to RemoveChild.
  c.method("removeChild", [](C& c, DisplayObject* child, bool dispose) { return c.RemoveChild(child, dispose); },
           [](C& c, DisplayObject* child) { return c.RemoveChild(child); });
  c.method("removeChildAt", [](C& c, int32_t index, bool dispose) { return c.RemoveChildAt(index, dispose); },
           [](C& c, int32_t index) { return c.RemoveChildAt(index); });
  // Takes three arguments or none. removeChildren(0, 2, true) passes all three on unchanged, and
  // removeChildren() uses the C++ call without arguments; no form takes the two numbers alone.
  c.method("removeChildren", [](C& c, int32_t b, int32_t e, bool dispose) { c.RemoveChildren(b, e, dispose); },
           [](C& c) { c.RemoveChildren(); });
  c.method("setChildIndex", &C::SetChildIndex);
  c.method("swapChildren", &C::SwapChildren);
  c.method("swapChildrenAt", &C::SwapChildrenAt);
  c.method("getDescendants", &C::GetDescendants);
  c.method("createGraphics", &C::CreateGraphics);
  c.method("getBounds", [](C& c, DisplayObject* space) { return c.GetBounds(space); });
  c.method("getRenderCamera", &C::GetRenderCamera);
  // The lambda fixes the script call to a point and the touch flag, both passed on as given.
  c.method("hitTest", [](C& c, Vector2 p, bool forTouch) { return c.HitTest(p, forTouch); });
  c.method("isAncestorOf", &C::IsAncestorOf);
  c.method("invalidateBatchingState", [](C& c, bool childrenChanged) { c.InvalidateBatchingState(childrenChanged); });
  c.method("setChildrenLayer", &C::SetChildrenLayer);
  c.method("update", [](C& c, UpdateContext* ctx) { c.Update(ctx); });
  c.method("dispose", [](C& c) { c.Dispose(); });
}

}  // namespace Quick
