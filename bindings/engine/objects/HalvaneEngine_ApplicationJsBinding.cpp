// HalvaneEngine.Application: run state, platform, folders, identity, frame-rate target, quitting and URLs.
#include "bindings/JsBindingClass.h"

#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineObject.h"

namespace Quick {

using HalvaneEngine::Application;

// Puts the application's global state within reach of scripts as static members of one class.
// Property reads and method calls go to static functions of the host Application, and the binding
// stores nothing between calls. A property given one function is read-only to scripts; the three
// with a setter are runInBackground, targetFrameRate and backgroundLoadingPriority.
DRUNE_JS_BINDING(HalvaneEngine_ApplicationJsBinding, Application);

void HalvaneEngine_ApplicationJsBinding::Export() {
  ClassBuilder<Application> c(*this, "HalvaneEngine");
  // Scripts may construct an Application, but an instance gains nothing from this list, as each
  // member below is static.
  c.constructors<Ctor<>>();
  // This property and the IsPlaying method further down are separate members: script names are
  // case-sensitive, so neither hides the other.
  c.static_property("isPlaying", &Application::isPlaying);
  c.static_property("isFocused", &Application::isFocused);
  c.static_property("platform", &Application::platform);
  c.static_property("buildGUID", &Application::buildGUID);
  c.static_property("isMobilePlatform", &Application::isMobilePlatform);
  c.static_property("isConsolePlatform", &Application::isConsolePlatform);
  c.static_property("runInBackground", &Application::runInBackground, &Application::set_runInBackground);
  c.static_property("isBatchMode", &Application::isBatchMode);
  c.static_property("dataPath", &Application::dataPath);
  c.static_property("streamingAssetsPath", &Application::streamingAssetsPath);
  c.static_property("persistentDataPath", &Application::persistentDataPath);
  c.static_property("temporaryCachePath", &Application::temporaryCachePath);
  c.static_property("absoluteURL", &Application::absoluteURL);
  c.static_property("halvaneVersion", &Application::halvaneVersion);
  c.static_property("version", &Application::version);
  c.static_property("installerName", &Application::installerName);
  c.static_property("identifier", &Application::identifier);
  c.static_property("installMode", &Application::installMode);
  c.static_property("sandboxType", &Application::sandboxType);
  c.static_property("productName", &Application::productName);
  c.static_property("companyName", &Application::companyName);
  c.static_property("cloudProjectId", &Application::cloudProjectId);
  c.static_property("targetFrameRate", &Application::targetFrameRate, &Application::set_targetFrameRate);
  c.static_property("systemLanguage", &Application::systemLanguage);
  c.static_property("consoleLogPath", &Application::consoleLogPath);
  c.static_property("backgroundLoadingPriority", &Application::backgroundLoadingPriority,
                    &Application::set_backgroundLoadingPriority);
  c.static_property("internetReachability", &Application::internetReachability);
  c.static_property("isEditor", &Application::isEditor);
  // Quit() names no exit code and leaves it to the engine, while Quit(3) fits the second form and
  // passes 3 on as exitCode.
  c.static_method("Quit", [] { Application::Quit(); }, [](int32_t exitCode) { Application::Quit(exitCode); });
  c.static_method("Unload", &Application::Unload);
  // Both forms take one argument, so the count cannot tell them apart and the type must: a number
  // such as 2 fits the int32_t form and a string fits the string_view form.
  c.static_method("CanStreamedLevelBeLoaded",
                  overload<bool (*)(int32_t)>(&Application::CanStreamedLevelBeLoaded),
                  overload<bool (*)(std::string_view)>(&Application::CanStreamedLevelBeLoaded));
  c.static_method("IsPlaying", &Application::IsPlaying);
  // Build tags are a pair of methods, not a property, so scripts call GetBuildTags and
  // SetBuildTags rather than read or assign a member.
  c.static_method("GetBuildTags", &Application::GetBuildTags);
  c.static_method("SetBuildTags", &Application::SetBuildTags);
  c.static_method("OpenURL", &Application::OpenURL);
  c.static_method("GetStackTraceLogType", &Application::GetStackTraceLogType);
  c.static_method("SetStackTraceLogType", &Application::SetStackTraceLogType);
  c.static_method("RequestUserAuthorization", &Application::RequestUserAuthorization);
  c.static_method("HasUserAuthorization", &Application::HasUserAuthorization);
}

}  // namespace Quick
