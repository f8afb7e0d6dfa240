// drune-player: the headless engine player running a game package.
#include "platform/player/Player.h"

int main(int argc, char** argv) { return HalvaneEngine::Player::Main(argc, argv); }
