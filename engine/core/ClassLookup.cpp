/*
 * Holds the one installed lookup in a function-local static; the pointer is borrowed and never
 * deleted here.
 */
#include "engine/core/ClassLookup.h"

namespace eng {

namespace {
const ClassLookup*& slot() {
    static const ClassLookup* l = nullptr;
    return l;
}
}  // namespace

const ClassLookup* ClassLookup::installed() { return slot(); }
void ClassLookup::install(const ClassLookup* lookup) { slot() = lookup; }

}  // namespace eng
