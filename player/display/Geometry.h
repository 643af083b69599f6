#pragma once
// Where display objects are, as scripts ask it: an object's box in any
// clip's coordinates (getBounds, _width, _height), points between an
// object's own space and the stage's (localToGlobal, globalToLocal), and hit
// tests of a point (by box or by shape) and of two objects' boxes. Positions
// are twips unless a name says pixels.
//
// A clip's box is built as the reference player builds it: the box of each
// child in the child's own space, carried through the child's matrix and
// boxed again, united with the clip's own drawing.

#include "player/display/DisplayObject.h"
#include "player/display/Walk.h"
#include "player/render/Shape.h"

#include <optional>

namespace player::display {

// From the object's own space to the stage's: its matrix and those of every
// clip above it, the root's included.
Matrix toStage(const DisplayObject& object);

// What the object shows, in its own space: a shape's or text's box from its
// record (a morph's at its ratio), a clip's children and drawing. nullopt
// when it shows nothing (an empty clip).
std::optional<render::Rect> ownBounds(const DisplayObject& object);

// The box around a box carried through a matrix.
render::Rect boxUnder(const render::Rect& box, const Matrix& matrix);

// The object's box in the space of another object (getBounds(space)).
std::optional<render::Rect> boundsIn(const DisplayObject& object, const DisplayObject& space);
// In the object's parent's space, in pixels; 0 for an empty clip.
double widthOf(const DisplayObject& object);
double heightOf(const DisplayObject& object);
// Scales the object along its x (or y) axis so that its box in the parent's
// space has this size; an object that shows nothing keeps its scale.
void setWidth(DisplayObject& object, double pixels);
void setHeight(DisplayObject& object, double pixels);

render::Point localToGlobal(const DisplayObject& object, render::Point local);
// A point of the stage in the object's space; where the object is squashed
// flat there is no such point, and the point comes back as it went in.
render::Point globalToLocal(const DisplayObject& object, render::Point global);

// Whether a stage point lies in the object's box on the stage, or (shape) on
// what it draws: every shape, text box and drawing below it, masks left out.
bool hitTestPoint(const DisplayObject& object, render::Point stage, bool shape, const LeafHitTest& leaves);
// Whether the two objects' boxes on the stage overlap (touching edges count).
bool hitTestObjects(const DisplayObject& a, const DisplayObject& b);

}  // namespace player::display
