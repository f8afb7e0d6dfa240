// Lumerel.Widget: the toolkit's base widget, its properties, typed views and functions.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Camera.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Text = std::optional<std::string>;

namespace {
// Exposes the base widget to scripts as Lumerel.Widget: geometry, state, event listeners,
// relations, dragging, coordinate conversion and tweens. Export registers it in one pass, mostly
// by binding C++ members directly, with lambdas where a call has several forms or a type must be
// adapted. The template here backs the "as" properties: it tests the widget's runtime type and
// gives back the same widget or null, so a script can probe for a kind without an exception.
template <class T>
Widget* As(Widget& w) {
  // The cast serves as a test and its result is dropped: the return type stays Widget* for each T.
  // A class derived from T passes as well, so one widget may answer to more than one "as"
  // property.
  return dynamic_cast<T*>(&w) != nullptr ? &w : nullptr;
}
}  // namespace

DRUNE_JS_BINDING(Lumerel_WidgetJsBinding, Widget);

void Lumerel_WidgetJsBinding::Export() {
  ClassBuilder<Widget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // Static, so scripts read it from the class object and not from a widget.
  c.static_property("draggingObject", &Widget::draggingObject);

  // Given a getter and no setter function.
  c.property("id", [](Widget& w) { return w.id(); });
  c.property("relations", &Widget::relations);
  c.property("parent", &Widget::parent);
  c.property("displayObject", &Widget::displayObject);
  // Static constexpr, so the captureless lambdas below can index it and each use is a constant
  // expression. To give scripts another listener property, add its kind here; the sequence length
  // follows from std::size.
  static constexpr Widget::EventKind kinds[] = {
      Widget::Click,      Widget::RightClick,    Widget::TouchBegin,       Widget::TouchMove,
      Widget::TouchEnd,   Widget::RollOver,      Widget::RollOut,          Widget::AddedToStage,
      Widget::RemovedFromStage, Widget::KeyDown, Widget::ClickLink,        Widget::PositionChanged,
      Widget::SizeChanged, Widget::DragStart,    Widget::DragMove,         Widget::DragEnd,
      Widget::GearStop,   Widget::FocusIn,       Widget::FocusOut};
  [&]<size_t... I>(std::index_sequence<I...>) {
    (c.property(Widget::EventName(kinds[I]), [](Widget& w) { return w.GetListener(kinds[I]); }), ...);
  }(std::make_index_sequence<std::size(kinds)>());
  c.property("x", &Widget::x, &Widget::set_x);
  c.property("y", &Widget::y, &Widget::set_y);
  c.property("z", &Widget::z, &Widget::set_z);
  // xy is bound to its own pair of functions, apart from x and y: assigning it makes one set_xy
  // call instead of two separate setter calls.
  c.property("xy", &Widget::xy, &Widget::set_xy);
  c.property("position", &Widget::position, &Widget::set_position);
  c.property("width", &Widget::width, &Widget::set_width);
  c.property("height", &Widget::height, &Widget::set_height);
  c.property("size", &Widget::size, &Widget::set_size);
  c.property("actualWidth", &Widget::actualWidth);
  c.property("actualHeight", &Widget::actualHeight);
  c.property("xMin", &Widget::xMin, &Widget::set_xMin);
  c.property("yMin", &Widget::yMin, &Widget::set_yMin);
  c.property("scaleX", &Widget::scaleX, &Widget::set_scaleX);
  c.property("scaleY", &Widget::scaleY, &Widget::set_scaleY);
  c.property("scale", &Widget::scale, &Widget::set_scale);
  c.property("skew", &Widget::skew, &Widget::set_skew);
  c.property("pivotX", &Widget::pivotX, &Widget::set_pivotX);
  c.property("pivotY", &Widget::pivotY, &Widget::set_pivotY);
  c.property("pivot", &Widget::pivot, &Widget::set_pivot);
  c.property("pivotAsAnchor", &Widget::pivotAsAnchor, &Widget::set_pivotAsAnchor);
  c.property("touchable", &Widget::touchable, &Widget::set_touchable);
  c.property("grayed", &Widget::grayed, &Widget::set_grayed);
  c.property("enabled", &Widget::enabled, &Widget::set_enabled);
  c.property("rotation", &Widget::rotation, &Widget::set_rotation);
  c.property("rotationX", &Widget::rotationX, &Widget::set_rotationX);
  c.property("rotationY", &Widget::rotationY, &Widget::set_rotationY);
  c.property("alpha", &Widget::alpha, &Widget::set_alpha);
  c.property("visible", &Widget::visible, &Widget::set_visible);
  c.property("sortingOrder", &Widget::sortingOrder, &Widget::set_sortingOrder);
  c.property("focusable", [](Widget& w) { return w.focusable; }, [](Widget& w, bool v) { w.focusable = v; });
  c.property("tabStop", [](Widget& w) { return w.tabStop; }, [](Widget& w, bool v) { w.tabStop = v; });
  c.property("focused", &Widget::focused);
  // Text is an optional string, so a missing value and an empty string reach the widget as
  // different values. The same holds for cursor, text and icon.
  c.property("tooltips", [](Widget& w) { return w.tooltips; }, [](Widget& w, const Text& v) { w.tooltips = v; });
  c.property("cursor", [](Widget& w) { return w.cursor; }, [](Widget& w, const Text& v) { w.cursor = v; });
  // The setter takes a Ref, so the widget is handed a counted reference and not a borrowed
  // pointer.
  c.property("filter", [](Widget& w) { return w.filter(); },
             [](Widget& w, const System::Ref<IFilter>& f) { w.set_filter(f); });
  c.property("blendMode", [](Widget& w) { return w.blendMode(); }, [](Widget& w, BlendMode v) { w.set_blendMode(v); });
  c.property("sceneObjectName", &Widget::sceneObjectName, &Widget::set_sceneObjectName);
  c.property("inContainer", &Widget::inContainer);
  c.property("onStage", &Widget::onStage);
  c.property("resourceURL", &Widget::resourceURL);
  // The gears are handed over as System::Object references, so the type declared to the script is
  // the common base and not the gear class. gearSize, gearLook, treeNode and getGear do the same.
  c.property("gearXY", [](Widget& w) { return System::Ref<System::Object>(w.gearXY()); });
  c.property("gearSize", [](Widget& w) { return System::Ref<System::Object>(w.gearSize()); });
  c.property("gearLook", [](Widget& w) { return System::Ref<System::Object>(w.gearLook()); });
  c.property("group", &Widget::group, &Widget::set_group);
  c.property("root", &Widget::root);
  c.property("text", [](Widget& w) { return w.text(); }, [](Widget& w, const Text& v) { w.set_text(v); });
  c.property("icon", [](Widget& w) { return w.icon(); }, [](Widget& w, const Text& v) { w.set_icon(v); });
  c.property("draggable", &Widget::draggable, &Widget::set_draggable);
  c.property("dragging", &Widget::dragging);
  c.property("isDisposed", &Widget::isDisposed);
  // Reading one of these creates nothing and changes nothing. On a widget of another kind the
  // value is null, so a script should test it before use.
  c.property("asImage", &As<ImageWidget>);
  c.property("asCom", &As<CompositeWidget>);
  c.property("asButton", &As<ButtonWidget>);
  c.property("asLabel", &As<LabelWidget>);
  c.property("asProgress", &As<ProgressBarWidget>);
  c.property("asSlider", &As<SliderWidget>);
  c.property("asComboBox", &As<ComboBoxWidget>);
  c.property("asTextField", &As<TextFieldWidget>);
  c.property("asRichTextField", &As<RichTextFieldWidget>);
  c.property("asTextInput", &As<TextInputWidget>);
  c.property("asLoader", &As<LoaderWidget>);
  c.property("asLoader3D", &As<Loader3DWidget>);
  c.property("asList", &As<ListWidget>);
  c.property("asGraph", &As<ShapeWidget>);
  c.property("asGroup", &As<GroupWidget>);
  c.property("asMovieClip", &As<MovieClipWidget>);
  c.property("asTree", &As<TreeWidget>);
  c.property("treeNode", [](Widget& w) { return System::Ref<System::Object>(w.treeNode()); });
  // The same member that getVisibleChild and getChildInGroup of the composite binding compare on
  // each call, so a renamed widget is found under its new name at once.
  c.property("name", &Widget::name);
  c.property("data", &Widget::data);
  // From here to packageItem the members are bound singly, with no set_ function beside them,
  // unlike width and height above.
  c.property("sourceWidth", &Widget::sourceWidth);
  c.property("sourceHeight", &Widget::sourceHeight);
  c.property("initWidth", &Widget::initWidth);
  c.property("initHeight", &Widget::initHeight);
  c.property("minWidth", &Widget::minWidth);
  c.property("maxWidth", &Widget::maxWidth);
  c.property("minHeight", &Widget::minHeight);
  c.property("maxHeight", &Widget::maxHeight);
  c.property("packageItem", &Widget::packageItem);

  // The short form calls SetXY without topLeft, which leaves the default to the C++ declaration.
  // The other two-form methods, such as center, setSize, setPivot and startDrag, follow this
  // pattern, so a changed default needs no edit here.
  c.method("setXY", [](Widget& w, float x, float y) { w.SetXY(x, y); },
           [](Widget& w, float x, float y, bool topLeft) { w.SetXY(x, y, topLeft); });
  c.method("setPosition", &Widget::SetPosition);
  c.method("center", [](Widget& w) { w.Center(); }, [](Widget& w, bool restraint) { w.Center(restraint); });
  c.method("makeFullScreen", &Widget::MakeFullScreen);
  c.method("setSize", [](Widget& w, float wv, float hv) { w.SetSize(wv, hv); },
           [](Widget& w, float wv, float hv, bool ignorePivot) { w.SetSize(wv, hv, ignorePivot); });
  c.method("setScale", &Widget::SetScale);
  c.method("setPivot", [](Widget& w, float x, float y) { w.SetPivot(x, y); },
           [](Widget& w, float x, float y, bool asAnchor) { w.SetPivot(x, y, asAnchor); });
  c.method("requestFocus", [](Widget& w) { w.RequestFocus(); }, [](Widget& w, bool byKey) { w.RequestFocus(byKey); });
  c.method("setHome", &Widget::SetHome);
  // The index is passed on unchecked; GetGear decides what an index out of range does.
  c.method("getGear", [](Widget& w, int32_t index) { return System::Ref<System::Object>(w.GetGear(index)); });
  c.method("invalidateBatchingState", &Widget::InvalidateBatchingState);
  c.method("handleControllerChanged", [](Widget& w, Controller* ctl) { w.HandleControllerChanged(ctl); });
  // Both forms go through the widget, so a script need not fetch relations first to add one.
  c.method("addRelation", [](Widget& w, Widget* t, RelationType r) { w.AddRelation(t, r); },
           [](Widget& w, Widget* t, RelationType r, bool percent) { w.AddRelation(t, r, percent); });
  c.method("removeRelation", &Widget::RemoveRelation);
  c.method("removeFromParent", &Widget::RemoveFromParent);
  c.method("startDrag", [](Widget& w) { w.StartDrag(); }, [](Widget& w, int32_t touchId) { w.StartDrag(touchId); });
  c.method("stopDrag", &Widget::StopDrag);
  // The two forms have the same number of arguments and differ by type: a point gives a point, a
  // rectangle gives a rectangle. The choice thus rests on the struct the script passes, not on the
  // count.
  c.method("localToGlobal", [](Widget& w, Vector2 p) { return w.LocalToGlobal(p); },
           [](Widget& w, Rect r) { return w.LocalToGlobal(r); });
  c.method("globalToLocal", [](Widget& w, Vector2 p) { return w.GlobalToLocal(p); },
           [](Widget& w, Rect r) { return w.GlobalToLocal(r); });
  // The root is a required argument here and in rootToLocal; there is no form with the point
  // alone.
  c.method("localToRoot", [](Widget& w, Vector2 p, WidgetRoot* r) { return w.LocalToRoot(p, r); });
  c.method("rootToLocal", [](Widget& w, Vector2 p, WidgetRoot* r) { return w.RootToLocal(p, r); });
  // Told apart by count: without a camera the C++ call is made without one as well, and the
  // overload or default there decides what is used.
  c.method("worldToLocal", [](Widget& w, Vector3 p) { return w.WorldToLocal(p); },
           [](Widget& w, Vector3 p, HalvaneEngine::Camera* cam) { return w.WorldToLocal(p, cam); });
  c.method("transformPoint", &Widget::TransformPoint);
  c.method("transformRect", &Widget::TransformRect);
  c.method("dispose", [](Widget& w) { w.Dispose(); });
  c.method("constructFromResource", [](Widget& w) { w.ConstructFromResource(); });
  // The buffer and the start position go through unchanged, so the caller has to supply a position
  // that fits the buffer's contents.
  c.method("setup_BeforeAdd", [](Widget& w, ByteBuffer* b, int32_t pos) { w.Setup_BeforeAdd(b, pos); });
  c.method("setup_AfterAdd", [](Widget& w, ByteBuffer* b, int32_t pos) { w.Setup_AfterAdd(b, pos); });
  // Bound by member pointer like the tween methods after it, so arguments and result follow the
  // C++ declarations, and whatever a call returns is handed to the script.
  c.method("tweenMove", &Widget::TweenMove);
  c.method("tweenMoveX", &Widget::TweenMoveX);
  c.method("tweenMoveY", &Widget::TweenMoveY);
  c.method("tweenScale", &Widget::TweenScale);
  c.method("tweenScaleX", &Widget::TweenScaleX);
  c.method("tweenScaleY", &Widget::TweenScaleY);
  c.method("tweenResize", &Widget::TweenResize);
  c.method("tweenFade", &Widget::TweenFade);
  c.method("tweenRotate", &Widget::TweenRotate);
}

}  // namespace Quick
