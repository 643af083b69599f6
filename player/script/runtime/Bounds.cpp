/*
 * Computes the axis-aligned box around a display object and all its descendants, in the coordinate
 * space given by a matrix. boundsOf takes the object's own rectangle from the movie's character
 * definitions, maps its corners through the matrix, and then recurses into a sprite's children or
 * a button's shown children. Each child's matrix is composed onto the current one, and every box
 * is merged by add. An object with no own rectangle and no boxed descendants yields no box at all,
 * rather than an empty one.
 */
#include "player/script/runtime/Bounds.h"

#include "player/display/Button.h"
#include "player/display/MovieClip.h"

#include <algorithm>

namespace player::script::runtime {

namespace {

// An empty optional adopts the first box it is given; after that, each box widens the union.
void add(std::optional<Box>& into, const Box& box) {
    if (!into) {
        into = box;
        return;
    }
    into->xMin = std::min(into->xMin, box.xMin);
    into->yMin = std::min(into->yMin, box.yMin);
    into->xMax = std::max(into->xMax, box.xMax);
    into->yMax = std::max(into->yMax, box.yMax);
}

// The rect's four corners mapped, and the box around them.
Box mapped(const display::Matrix& m, double xMin, double yMin, double xMax, double yMax) {
    // All four corners are needed because a rotation or skew does not keep the rectangle
    // axis-aligned. Since four points are always added, the box is set before it is dereferenced.
    std::optional<Box> box;
    for (const render::Point corner : {render::Point{xMin, yMin}, render::Point{xMax, yMin}, render::Point{xMin, yMax},
                                       render::Point{xMax, yMax}}) {
        const render::Point p = m.apply(corner);
        add(box, Box{p.x, p.y, p.x, p.y});
    }
    return *box;
}

// Only shapes, static and edit texts, and morph shapes have a rectangle of their own. An id
// missing from the movie also gives none.
std::optional<format::Rect> ownRect(const display::DisplayObject& object) {
    const format::Movie& movie = object.context().movie;
    using display::CharacterKind;
    switch (object.kind()) {
    case CharacterKind::Shape:
        if (const auto* shape = movie.find<format::Shape>(object.character)) return shape->bounds;
        break;
    case CharacterKind::Text:
        if (const auto* text = movie.find<format::StaticText>(object.character)) return text->bounds;
        break;
    case CharacterKind::EditText:
        if (const auto* text = movie.find<format::EditText>(object.character)) return text->bounds;
        break;
    case CharacterKind::MorphShape:
        if (const auto* morph = movie.find<format::MorphShape>(object.character)) {
            // The ratio runs from 0 to 65535, giving t from 0 to 1. At ratio 32768, an xMin going
            // from 0 to 200 becomes 0 + 200*0.500008, which truncates to 100.
            const double t = object.ratio / 65535.0;
            const auto mix = [t](std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(a + (b - a) * t); };
            const format::Rect& s = morph->startBounds;
            const format::Rect& e = morph->endBounds;
            return format::Rect{mix(s.xMin, e.xMin), mix(s.xMax, e.xMax), mix(s.yMin, e.yMin), mix(s.yMax, e.yMax)};
        }
        break;
    default: break;
    }
    return std::nullopt;
}

}  // namespace

// toSpace maps the object's own coordinates. For each child it becomes toSpace * child->matrix, so
// the child's matrix is applied first. The recursion goes as deep as the display list nests.
std::optional<Box> boundsOf(const display::DisplayObject& object, const display::Matrix& toSpace) {
    std::optional<Box> box;
    if (const auto rect = ownRect(object))
        add(box, mapped(toSpace, rect->xMin, rect->yMin, rect->xMax, rect->yMax));
    const display::DisplayList* children = nullptr;
    if (object.kind() == display::CharacterKind::Sprite)
        children = &static_cast<const display::MovieClip&>(object).children();
    else if (object.kind() == display::CharacterKind::Button)
        children = &static_cast<const display::Button&>(object).shown();
    if (children)
        for (const auto& [depth, child] : *children)
            if (const auto inner = boundsOf(*child, toSpace * child->matrix)) add(box, *inner);
    return box;
}

}  // namespace player::script::runtime
