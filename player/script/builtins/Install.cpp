#include "player/script/builtins/Install.h"

namespace player::script {

void installBuiltins(Machine& machine) {
    // Object and Function first: every other class's prototype and methods
    // are made from theirs.
    installObject(machine);
    installFunction(machine);
    installGlobals(machine);
}

}  // namespace player::script
