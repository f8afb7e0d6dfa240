// Drune: the creation step that starts the scripts and the quit step that destroys every runtime.
#include "app/Drune.h"

#include "app/Game.h"
#include "host/runtime/JsEngine.h"

namespace Quick {

void Drune::Awake() {
  Game::Init(this);
  Game::StartJs(MainModuleName);
}

void Drune::OnApplicationQuit() { JsEngine::Destroy(); }

}  // namespace Quick
