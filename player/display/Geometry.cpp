/*
 * Answers position and size queries on display objects. ownBounds recurses down the tree: a leaf
 * takes the box from its record, and a clip unites its own drawing with each child's box carried
 * through the child's matrix by boxUnder. toStage multiplies matrices up the parent chain. The
 * public queries (bounds in another object's space, width and height, setting them through
 * scaleForSize, point and box hit tests) combine these two. A shape hit test walks the tree with
 * drawnAt and hands each leaf, and each clip itself, to the caller's LeafHitTest.
 */
#include "player/display/Geometry.h"

#include "player/Units.h"
#include "player/display/Button.h"
#include "player/display/Drawing.h"
#include "player/display/MovieClip.h"
#include "player/display/Properties.h"
#include "player/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace player::display {

namespace {


render::Rect toRect(const format::Rect& r) { return {double(r.xMin), double(r.yMin), double(r.xMax), double(r.yMax)}; }

// The first box is taken as it is; after that the result only grows.
void unite(std::optional<render::Rect>& into, const render::Rect& box) {
    if (!into) {
        into = box;
        return;
    }
    into->xMin = std::min(into->xMin, box.xMin);
    into->yMin = std::min(into->yMin, box.yMin);
    into->xMax = std::max(into->xMax, box.xMax);
    into->yMax = std::max(into->yMax, box.yMax);
}

// Only sprites and buttons have children; a button's children are the ones it shows now, so its
// box depends on its state.
const DisplayList* childrenOf(const DisplayObject& object) {
    switch (object.kind()) {
    case CharacterKind::Sprite: return &static_cast<const MovieClip&>(object).children();
    case CharacterKind::Button: return &static_cast<const Button&>(object).shown();
    default: return nullptr;
    }
}

// Each kind takes its box from its record; an unknown id or any other kind gives nullopt.
std::optional<render::Rect> leafBounds(const DisplayObject& leaf) {
    const format::Movie& movie = leaf.context().movie;
    switch (leaf.kind()) {
    case CharacterKind::Shape:
        if (const auto* shape = movie.find<format::Shape>(leaf.character)) return toRect(shape->bounds);
        break;
    case CharacterKind::MorphShape:
        if (const auto* morph = movie.find<format::MorphShape>(leaf.character)) {
            // Ratio 0 gives the start box and 65535 the end box; 32768 gives about halfway, so
            // xMin going from 0 to 200 comes out near 100.
            const double t = leaf.ratio / 65535.0;
            const render::Rect a = toRect(morph->startBounds), b = toRect(morph->endBounds);
            const auto mix = [t](double from, double to) { return from + (to - from) * t; };
            return render::Rect{mix(a.xMin, b.xMin), mix(a.yMin, b.yMin), mix(a.xMax, b.xMax), mix(a.yMax, b.yMax)};
        }
        break;
    case CharacterKind::Text:
        if (const auto* text = movie.find<format::StaticText>(leaf.character)) return toRect(text->bounds);
        break;
    case CharacterKind::EditText: return toRect(static_cast<const TextField&>(leaf).field.bounds);
    default: break;
    }
    return std::nullopt;
}

// Masks in the tree below are left out: they draw nothing themselves.
bool drawnAt(const DisplayObject& object, const Matrix& parentMatrix, render::Point stage, const LeafHitTest& leaves) {
    // The composed matrix carries the object's own space to the stage.
    const Matrix matrix = parentMatrix * object.matrix;
    const DisplayList* children = childrenOf(object);
    // A button is never tested itself, only through its children; a sprite is tested itself as
    // well as through its children.
    if (!children || object.kind() == CharacterKind::Sprite)
        if (leaves.contains(object, matrix, stage.x, stage.y)) return true;
    if (children)
        for (const auto& [depth, child] : *children)
            if (child->clipDepth == 0 && drawnAt(*child, matrix, stage, leaves)) return true;
    return false;
}

std::optional<render::Rect> stageBox(const DisplayObject& object) {
    const auto own = ownBounds(object);
    if (!own) return std::nullopt;
    return boxUnder(*own, toStage(object));
}

// The scale along one axis that gives the box in the parent's space this
// size: from the box in the object's own space when the object is upright
// (or upside down), otherwise in proportion to the size it has now.
std::optional<double> scaleForSize(const DisplayObject& object, double pixels, bool horizontal) {
    // The result is a scale in percent, as setXScale and setYScale take it.
    const auto own = ownBounds(object);
    if (!own) return std::nullopt;
    const Matrix& m = object.matrix;
    const double ownSize = horizontal ? own->xMax - own->xMin : own->yMax - own->yMin;
    // With no rotation or skew, the wanted size divided by the own size gives the scale. Example:
    // an own width of 2000 twips and a wanted 50 px gives 1000/2000*100 = 50.
    if (std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9) {
        // A zero own size has no scale that reaches the size, so the scale stays as it is.
        if (ownSize == 0) return std::nullopt;
        return units::pixelsToTwips(pixels) / ownSize * 100;
    }
    const double now = horizontal ? widthOf(object) : heightOf(object);
    if (now == 0) return std::nullopt;
    // When turned, the current scale is changed in proportion: scale 100 at 141 px wide, asked for
    // 70.5 px, becomes 50.
    return (horizontal ? xScaleOf(object) : yScaleOf(object)) * pixels / now;
}

}  // namespace

Matrix toStage(const DisplayObject& object) {
    Matrix matrix = object.matrix;
    // Each parent is applied on the left, so the result is root * ... * parent * object.
    for (const DisplayObject* above = object.parent; above; above = above->parent) matrix = above->matrix * matrix;
    return matrix;
}

std::optional<render::Rect> ownBounds(const DisplayObject& object) {
    const DisplayList* children = childrenOf(object);
    // A leaf takes its box from its record; a clip builds its box from its drawing and children.
    if (!children) return leafBounds(object);
    std::optional<render::Rect> box;
    if (object.kind() == CharacterKind::Sprite)
        if (const Drawing* drawing = static_cast<const MovieClip&>(object).drawingIfAny())
            if (const auto drawn = drawing->bounds()) unite(box, *drawn);
    for (const auto& [depth, child] : *children)
        if (const auto inner = ownBounds(*child)) unite(box, boxUnder(*inner, child->matrix));
    return box;
}

render::Rect boxUnder(const render::Rect& box, const Matrix& matrix) {
    // All four corners are carried, because a turned or skewed box can have its extremes at any
    // corner. A square turned 45° gets a box about 1.41 times as wide.
    const render::Point corners[] = {matrix.apply({box.xMin, box.yMin}), matrix.apply({box.xMax, box.yMin}),
                                     matrix.apply({box.xMin, box.yMax}), matrix.apply({box.xMax, box.yMax})};
    render::Rect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const render::Point& p : corners) {
        out.xMin = std::min(out.xMin, p.x);
        out.yMin = std::min(out.yMin, p.y);
        out.xMax = std::max(out.xMax, p.x);
        out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

std::optional<render::Rect> boundsIn(const DisplayObject& object, const DisplayObject& space) {
    const auto own = ownBounds(object);
    if (!own) return std::nullopt;
    // Measured in its own space, the object needs no matrices at all.
    if (&object == &space) return own;
    // From the object's space to the stage, then from the stage back into the other object's
    // space.
    return boxUnder(*own, toStage(space).inverse() * toStage(object));
}

double widthOf(const DisplayObject& object) {
    const auto own = ownBounds(object);
    if (!own) return 0;
    // The object's own matrix carries its box into the parent's space; the box is then converted
    // to pixels.
    const render::Rect box = boxUnder(*own, object.matrix);
    return units::twipsToPixels(box.xMax - box.xMin);
}

double heightOf(const DisplayObject& object) {
    const auto own = ownBounds(object);
    if (!own) return 0;
    const render::Rect box = boxUnder(*own, object.matrix);
    return units::twipsToPixels(box.yMax - box.yMin);
}

void setWidth(DisplayObject& object, double pixels) {
    if (const auto scale = scaleForSize(object, pixels, true)) setXScale(object, *scale);
}

void setHeight(DisplayObject& object, double pixels) {
    if (const auto scale = scaleForSize(object, pixels, false)) setYScale(object, *scale);
}

render::Point localToGlobal(const DisplayObject& object, render::Point local) { return toStage(object).apply(local); }

render::Point globalToLocal(const DisplayObject& object, render::Point global) {
    const Matrix matrix = toStage(object);
    // A flattened matrix has no inverse, so the stage point is returned unchanged.
    if (!matrix.invertible()) return global;
    return matrix.inverse().apply(global);
}

bool hitTestPoint(const DisplayObject& object, render::Point stage, bool shape, const LeafHitTest& leaves) {
    if (!shape) {
        // The box test counts points on the edge as inside.
        const auto box = stageBox(object);
        return box && stage.x >= box->xMin && stage.x <= box->xMax && stage.y >= box->yMin && stage.y <= box->yMax;
    }
    // Starts from the parent's stage matrix because drawnAt multiplies in the object's own matrix;
    // an object with no parent starts from the identity.
    return drawnAt(object, object.parent ? toStage(*object.parent) : Matrix{}, stage, leaves);
}

bool hitTestObjects(const DisplayObject& a, const DisplayObject& b) {
    const auto boxA = stageBox(a), boxB = stageBox(b);
    // Uses <=, so boxes that only share an edge count as overlapping.
    return boxA && boxB && boxA->xMin <= boxB->xMax && boxB->xMin <= boxA->xMax && boxA->yMin <= boxB->yMax &&
           boxB->yMin <= boxA->yMax;
}

}  // namespace player::display
