#pragma once
// The built-in objects a movie's global object starts with. Each install
// function makes its classes and puts them on the machine's global object.

namespace player::script {

class Machine;

void installBuiltins(Machine& machine);

// The language core.
void installObject(Machine& machine);
void installFunction(Machine& machine);
void installGlobals(Machine& machine);

// The standard classes.
void installArray(Machine& machine);
void installString(Machine& machine);
void installNumber(Machine& machine);
void installBoolean(Machine& machine);
void installMath(Machine& machine);
void installDate(Machine& machine);
void installAsBroadcaster(Machine& machine);

// The classes of later versions.
void installXml(Machine& machine);
void installPoint(Machine& machine);
void installRectangle(Machine& machine);
void installMatrix(Machine& machine);
void installColorTransform(Machine& machine);
void installTextFormat(Machine& machine);
void installBitmapData(Machine& machine);
void installFilters(Machine& machine);
void installContextMenu(Machine& machine);
void installDevices(Machine& machine);
void installConnections(Machine& machine);
void installSystem(Machine& machine);

}  // namespace player::script
