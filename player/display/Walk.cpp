/*
 * Walks a display tree for two jobs. Drawer paints the tree through a Painter, opening and closing
 * masks, layers and clips in nested order. Finder answers hit questions at a single point: target
 * finds the object that takes the pointer, and drawn finds the topmost object whose drawing covers
 * the point. In both, a child with clipDepth above 0 masks the later children of its list up to
 * that depth, and is never drawn or hit as content itself.
 */
#include "player/display/Walk.h"

#include "player/Units.h"
#include "player/display/Button.h"
#include "player/display/Drawing.h"
#include "player/display/Geometry.h"
#include "player/display/MovieClip.h"
#include "player/display/Pointer.h"

#include <cmath>
#include <optional>
#include <vector>

namespace player::display {

namespace {

// Sprites give their children and buttons give the list for their current state; every other kind
// is a leaf.
const DisplayList* childrenOf(const DisplayObject& object) {
    switch (object.kind()) {
    case CharacterKind::Sprite: return &static_cast<const MovieClip&>(object).children();
    case CharacterKind::Button: return &static_cast<const Button&>(object).shown();
    default: return nullptr;
    }
}

// A clip a script has drawn in: its drawing is a leaf beneath its children.
bool hasDrawing(const DisplayObject& object) {
    if (object.kind() != CharacterKind::Sprite) return false;
    const Drawing* drawing = static_cast<const MovieClip&>(object).drawingIfAny();
    return drawing && !drawing->empty();
}

class Drawer {
public:
    // Filters keep their sizes in stage pixels: the scale the stage is drawn at
    // is the root's.
    Drawer(Painter& painter, const Matrix& stage)
        : painter_(painter), stage_(stage), filterScale_(units::pixelsToTwips(std::sqrt(std::abs(stage.a * stage.d - stage.b * stage.c)))) {}

    // Draws one object and its subtree in this order: script mask, layer, scroll clip, background,
    // content. The clip, the layer and the script mask then close in reverse order. As a mask, an
    // object skips visibility, layers, clips and backgrounds, and only adds its shape.
    void object(const DisplayObject& object, const Matrix& parentMatrix, const ColorTransform& parentColour,
                bool asMask) {
        if (!object.visible && !asMask) return;
        // A script's mask shows only through what it masks.
        if (object.isScriptMask() && !asMask) return;
        const DisplayObject* scriptMask = asMask ? nullptr : object.scriptMask();
        if (scriptMask) {
            painter_.beginMask();
            // The script mask is placed by its own parent's stage transform, not by the object it
            // masks, and it gets no colour change.
            const Matrix above = scriptMask->parent ? stage_ * toStage(*scriptMask->parent) : stage_;
            this->object(*scriptMask, above, ColorTransform{}, true);
            painter_.endMask();
        }
        Matrix matrix = parentMatrix * object.matrix;
        const ColorTransform colour = parentColour * object.colour;
        const auto mode = static_cast<format::BlendMode>(object.blendMode);
        // Normal and Layer look the same as drawing straight onto the picture
        // (a layer's alpha is taken per leaf here).
        const bool filtered = !asMask && !object.filters.empty();
        // A layer opens for filters or for any blend mode past Layer. Masks never get one.
        const bool layered = !asMask && (filtered || mode > format::BlendMode::Layer);
        if (layered) painter_.beginLayer();
        // A scroll rectangle shows that part of the object's space at its
        // origin; used as a mask, the object is only moved.
        const bool scrolled = object.scrollRect && !object.scrollRect->empty();
        const bool clipped = scrolled && !asMask;
        if (scrolled) {
            const render::Rect& r = *object.scrollRect;
            if (clipped) {
                painter_.beginMask();
                // The clip is the size of the scroll rectangle, placed at the object's origin in
                // the matrix before the offset below is applied.
                painter_.fillRect({0, 0, r.xMax - r.xMin, r.yMax - r.yMin}, matrix, colour, format::Rgba{});
                painter_.endMask();
            }
            // The offset moves the rectangle's corner to the origin: for a rectangle starting at
            // (100, 50), content point (100, 50) is drawn at the object's origin.
            matrix = matrix * Matrix{1, 0, 0, 1, -r.xMin, -r.yMin};
        }
        if (object.opaqueBackground && !asMask) {
            // The background fills the scroll rectangle, which after the offset covers the clip.
            // Without one, it fills the object's own bounds, if it has any.
            const auto box = scrolled ? std::optional(*object.scrollRect) : ownBounds(object);
            if (box) painter_.fillRect(*box, matrix, colour, *object.opaqueBackground);
        }
        if (const DisplayList* children = childrenOf(object)) {
            if (hasDrawing(object)) painter_.drawLeaf(object, matrix, colour);
            list(*children, matrix, colour, asMask);
        } else
            painter_.drawLeaf(object, matrix, colour);
        if (clipped) painter_.popMask();
        if (filtered)
            painter_.endFilteredLayer(object.filters, filterScale_, mode);
        else if (layered)
            painter_.endLayer(mode);
        if (scriptMask) painter_.popMask();
    }

private:
    struct ActiveMask {
        const DisplayObject* mask;
        Matrix matrix;
        ColorTransform colour;
    };

    // Children come in depth order. Open masks are kept in active and checked again before each
    // child; any still open at the end are popped.
    void list(const DisplayList& list, const Matrix& matrix, const ColorTransform& colour, bool asMask) {
        if (asMask) {
            // Everything inside a mask's own tree adds to its shape.
            for (const auto& [depth, child] : list)
                if (child->clipDepth == 0) object(*child, matrix, colour, true);
            return;
        }
        std::vector<ActiveMask> active;
        for (const auto& [depth, child] : list) {
            endMasksBefore(active, depth);
            // A mask child is drawn into the mask stack instead of the picture, and it covers
            // later children up to its clipDepth.
            if (child->clipDepth > 0) {
                active.push_back({child.get(), matrix, colour});
                pushMask(active.back());
            } else {
                object(*child, matrix, colour, false);
            }
        }
        for (std::size_t i = 0; i < active.size(); ++i) painter_.popMask();
    }

    void pushMask(const ActiveMask& mask) {
        painter_.beginMask();
        object(*mask.mask, mask.matrix, mask.colour, true);
        painter_.endMask();
    }

    // Masks whose range ends before this depth come off; those pushed after
    // one of them but still in range are put back, since masks pop in stack
    // order.
    void endMasksBefore(std::vector<ActiveMask>& active, int depth) {
        // first is the first active mask whose range ended before depth. Example: A(10), B(5) and
        // C(8) are active at depth 6. B has ended, so B and C are popped and C is pushed again,
        // leaving A and C.
        std::size_t first = 0;
        while (first < active.size() && active[first].mask->clipDepth >= depth) ++first;
        if (first == active.size()) return;
        for (std::size_t i = first; i < active.size(); ++i) painter_.popMask();
        std::vector<ActiveMask> keep;
        for (std::size_t i = first; i < active.size(); ++i)
            if (active[i].mask->clipDepth >= depth) keep.push_back(active[i]);
        active.resize(first);
        for (const ActiveMask& mask : keep) {
            active.push_back(mask);
            pushMask(mask);
        }
    }

    Painter& painter_;
    Matrix stage_;
    // The root's uniform scale, in twips: the square root of the stage matrix's determinant. Drawn
    // at twice the size, the determinant is 4 and the factor is 2.
    double filterScale_;
};

class Finder {
public:
    // Tests one point (x, y) with the given leaf test. outer_ is the matrix the root was placed
    // by, and it places hit areas taken from elsewhere in the tree.
    Finder(const LeafHitTest& test, const Matrix& outer, double x, double y)
        : test_(test), outer_(outer), x_(x), y_(y) {}

    // Invisible objects and masks never take the pointer. A button, or a sprite whose pointer role
    // makes it a target, is the answer if its hit area (or else its own content) covers the point.
    // Other kinds never are. Otherwise the sprite's children are searched from the highest depth
    // down, skipping children whose masks miss the point, and the first found wins.
    DisplayObject* target(const DisplayObject& object, const Matrix& parentMatrix) const {
        if (!object.visible || object.clipDepth > 0) return nullptr;
        const Matrix matrix = parentMatrix * object.matrix;
        if (object.kind() == CharacterKind::Button) {
            const auto& button = static_cast<const Button&>(object);
            const PointerRole role = pointerRoleOf(button);
            if (!role.target) return nullptr;
            const bool hit = role.hitArea ? coversAsHitArea(*role.hitArea) : covers(button.hitArea(), matrix);
            return hit ? const_cast<Button*>(&button) : nullptr;
        }
        if (object.kind() != CharacterKind::Sprite) return nullptr;
        if (const PointerRole role = pointerRoleOf(object); role.target) {
            // covers applies the sprite's own matrix, so it is given the parent's matrix.
            const bool hit = role.hitArea ? coversAsHitArea(*role.hitArea) : covers(object, parentMatrix);
            return hit ? const_cast<DisplayObject*>(&object) : nullptr;
        }
        const DisplayList& children = static_cast<const MovieClip&>(object).children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (unmasked(children, it->first, matrix))
                if (DisplayObject* found = target(*it->second, matrix)) return found;
        return nullptr;
    }

    // Finds the topmost visible leaf or drawing under the point, whatever the pointer roles.
    // excluded and its whole subtree are skipped. A clip's own drawing is tested after its
    // children, because it lies beneath them.
    const DisplayObject* drawn(const DisplayObject& object, const Matrix& parentMatrix,
                               const DisplayObject* excluded) const {
        if (&object == excluded || !object.visible || object.clipDepth > 0) return nullptr;
        const Matrix matrix = parentMatrix * object.matrix;
        const DisplayList* children = childrenOf(object);
        if (!children) return test_.contains(object, matrix, x_, y_) ? &object : nullptr;
        for (auto it = children->rbegin(); it != children->rend(); ++it)
            if (unmasked(*children, it->first, matrix))
                if (const DisplayObject* found = drawn(*it->second, matrix, excluded)) return found;
        return hasDrawing(object) && test_.contains(object, matrix, x_, y_) ? &object : nullptr;
    }

private:
    // Whether a list's content (masks respected) covers the point.
    bool covers(const DisplayList& list, const Matrix& matrix) const {
        for (const auto& [depth, child] : list)
            if (child->clipDepth == 0 && child->visible && unmasked(list, depth, matrix) && covers(*child, matrix))
                return true;
        return false;
    }

    bool covers(const DisplayObject& object, const Matrix& parentMatrix) const {
        const Matrix matrix = parentMatrix * object.matrix;
        if (const DisplayList* children = childrenOf(object)) {
            // A button is hit through its hit-state list, not through what it shows.
            if (object.kind() == CharacterKind::Button) children = &static_cast<const Button&>(object).hitArea();
            return (hasDrawing(object) && test_.contains(object, matrix, x_, y_)) || covers(*children, matrix);
        }
        return test_.contains(object, matrix, x_, y_);
    }

    // Whether every mask of the list over this depth covers the point.
    bool unmasked(const DisplayList& list, int depth, const Matrix& matrix) const {
        // The list is walked in depth order and stops at this depth, so only masks below it are
        // checked. A mask counts where its shape covers the point, whether it is visible or not.
        for (const auto& [maskDepth, mask] : list) {
            if (maskDepth >= depth) break;
            if (mask->clipDepth >= depth && !coversAsMask(*mask, matrix)) return false;
        }
        return true;
    }

    bool coversAsMask(const DisplayObject& mask, const Matrix& parentMatrix) const {
        const Matrix matrix = parentMatrix * mask.matrix;
        const DisplayList* children = childrenOf(mask);
        // A leaf, or a clip with a drawing, is tested itself. Its children add to the shape,
        // except nested masks.
        if (!children || hasDrawing(mask)) {
            if (test_.contains(mask, matrix, x_, y_)) return true;
            if (!children) return false;
        }
        for (const auto& [depth, child] : *children)
            if (child->clipDepth == 0 && coversAsMask(*child, matrix)) return true;
        return false;
    }

    // Another object's shape as a hit area: where it is on the stage, shown
    // or not.
    bool coversAsHitArea(const DisplayObject& area) const {
        // The area is placed by its parent's stage transform under outer_, so it is tested where
        // it stands on the stage, even when hidden.
        return covers(area, area.parent ? outer_ * toStage(*area.parent) : outer_);
    }

    const LeafHitTest& test_;
    Matrix outer_;
    double x_, y_;
};

}  // namespace

void drawTree(const DisplayObject& root, Painter& painter, const Matrix& matrix, const ColorTransform& colour) {
    // The given matrix serves both as the stage transform and as the root's parent matrix.
    Drawer(painter, matrix).object(root, matrix, colour, false);
}

DisplayObject* pointerTargetAt(const DisplayObject& root, const LeafHitTest& test, const Matrix& matrix, double x,
                               double y) {
    return Finder(test, matrix, x, y).target(root, matrix);
}

const DisplayObject* topmostDrawnAt(const DisplayObject& root, const LeafHitTest& test, const Matrix& matrix, double x,
                                    double y, const DisplayObject* excluded) {
    return Finder(test, matrix, x, y).drawn(root, matrix, excluded);
}

}  // namespace player::display
