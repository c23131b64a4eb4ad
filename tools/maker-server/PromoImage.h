// The promotion image of the maker's promoted game ("Ptero Dash"), drawn in code: a dusk sky,
// hills, a sun and a gliding pterosaur. Written once into assets/server/nimbrel_ad.jpg.
#pragma once
#include <string>

bool writePromoImage(const std::string& path, int width = 600, int height = 372);
