// Quick.TovaMerleUtils: the customer-support facade.
#include "bindings/JsBindingClass.h"

#include "app/TovaMerle.h"
#include "binding/ClassBuilder.h"
#include "host/handles/JsFunction.h"

namespace Quick {

// Puts the support functions on the class itself, so scripts call them without making an object
// first. The constructor is registered all the same, but objects get no members of their own here.
DRUNE_JS_BINDING(Quick_TovaMerleUtilsJsBinding, TovaMerleUtils);

void Quick_TovaMerleUtilsJsBinding::Export() {
  using T = TovaMerleUtils;
  ClassBuilder<T> c(*this, "Quick");
  c.constructors<Ctor<>>();
  // The lambda captures nothing and asks count() when it runs, so the number isn't fixed at the
  // time of Export.
  c.static_property("count", [] { return T::count(); });
  c.static_method("Init", &T::Init);
  c.static_method("Login", &T::Login);
  c.static_method("Click", &T::Click);
  c.static_method("ShowFAQs", &T::ShowFAQs);
  c.static_method("ShowFAQSectionClick", &T::ShowFAQSectionClick);
  c.static_method("ShowConversation", &T::ShowConversation);
  c.static_method("UpdateMetaData", &T::UpdateMetaData);
  c.static_method("AddMetaData", &T::AddMetaData);
  c.static_method("SetDidReceiveUnreadMessageCountCallBack", &T::SetDidReceiveUnreadMessageCountCallBack);
  c.static_method("SetTovamerleSessionEndedCallBack", &T::SetTovamerleSessionEndedCallBack);
  c.static_method("RegisterDeviceToken", &T::RegisterDeviceToken);
}

}  // namespace Quick
