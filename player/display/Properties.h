#pragma once
// The properties a script reads and writes on a placed instance, in the units
// scripts use: x and y in pixels, scales and alpha in percent, rotation in
// degrees. Writing a position, scale or rotation takes the instance out of
// the timeline's moves (scriptTransformed).

#include "player/display/DisplayObject.h"

namespace player::display {

double xOf(const DisplayObject& object);
double yOf(const DisplayObject& object);
double xScaleOf(const DisplayObject& object);
double yScaleOf(const DisplayObject& object);
double rotationOf(const DisplayObject& object);  // -180..180
double alphaOf(const DisplayObject& object);

void setX(DisplayObject& object, double pixels);
void setY(DisplayObject& object, double pixels);
// Keep the rotation and the other axis.
void setXScale(DisplayObject& object, double percent);
void setYScale(DisplayObject& object, double percent);
// Keeps both scales.
void setRotation(DisplayObject& object, double degrees);
void setAlpha(DisplayObject& object, double percent);

}  // namespace player::display
