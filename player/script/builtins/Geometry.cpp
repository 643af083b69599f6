/*
 * Helpers that the flash.geom classes share: they read fields through the machine, make a Point
 * without running its constructor, and write fields as toString text.
 */
#include "player/script/builtins/Geometry.h"

namespace player::script {

// A null or undefined object gives undefined without asking the machine for a get.
Value field(Machine& machine, const Value& object, std::string_view name) {
    return object.isNullish() ? Value() : machine.get(object, name);
}

double numberField(Machine& machine, const Value& object, std::string_view name) {
    return machine.toNumber(field(machine, object, name));
}

Object* newPoint(Machine& machine, const Value& x, const Value& y) {
    Object* point = machine.newObject();
    point->setPrototype(machine.builtins().pointPrototype);
    machine.set(point, "x", x);
    machine.set(point, "y", y);
    return point;
}

std::string describeFields(Machine& machine, const Value& object, std::initializer_list<Labelled> fields) {
    std::string out = "(";
    for (const Labelled& f : fields) {
        // A comma goes before every field but the first, since until then out holds only "(".
        if (out.size() > 1) out += ", ";
        out += f.label;
        out += '=';
        out += machine.toString(field(machine, object, f.name));
    }
    return out + ")";
}

}  // namespace player::script
