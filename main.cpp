// drune-player: the headless engine player running a game package, with the system's start-up hooked in.
#include "app/Main.h"
#include "bindings/JsBindingExport.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/player/Player.h"

int main(int argc, char** argv) {
  Quick::Main::RegisterComponents();
  Quick::Main::SetBindingExporter([](JSContext* ctx) { Quick::JsBindingExport::Export(ctx); });
  HalvaneEngine::PlayerLoop::AddOnLoadHook("Quick.Main.InitializeOnLoad", &Quick::Main::InitializeOnLoad);
  return HalvaneEngine::Player::Main(argc, argv);
}
