// VazizUDI.Settings: the analytics client's settings, every one read and written by scripts.
#include "bindings/JsBindingClass.h"

#include "app/vazizudi/Settings.h"
#include "binding/ClassBuilder.h"

namespace Quick {

using VazizUDI::Settings;

// Lets scripts tune the analytics client through one property per setting, under the host's own
// names. Scripts can't create a settings object, so they change one that the host hands them. The
// binding adds no range check or unit scaling of its own, so values must already be in the unit
// that the member name gives.
DRUNE_JS_BINDING(VazizUDI_SettingsJsBinding, Settings);

void VazizUDI_SettingsJsBinding::Export() {
  ClassBuilder<Settings> c(*this, "VazizUDI");
  // Only the client makes its settings record.
  c.no_constructor();
  c.property("OnFirstRunSendNewPlayerEvent", &Settings::OnFirstRunSendNewPlayerEvent);
  c.property("OnInitSendClientDeviceEvent", &Settings::OnInitSendClientDeviceEvent);
  c.property("OnInitSendGameStartedEvent", &Settings::OnInitSendGameStartedEvent);
  // DebugMode is the one setting bound through a getter and a setter function. A script write
  // therefore runs set_DebugMode, and binding a bare field in its place would skip that code.
  c.property("DebugMode", &Settings::DebugMode, &Settings::set_DebugMode);
  c.property("HttpRequestRetryDelaySeconds", &Settings::HttpRequestRetryDelaySeconds);
  c.property("HttpRequestMaxRetries", &Settings::HttpRequestMaxRetries);
  c.property("HttpRequestCollectTimeoutSeconds", &Settings::HttpRequestCollectTimeoutSeconds);
  c.property("HttpRequestEngageTimeoutSeconds", &Settings::HttpRequestEngageTimeoutSeconds);
  c.property("BackgroundEventUpload", &Settings::BackgroundEventUpload);
  c.property("BackgroundEventUploadStartDelaySeconds", &Settings::BackgroundEventUploadStartDelaySeconds);
  c.property("BackgroundEventUploadRepeatRateSeconds", &Settings::BackgroundEventUploadRepeatRateSeconds);
  c.property("UseEventStore", &Settings::UseEventStore);
  c.property("SessionTimeoutSeconds", &Settings::SessionTimeoutSeconds);
  c.property("EngageCacheExpirySeconds", &Settings::EngageCacheExpirySeconds);
  c.property("ImageCacheLimitMB", &Settings::ImageCacheLimitMB);
  c.property("MaxConcurrentImageCacheFetches", &Settings::MaxConcurrentImageCacheFetches);
  c.property("AdvertiserGdprUserConsent", &Settings::AdvertiserGdprUserConsent);
  c.property("AdvertiserGdprAgeRestrictedUser", &Settings::AdvertiserGdprAgeRestrictedUser);
  c.property("MultipleActionsForEventTriggerEnabled", &Settings::MultipleActionsForEventTriggerEnabled);
  // The configuration request has its own timeout, retry count and backoff members, apart from the
  // HttpRequest settings above. Changing HttpRequestMaxRetries, for instance, doesn't write
  // HttpRequestConfigurationMaxRetries.
  c.property("HttpRequestConfigurationTimeoutSeconds", &Settings::HttpRequestConfigurationTimeoutSeconds);
  c.property("HttpRequestConfigurationMaxRetries", &Settings::HttpRequestConfigurationMaxRetries);
  c.property("HttpRequestConfigurationRetryBackoffFactorSeconds",
             &Settings::HttpRequestConfigurationRetryBackoffFactorSeconds);
}

}  // namespace Quick
