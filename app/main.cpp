// Dino Smash: registers every component, reads the command line and runs the game.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/Registration.h"
#include "engine/app/AppRunner.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures, textures, frames and scene data come and go with the scenes. By default the
    // allocator raises its threshold for mapping large blocks on their own each time one is
    // freed, so after the first scene change such blocks land in the heap, where what they
    // leave behind stays resident. A fixed threshold gives every large block back when it goes;
    // the top of the heap is given back past a megabyte rather than at every frame's ebb.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
    return eng::AppRunner::main(argc, argv, &registerGameComponents);
}
