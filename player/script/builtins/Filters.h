#pragma once
// flash.filters: the filter classes, whose objects a clip's filters property
// takes and gives out. Each object keeps its fields as plain properties,
// made by its constructor from the arguments or the class's defaults.

#include "player/script/Machine.h"

#include <string_view>

namespace player::script {

enum class FilterClass {
    Bevel,
    Blur,
    ColorMatrix,
    Convolution,
    DisplacementMap,
    DropShadow,
    Glow,
    GradientBevel,
    GradientGlow
};

class FilterObject : public Object {
public:
    FilterObject(Object* prototype, FilterClass kind) : Object(prototype), kind(kind) {}
    const FilterClass kind;
    // A displacement map's mapPoint, held as whole numbers.
    int mapX = 0, mapY = 0;
};

// nullptr when the value is no filter.
const FilterObject* asFilter(const Value& value);
// A new filter of the class with its defaults, or a copy of one.
FilterObject* newFilter(Machine& machine, FilterClass kind);
FilterObject* cloneFilter(Machine& machine, const FilterObject& filter);

}  // namespace player::script
