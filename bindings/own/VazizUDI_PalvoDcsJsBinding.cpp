// VazizUDI.PalvoDcs: the analytics client's categories, timestamp, settings and event operations.
#include "bindings/JsBindingClass.h"

#include "app/vazizudi/PalvoDcs.h"
#include "binding/ClassBuilder.h"

namespace Quick {

using VazizUDI::PalvoDcs;

// Exports the analytics client under the script namespace VazizUDI: event categories and the
// timestamp on the class, settings and event operations on the client object. Scripts can't
// construct a client, so the instance methods are of use only once they have been given one.
DRUNE_JS_BINDING(VazizUDI_PalvoDcsJsBinding, PalvoDcs);

void VazizUDI_PalvoDcsJsBinding::Export() {
  ClassBuilder<PalvoDcs> c(*this, "VazizUDI");
  // The one client comes from Instance, which the hand-written additions put on the class.
  c.no_constructor();
  c.static_property("CurrentTimestamp", &PalvoDcs::CurrentTimestamp);
  // The categories are passed as values and the timestamp above by address, so the former are
  // fixed when Export runs while the latter can be read anew.
  c.constant("EVENT_CATEGORY_INSTALL", PalvoDcs::EVENT_CATEGORY_INSTALL);
  c.constant("EVENT_CATEGORY_NORMAL", PalvoDcs::EVENT_CATEGORY_NORMAL);
  c.constant("EVENT_CATEGORY_DESIGN", PalvoDcs::EVENT_CATEGORY_DESIGN);
  c.constant("EVENT_CATEGORY_PURCHASE", PalvoDcs::EVENT_CATEGORY_PURCHASE);
  // The script name has a capital S, unlike the host's settings; assigning to it calls
  // set_settings.
  c.property("Settings", &PalvoDcs::settings, &PalvoDcs::set_settings);
  c.method("StartSDK", &PalvoDcs::StartSDK);
  c.method("StopSDK", &PalvoDcs::StopSDK);
  c.method("SetCommonEventParams", &PalvoDcs::SetCommonEventParams);
  c.method("SetEventParam", &PalvoDcs::SetEventParam);
  c.method("SetEventParamIDFA", &PalvoDcs::SetEventParamIDFA);
  c.method("SetEventParamAndroidId", &PalvoDcs::SetEventParamAndroidId);
  c.method("SetEventUserInfo", &PalvoDcs::SetEventUserInfo);
  c.method("SendInstallEvent", &PalvoDcs::SendInstallEvent);
  c.method("SendPurchaseEvent", &PalvoDcs::SendPurchaseEvent);
  c.method("SendEvent", &PalvoDcs::SendEvent);
  c.method("SendCategoryEvent", &PalvoDcs::SendCategoryEvent);
}

}  // namespace Quick
