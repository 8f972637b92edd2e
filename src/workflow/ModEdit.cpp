/*
 * Hands out two separate libraries, each built on first use.
 */
#include "workflow/ModEdit.h"

namespace numsieve {

TModEditLib& ModEdit() {
    static TModEditLib lib;
    return lib;
}

TModEditLib& ModEdit2() {
    static TModEditLib lib;
    return lib;
}

} // namespace numsieve
