// Quick.Game: the frame-loop component as scripts see it: scheduling, next-frame calls, host handlers, quit.
#include "bindings/JsBindingClass.h"

#include <string>

#include "app/Game.h"
#include "app/HttpManager.h"
#include "resources/SoundManager.h"
#include "app/TimerManager.h"
#include "binding/ClassBuilder.h"
#include "host/handles/JsFunction.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/JniObject.h"
#include "platform/engine/SceneObject.h"

namespace Quick {

// Exposes the game object to scripts. A script takes the current Game from the static Instance
// property, then reads its managers and registers scheduled calls and handlers on that object,
// while Init, StartJs and ResetJsModules are called on the class. Some of the lambdas rename an
// accessor, wrap a pointer or narrow an argument type.
DRUNE_JS_BINDING(Quick_GameJsBinding, Game);

void Quick_GameJsBinding::Export() {
  using HalvaneEngine::FrameBehaviour;
  using HalvaneEngine::SceneObject;
  ClassBuilder<Game> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.static_property("AndroidActivity", [] { return Game::AndroidActivity(); });
  // The pointer is wrapped in a System::Ref, so a script works on the shared object, not on a
  // copy.
  c.static_property("Instance", [] { return System::Ref<Game>(Game::Instance()); });
  // Both forms take a single argument, so its type picks the form: a FrameBehaviour or a
  // SceneObject.
  c.static_method("Init", overload<void (*)(FrameBehaviour*)>(&Game::Init),
                  overload<void (*)(SceneObject*)>(&Game::Init));
  c.static_method("StartJs", &Game::StartJs);
  c.static_method("ResetJsModules", &Game::ResetJsModules);
  // The quoted name is what scripts depend on, not the accessor: TimerManager reads
  // timerManager(), while httpManager keeps its lower-case start. Changing a string breaks the
  // scripts that use it.
  c.property("TimerManager", [](const Game& game) { return game.timerManager(); });
  c.property("SoundManager", [](const Game& game) { return game.soundManager(); });
  c.property("httpManager", [](const Game& game) { return game.httpManager(); });
  c.property("advertisingId", [](const Game& game) { return game.advertisingId(); });
  c.method("Exit", &Game::Exit);
  c.method("Restart", &Game::Restart);
  c.method("ScheduleUpdate", &Game::ScheduleUpdate);
  c.method("UnScheduleUpdate", &Game::UnScheduleUpdate);
  c.method("ScheduleFixedUpdate", &Game::ScheduleFixedUpdate);
  c.method("UnScheduleFixedUpdate", &Game::UnScheduleFixedUpdate);
  c.method("NextFrameCall", &Game::NextFrameCall);
  c.method("SetAndroid2HalvaneMessageHandler", &Game::SetAndroid2HalvaneMessageHandler);
  c.method("ReceiveAndroid2HalvaneMessage", &Game::ReceiveAndroid2HalvaneMessage);
  c.method("ReceiveAndroid2HalvanePermissionMessage", &Game::ReceiveAndroid2HalvanePermissionMessage);
  c.method("ReceiveAndroid2HalvaneResumeMessage", &Game::ReceiveAndroid2HalvaneResumeMessage);
  c.method("OpenAndroidApplicationDetailsSetting", &Game::OpenAndroidApplicationDetailsSetting);
  // Only the routine form, typed as the routine interface: the plain-action form takes a delegate. So only a host
  // routine passes the argument test; a script function, null or another host object does not.
  c.method("RunOnMainThread", [](Game& self, System::Collections::IEnumerator* routine) {
    // The dynamic_cast goes from the routine interface to the System::Object part of the same
    // instance, which the Ref needs. It gives null if the instance has no such base.
    self.RunOnMainThread(System::Ref<System::Object>(dynamic_cast<System::Object*>(routine)));
  });
  c.method("SetApplicationPauseHandler", &Game::SetApplicationPauseHandler);
  c.method("SetApplicationFocusHandler", &Game::SetApplicationFocusHandler);
  c.method("CaptureScreen", &Game::CaptureScreen);
}

}  // namespace Quick
