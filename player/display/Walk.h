#pragma once
// The walks over the display tree: drawing (composed matrices and colour
// transforms, masks by clip depth), finding the button under the pointer, and
// finding what is drawn under it.
// Leaves are drawn and hit-tested through the interfaces below, so the walks
// need no renderer.

#include "player/display/DisplayObject.h"

#include <vector>

namespace player::display {

class Button;

class Painter {
public:
    virtual ~Painter() = default;
    // A shape, morph or text instance under its composed transforms, or the
    // own drawing of a clip a script drew in (before its children).
    virtual void drawLeaf(const DisplayObject& leaf, const Matrix& matrix, const ColorTransform& colour) = 0;
    // The leaves drawn between beginMask() and endMask() form a mask: until the
    // matching popMask(), only what they cover shows. Masks nest: each new one
    // is met with those already active.
    virtual void beginMask() = 0;
    virtual void endMask() = 0;
    virtual void popMask() = 0;
    // What is drawn between beginLayer() and endLayer() forms a picture of
    // its own, then laid onto what is below with the blend mode.
    virtual void beginLayer() = 0;
    virtual void endLayer(format::BlendMode mode) = 0;
    // A layer whose picture goes through the filters (sizes in pixels at
    // filterScale) before it is laid on.
    virtual void endFilteredLayer(const std::vector<render::Filter>& filters, double filterScale,
                                  format::BlendMode mode) {
        (void)filters, (void)filterScale;
        endLayer(mode);
    }
    // A rectangle of the object's space (twips) filled with one colour: an
    // opaque background, or the clip of a scroll rectangle while a mask is
    // being drawn.
    virtual void fillRect(const render::Rect& box, const Matrix& matrix, const ColorTransform& colour,
                          format::Rgba fill) {
        (void)box, (void)matrix, (void)colour, (void)fill;
    }
};

class LeafHitTest {
public:
    virtual ~LeafHitTest() = default;
    // Whether the leaf's filled area under the matrix covers the point (twips);
    // for a clip, its own drawing's.
    virtual bool contains(const DisplayObject& leaf, const Matrix& matrix, double x, double y) const = 0;
};

void drawTree(const DisplayObject& root, Painter& painter, const Matrix& matrix, const ColorTransform& colour);

// The topmost pointer target (a button, or a clip whose role makes it one:
// see PointerRole) whose hit area covers the point, through every mask above
// it; other content lets the pointer through. A clip that is a target takes
// the pointer for everything inside it: nothing below it is asked.
DisplayObject* pointerTargetAt(const DisplayObject& root, const LeafHitTest& test, const Matrix& matrix, double x,
                               double y);

// The topmost thing drawn at the point (a shape, text, or a clip's own
// drawing), through every mask above it, leaving out the tree of `excluded`.
const DisplayObject* topmostDrawnAt(const DisplayObject& root, const LeafHitTest& test, const Matrix& matrix, double x,
                                    double y, const DisplayObject* excluded);

}  // namespace player::display
