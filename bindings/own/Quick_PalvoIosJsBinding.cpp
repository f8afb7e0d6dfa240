// Quick.PalvoIos: the iOS host bridge.
#include "bindings/JsBindingClass.h"

#include "app/PalvoIos.h"
#include "binding/ClassBuilder.h"
#include "host/handles/JsFunction.h"

namespace Quick {

// Makes the static functions of PalvoIos callable on the script class Quick.PalvoIos, with a
// no-argument constructor as the one entry that is not a static function.
DRUNE_JS_BINDING(Quick_PalvoIosJsBinding, PalvoIos);

void Quick_PalvoIosJsBinding::Export() {
  using P = PalvoIos;
  using S = const std::string&;
  ClassBuilder<P> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.static_method("Init", &P::Init);
  c.static_method("EnableNSLog", &P::EnableNSLog);
  c.static_method("SendHalvane2iOSMessage", &P::SendHalvane2iOSMessage);
  c.static_method("CheckAndClearResumeData", &P::CheckAndClearResumeData);
  c.static_method("ExitApplication", &P::ExitApplication);
  c.static_method("GetIDFA", &P::GetIDFA);
  c.static_method("NSLog", &P::NSLog);
  // ShowAlert is overloaded, so its bare address has no single type and each cast picks one form.
  // Both share the script name: one takes four strings and a JsFunction, the other three strings
  // and no function.
  c.static_method("ShowAlert", overload<void (*)(S, S, S, S, const System::Ref<JsFunction>&)>(&P::ShowAlert),
                  overload<void (*)(S, S, S)>(&P::ShowAlert));
  c.static_method("CheckCameraPermission", &P::CheckCameraPermission);
  c.static_method("SetiOS2HalvaneMessageHandler", &P::SetiOS2HalvaneMessageHandler);
  c.static_method("RequestReview", &P::RequestReview);
}

}  // namespace Quick
