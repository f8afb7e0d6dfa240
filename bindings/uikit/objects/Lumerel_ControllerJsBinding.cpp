// Lumerel.Controller: the page switch of a composite widget.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using Lumerel::Controller;

// Exposes the controller to scripts as Lumerel.Controller by binding its C++ members directly,
// with no adapting code in between. A script therefore sees the C++ signatures as they are, and a
// changed parameter list changes the script call too. The selection can be reached in two ways, as
// assignable properties and as methods, while pages are edited and looked up through methods.
DRUNE_JS_BINDING(Lumerel_ControllerJsBinding, Controller);

void Lumerel_ControllerJsBinding::Export() {
  ClassBuilder<Controller> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("onChanged", &Controller::onChanged);
  // Assignment runs set_selectedIndex, while the setSelectedIndex method below calls
  // SetSelectedIndex, a separate C++ function. The same split holds for selectedPage.
  c.property("selectedIndex", &Controller::selectedIndex, &Controller::set_selectedIndex);
  c.property("selectedPage", &Controller::selectedPage, &Controller::set_selectedPage);
  // Scripts must use exactly this spelling, since the string is the property's name.
  c.property("previsousIndex", &Controller::previsousIndex);
  c.property("previousPage", &Controller::previousPage);
  c.property("pageCount", &Controller::pageCount);
  c.property("name", &Controller::name);
  c.method("dispose", &Controller::Dispose);
  c.method("setSelectedIndex", &Controller::SetSelectedIndex);
  c.method("setSelectedPage", &Controller::SetSelectedPage);
  c.method("getPageName", &Controller::GetPageName);
  c.method("getPageId", &Controller::GetPageId);
  c.method("getPageIdByName", &Controller::GetPageIdByName);
  c.method("addPage", &Controller::AddPage);
  c.method("addPageAt", &Controller::AddPageAt);
  c.method("removePage", &Controller::RemovePage);
  c.method("removePageAt", &Controller::RemovePageAt);
  c.method("clearPages", &Controller::ClearPages);
  c.method("hasPage", &Controller::HasPage);
  c.method("runActions", &Controller::RunActions);
  c.method("setup", &Controller::Setup);
}

}  // namespace Quick
