#include "player/script/builtins/Install.h"

namespace player::script {

void installBuiltins(Machine& machine) {
    // Object and Function first: every other class's prototype and methods
    // are made from theirs.
    installObject(machine);
    installFunction(machine);
    installGlobals(machine);
    // Array before the others: their methods make arrays.
    installArray(machine);
    installString(machine);
    installNumber(machine);
    installBoolean(machine);
    installMath(machine);
    installDate(machine);
    installAsBroadcaster(machine);
    installXml(machine);
    installPoint(machine);
    installRectangle(machine);
    installMatrix(machine);
    installColorTransform(machine);
    installTextFormat(machine);
    installBitmapData(machine);
    installFilters(machine);
    installContextMenu(machine);
    installDevices(machine);
    installConnections(machine);
    installSystem(machine);
}

}  // namespace player::script
