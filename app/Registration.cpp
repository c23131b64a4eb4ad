#include "app/Registration.h"

void registerGameComponents() {}
