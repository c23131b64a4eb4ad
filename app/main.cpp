// Dino Smash: registers every component, reads the command line and runs the game.
#include "app/Registration.h"
#include "engine/app/AppRunner.h"

int main(int argc, char** argv) { return eng::AppRunner::main(argc, argv, &registerGameComponents); }
