// Registers the front end's components: menu, dinosaur selection, level selection, loading
// and interface motion.
#pragma once

void registerFrontendComponents();
