#pragma once
// flash.geom.ColorTransform's objects, for the classes that hand them out
// (a clip's Transform) or take them.

#include "player/script/Machine.h"

#include <array>

namespace player::script {

class ColorTransformObject : public Object {
public:
    using Object::Object;
    enum { RedMultiplier, GreenMultiplier, BlueMultiplier, AlphaMultiplier, RedOffset, GreenOffset, BlueOffset,
           AlphaOffset };
    std::array<double, 8> values{1, 1, 1, 1, 0, 0, 0, 0};
};

Object* newColorTransform(Machine& machine, const std::array<double, 8>& values);
// nullptr when the value is no ColorTransform.
const ColorTransformObject* asColorTransform(const Value& value);

}  // namespace player::script
