// Lumerel.ListWidget: layouts, the item pool, selection and virtual lists of the list widget.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Makes the native list widget usable from script as Lumerel.ListWidget. Export hands one
// ClassBuilder a constructor, then script names paired with native accessors, then the methods; no
// list logic lives here, and a script call ends in the ListWidget member written beside its name.
// Lambdas wrap the calls that need a shorter argument list or a converted result. The quoted names
// are what scripts use, so changing one breaks scripts although the C++ still compiles.
DRUNE_JS_BINDING(Lumerel_ListWidgetJsBinding, ListWidget);

void Lumerel_ListWidgetJsBinding::Export() {
  using L = ListWidget;
  ClassBuilder<ListWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("onClickItem", &L::onClickItem);
  c.property("onRightClickItem", &L::onRightClickItem);
  // The first accessor reads and the second writes, so assigning layout from script runs
  // set_layout and is not a bare store.
  c.property("layout", &L::layout, &L::set_layout);
  c.property("lineCount", &L::lineCount, &L::set_lineCount);
  c.property("columnCount", &L::columnCount, &L::set_columnCount);
  c.property("lineGap", &L::lineGap, &L::set_lineGap);
  c.property("columnGap", &L::columnGap, &L::set_columnGap);
  c.property("align", &L::align, &L::set_align);
  c.property("verticalAlign", &L::verticalAlign, &L::set_verticalAlign);
  c.property("autoResizeItem", &L::autoResizeItem, &L::set_autoResizeItem);
  c.property("defaultItemSize", &L::defaultItemSize, &L::set_defaultItemSize);
  c.property("itemPool", &L::itemPool);
  c.property("selectedIndex", &L::selectedIndex, &L::set_selectedIndex);
  c.property("selectionController", &L::selectionController, &L::set_selectionController);
  c.property("touchItem", &L::touchItem);
  c.property("isVirtual", &L::isVirtual);
  c.property("numItems", &L::numItems, &L::set_numItems);
  c.property("defaultItem", &L::defaultItem);
  c.property("foldInvisibleItems", &L::foldInvisibleItems);
  c.property("selectionMode", &L::selectionMode);
  c.property("scrollItemToViewOnClick", &L::scrollItemToViewOnClick);
  c.method("dispose", [](L& l) { l.Dispose(); });
  c.method("getFromPool", [](L& l, const Text& url) { return l.GetFromPool(url); });
  // A member pointer carries no default arguments, so the form without a url is a lambda of its
  // own that lets the C++ declaration supply the default. Changing that default changes the short
  // script call too.
  c.method("addItemFromPool", [](L& l, const Text& url) { return l.AddItemFromPool(url); },
           [](L& l) { return l.AddItemFromPool(); });
  c.method("addChildAt", [](L& l, Widget* w, int32_t i) { return l.AddChildAt(w, i); });
  // The removed widget is put in a Ref inside the lambda, so the builder receives a Ref and not a
  // bare pointer. The dispose flag has no short form here.
  c.method("removeChildAt", [](L& l, int32_t i, bool dispose) { return System::Ref<Widget>(l.RemoveChildAt(i, dispose)); });
  c.method("removeChildToPoolAt", &L::RemoveChildToPoolAt);
  c.method("removeChildToPool", &L::RemoveChildToPool);
  c.method("removeChildrenToPool", [](L& l, int32_t b, int32_t e) { l.RemoveChildrenToPool(b, e); },
           [](L& l) { l.RemoveChildrenToPool(); });
  c.method("getSelection", &L::GetSelection);
  c.method("addSelection", &L::AddSelection);
  c.method("removeSelection", &L::RemoveSelection);
  c.method("clearSelection", &L::ClearSelection);
  c.method("selectAll", &L::SelectAll);
  c.method("selectNone", &L::SelectNone);
  c.method("selectReverse", &L::SelectReverse);
  c.method("enableSelectionFocusEvents", &L::EnableSelectionFocusEvents);
  c.method("enableArrowKeyNavigation", &L::EnableArrowKeyNavigation);
  c.method("handleArrowKey", &L::HandleArrowKey);
  // One form for each argument count: (5, 40) passes both numbers, (5) leaves minSize to the C++
  // default, and an empty list leaves both.
  c.method("resizeToFit", [](L& l, int32_t n, int32_t minSize) { l.ResizeToFit(n, minSize); },
           [](L& l, int32_t n) { l.ResizeToFit(n); }, [](L& l) { l.ResizeToFit(); });
  c.method("handleControllerChanged", [](L& l, Controller* ctl) { l.HandleControllerChanged(ctl); });
  // The flags can be dropped only from the right: (3, true) sets ani and leaves setFirst to its
  // default, so a caller who wants setFirst must give ani as well.
  c.method("scrollToView", [](L& l, int32_t i, bool ani, bool setFirst) { l.ScrollToView(i, ani, setFirst); },
           [](L& l, int32_t i, bool ani) { l.ScrollToView(i, ani); }, [](L& l, int32_t i) { l.ScrollToView(i); });
  c.method("getFirstChildInView", [](L& l) { return l.GetFirstChildInView(); });
  c.method("childIndexToItemIndex", &L::ChildIndexToItemIndex);
  c.method("itemIndexToChildIndex", &L::ItemIndexToChildIndex);
  c.method("setVirtual", &L::SetVirtual);
  c.method("setVirtualAndLoop", &L::SetVirtualAndLoop);
  c.method("refreshVirtualList", &L::RefreshVirtualList);
  c.method("setup_BeforeAdd", [](L& l, ByteBuffer* b, int32_t pos) { l.Setup_BeforeAdd(b, pos); });
  c.method("setup_AfterAdd", [](L& l, ByteBuffer* b, int32_t pos) { l.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
