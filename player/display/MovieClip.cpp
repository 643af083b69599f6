/*
 * Runs a sprite's timeline and keeps its children in step with it. applyFrames works out what each
 * depth should hold at the target frame, starting from the current timeline children when going
 * forward or from nothing when rewinding, and replays tags with applyFrame. It then matches the
 * live children to that state: it removes instances whose placing tag no longer matches, updates
 * those that stay, and makes new ones with instantiate. Stepping, gotos and frame steps all go
 * through applyFrames, and removals go through removeAt, which lets scripts keep an unloading
 * instance below depth 0. stepTree drives a whole tree for one tick, each parent before its
 * children.
 */
#include "player/display/MovieClip.h"

#include "player/display/Button.h"
#include "player/display/Drawing.h"
#include "player/display/TextField.h"

#include <algorithm>
#include <map>
#include <vector>

namespace player::display {

namespace {

// A depth as the timeline's tags alone make it in some frame: which tag
// placed what, and the fields the tags set since.
struct Slot {
    Origin origin;
    const format::PlaceObject* placement = nullptr;
    std::uint16_t character = 0;
    // Only what the replayed tags set; a slot carried over from the live children starts empty, so
    // only later changes apply.
    format::PlaceObject fields;
};
using State = std::map<int, Slot>;

// A move never renames: the name is the placing tag's.
void accumulate(format::PlaceObject& into, const format::PlaceObject& from) {
    // A field set in the later tag replaces the earlier one, and an unset field keeps the earlier
    // value.
    if (from.matrix) into.matrix = from.matrix;
    if (from.colorTransform) into.colorTransform = from.colorTransform;
    if (from.ratio) into.ratio = from.ratio;
    if (from.name && !from.move) into.name = from.name;
    if (from.clipDepth) into.clipDepth = from.clipDepth;
    if (from.blendMode) into.blendMode = from.blendMode;
    if (from.cacheAsBitmap) into.cacheAsBitmap = from.cacheAsBitmap;
    if (from.filters) into.filters = from.filters;
    if (from.visible) into.visible = from.visible;
    if (from.opaqueBackground) into.opaqueBackground = from.opaqueBackground;
}

// Tags are applied in order, each placement getting Origin{frame, tag index}; a move onto an empty
// depth is ignored.
void applyFrame(State& state, const format::Frame& frame, int frameIndex) {
    for (int i = 0; i < static_cast<int>(frame.tags.size()); ++i) {
        if (const auto* remove = std::get_if<format::RemoveObject>(&frame.tags[i])) {
            state.erase(remove->depth);
            continue;
        }
        const auto* place = std::get_if<format::PlaceObject>(&frame.tags[i]);
        if (!place) continue;
        const auto found = state.find(place->depth);
        if (!place->move) {
            // A place onto an occupied depth leaves the occupant alone.
            if (found != state.end() || !place->characterId) continue;
            Slot slot{Origin{frameIndex, i}, place, *place->characterId, {}};
            accumulate(slot.fields, *place);
            state[place->depth] = std::move(slot);
        } else if (found != state.end()) {
            if (place->characterId) found->second.character = *place->characterId;
            accumulate(found->second.fields, *place);
        }
    }
}

void applyFields(DisplayObject& object, const format::PlaceObject& fields) {
    // Only fields present are applied, and a script-transformed instance keeps its matrix.
    if (fields.matrix && !object.scriptTransformed) object.matrix = toMatrix(*fields.matrix);
    if (fields.colorTransform) object.colour = toColorTransform(*fields.colorTransform);
    if (fields.ratio) object.ratio = *fields.ratio;
    if (fields.name) object.name = *fields.name;
    if (fields.clipDepth) object.clipDepth = *fields.clipDepth;
    if (fields.blendMode) object.blendMode = static_cast<std::uint8_t>(*fields.blendMode);
    if (fields.cacheAsBitmap) object.cacheAsBitmap = *fields.cacheAsBitmap;
    if (fields.filters) object.filters = toFilters(*fields.filters);
    if (fields.visible) object.visible = *fields.visible;
    if (fields.opaqueBackground) object.opaqueBackground = fields.opaqueBackground;
}

bool isLeaf(CharacterKind kind) { return kind != CharacterKind::Sprite && kind != CharacterKind::Button; }

// A rewind keeps a sprite the timeline placed at a depth where the target
// frame places a sprite with the same ratio, whichever tag placed either:
// the ratio tells a timeline's sprite instances apart, not the tag.
bool keptByRatio(const Context& context, const DisplayObject& live, const Slot& slot) {
    // A slot with no ratio counts as ratio 0.
    return live.kind() == CharacterKind::Sprite && live.origin.fromTimeline() &&
           placeableKind(context.movie, slot.character) == CharacterKind::Sprite &&
           live.ratio == slot.fields.ratio.value_or(0);
}

// What a placed instance keeps when the timeline replaces its character.
void carryOver(DisplayObject& to, const DisplayObject& from) {
    // Everything here is copied; the character, kind, drawing, madeByScript, serial and bornTick
    // are the new instance's own.
    to.matrix = from.matrix;
    to.colour = from.colour;
    to.ratio = from.ratio;
    to.name = from.name;
    to.clipDepth = from.clipDepth;
    to.blendMode = from.blendMode;
    to.cacheAsBitmap = from.cacheAsBitmap;
    to.filters = from.filters;
    to.opaqueBackground = from.opaqueBackground;
    to.scrollRect = from.scrollRect;
    to.visible = from.visible;
    to.origin = from.origin;
    to.placement = from.placement;
    to.scriptTransformed = from.scriptTransformed;
}

}  // namespace

MovieClip::MovieClip(Context& context, const format::Timeline& timeline, std::uint16_t character, int depth)
    : DisplayObject(context, CharacterKind::Sprite, character, depth), timeline_(timeline) {}

MovieClip::~MovieClip() = default;

Drawing& MovieClip::drawing() {
    // Made on first use, so a clip that never draws has no drawing.
    if (!drawing_) drawing_ = std::make_unique<Drawing>();
    return *drawing_;
}

void MovieClip::copyDrawing(const MovieClip& from) {
    // A deep copy; a source with no drawing leaves this clip with none.
    drawing_ = from.drawing_ ? std::make_unique<Drawing>(*from.drawing_) : nullptr;
}

std::unique_ptr<DisplayObject> instantiate(Context& context, std::uint16_t id, int depth, MovieClip* parent) {
    // An id that is not a placeable character gives nullptr; for one that is, its record is
    // expected to exist.
    const auto kind = placeableKind(context.movie, id);
    if (!kind) return nullptr;
    std::unique_ptr<DisplayObject> object;
    switch (*kind) {
    case CharacterKind::Sprite:
        object = std::make_unique<MovieClip>(context, context.movie.find<format::Sprite>(id)->timeline, id, depth);
        break;
    case CharacterKind::Button:
        object = std::make_unique<Button>(context, *context.movie.find<format::Button>(id), id, depth, parent);
        break;
    case CharacterKind::EditText:
        object = std::make_unique<TextField>(context, *context.movie.find<format::EditText>(id), id, depth);
        break;
    default: object = std::make_unique<DisplayObject>(context, *kind, id, depth); break;
    }
    object->parent = parent;
    return object;
}

void MovieClip::enterFirstFrame() {
    // Only a clip that has not entered any frame yet (current frame 0) applies frame 1.
    if (currentFrame_ == 0 && frameCount() > 0) applyFrames(1);
}

void MovieClip::step() {
    // A stopped or single-frame clip does not move.
    if (!playing_ || frameCount() <= 1) return;
    if (currentFrame_ >= frameCount() && !timeline_.loops) return;
    // At the last frame a looping clip goes to frame 1, which is a rewind; e.g. frame 5 of 5 is
    // rebuilt from nothing to frame 1.
    applyFrames(currentFrame_ >= frameCount() ? 1 : currentFrame_ + 1);
}

void MovieClip::gotoFrame(int frame) {
    if (frameCount() == 0) return;
    // Out-of-range frames are pulled in: 0 goes to 1, and 99 on a 10-frame clip goes to 10. The
    // current frame is not re-entered.
    frame = std::clamp(frame, 1, frameCount());
    if (frame != currentFrame_) applyFrames(frame);
}

bool MovieClip::gotoLabel(std::string_view label) {
    const int frame = frameOfLabel(timeline_, label);
    // frameOfLabel gives 0 for an unknown label.
    if (frame == 0) return false;
    gotoFrame(frame);
    return true;
}

void MovieClip::nextFrame() {
    // At either end the clamp keeps the same frame, so the clip only stops.
    stop();
    gotoFrame(currentFrame_ + 1);
}

void MovieClip::prevFrame() {
    stop();
    gotoFrame(currentFrame_ - 1);
}

DisplayObject* MovieClip::childByName(std::string_view name) const {
    return children_.findByName(name, context().namesCaseSensitive());
}

void MovieClip::removeAt(int depth, bool byTimeline) {
    DisplayObject* object = children_.at(depth);
    if (!object) return;
    // An instance with unload work to do moves to -depth-1 (5 goes to -6, 0 goes to -1), loses its
    // timeline origin and waits there. Negative depths skip this test, so an instance already
    // waiting is simply removed.
    if (depth >= 0 && context().scripts.unloading(*object, byTimeline)) {
        const int below = -depth - 1;
        // Whatever already waits at the target depth is removed first to make room.
        removeAt(below);
        auto moved = children_.take(depth);
        moved->depth = below;
        moved->origin = Origin{};
        children_.put(std::move(moved));
        return;
    }
    context().scripts.removing(*object);
    // The returned pointer is dropped, which destroys the instance.
    children_.take(depth);
}

DisplayObject& MovieClip::placeByScript(std::unique_ptr<DisplayObject> object) {
    // The occupant is removed first, and may move below 0 to unload.
    removeAt(object->depth);
    object->parent = this;
    object->origin = Origin{};
    object->madeByScript = true;
    DisplayObject& placed = *object;
    children_.put(std::move(object));
    // A new sprite shows frame 1 before scripts are told it was placed.
    if (placed.kind() == CharacterKind::Sprite) static_cast<MovieClip&>(placed).enterFirstFrame();
    context().scripts.placed(placed);
    return placed;
}

void MovieClip::swapDepths(int a, int b) {
    if (a == b) return;
    auto first = children_.take(a);
    auto second = children_.take(b);
    // Either depth may be empty, in which case the other object just moves. A moved object loses
    // its timeline origin, so the timeline no longer updates it.
    if (first) {
        first->depth = b;
        first->origin = Origin{};
        children_.put(std::move(first));
    }
    if (second) {
        second->depth = a;
        second->origin = Origin{};
        children_.put(std::move(second));
    }
}

void MovieClip::setMouseState(MouseState state) {
    if (state == mouseState_) return;
    const std::uint16_t condition = conditionOf(mouseState_, state);
    mouseState_ = state;
    // The state changes either way; scripts hear only of changes that are steps of the state
    // machine.
    if (condition) context().scripts.clipTransition(*this, condition);
}

void MovieClip::applyFrames(int target) {
    State state;
    int from = 0;
    // Example: from frame 3 to 5, only frames[3] and frames[4] are replayed; to go back to 2,
    // frames[0] and [1] are replayed from an empty state.
    if (target > currentFrame_) {
        // Forward: only the frames in between change what is there now.
        for (const auto& [depth, child] : children_)
            if (child->origin.fromTimeline())
                state[depth] = Slot{child->origin, child->placement, child->character, {}};
        from = currentFrame_;
    }
    for (int index = from; index < target; ++index) applyFrame(state, timeline_.frames[index], index);
    currentFrame_ = target;

    // A rebuild also covers going forward from frame 0.
    const bool rebuild = from == 0;
    std::vector<int> gone;
    for (const auto& [depth, child] : children_) {
        // A rewind clears the timeline's depths of the instances scripts
        // made there too; the timeline's own that a script moved stay, and
        // so does what lives at the scripts' depths.
        const bool cleared = rebuild && child->madeByScript && depth >= 0 && depth < kScriptDepthBase;
        if (!child->origin.fromTimeline() && !cleared) continue;
        const auto slot = state.find(depth);
        if (slot == state.end()) {
            gone.push_back(depth);
        } else if (slot->second.origin != child->origin) {
            if (rebuild && keptByRatio(context(), *child, slot->second)) {
                child->origin = slot->second.origin;
                // The kept sprite adopts the slot's origin, and keeps its current name because the
                // slot's name is dropped.
                slot->second.fields.name.reset();
            } else {
                gone.push_back(depth);
            }
        }
    }
    // Removed after the loop, because removeAt changes children_ while it is being walked.
    for (int depth : gone) removeAt(depth, /*byTimeline=*/true);

    Context& context = this->context();
    for (const auto& [depth, slot] : state) {
        DisplayObject* live = children_.at(depth);
        // This also skips an instance moved there by swapDepths, and skips what scripts placed
        // there.
        if (live && !live->origin.fromTimeline()) continue;  // a script's instance keeps its depth
        // A sprite stays itself when a move gives its depth another character.
        if (live && (live->character == slot.character || live->kind() == CharacterKind::Sprite)) {
            applyFields(*live, slot.fields);
            continue;
        }
        const auto kind = placeableKind(context.movie, slot.character);
        if (!kind) continue;
        if (live && isLeaf(live->kind()) && live->kind() == *kind) {
            // A shape replaced by a shape stays the same instance.
            live->character = slot.character;
            if (*kind == CharacterKind::EditText)
                static_cast<TextField&>(*live).define(*context.movie.find<format::EditText>(slot.character));
            // The same instance takes the new character's record and fields.
            applyFields(*live, slot.fields);
            continue;
        }
        // The kind was checked above, so instantiate gives a non-null instance.
        auto made = instantiate(context, slot.character, depth, this);
        if (live) {
            // Only an instance with the slot's origin reaches here, so the copied origin matches.
            // removeAt clears the depth before the new instance is put there.
            carryOver(*made, *live);
            removeAt(depth);
        } else {
            made->origin = slot.origin;
            made->placement = slot.placement;
        }
        applyFields(*made, slot.fields);
        DisplayObject& placed = *made;
        children_.put(std::move(made));
        // As with scripts, a new sprite shows frame 1 before scripts are told it was placed.
        if (placed.kind() == CharacterKind::Sprite) static_cast<MovieClip&>(placed).enterFirstFrame();
        context.scripts.placed(placed);
    }
    // Scripts hear of the frame only after all children match it.
    context.scripts.frameEntered(*this, target);
}

void stepTree(MovieClip& clip) {
    Context& context = clip.context();
    // The clip's enterFrame hook runs before its own step.
    context.scripts.enterFrame(clip);
    clip.step();
    // Collected first: a child's step changes only its own list.
    std::vector<MovieClip*> clips;
    const auto collect = [&](DisplayObject& child) {
        // Below depth 0 waits an instance that has left, for its unload code.
        if (child.bornTick != context.tick && child.depth >= 0 && child.kind() == CharacterKind::Sprite)
            clips.push_back(static_cast<MovieClip*>(&child));
    };
    for (const auto& [depth, child] : clip.children()) {
        collect(*child);
        // A button's shown sprites step too, unless the button itself was made this tick.
        if (child->kind() == CharacterKind::Button && child->bornTick != context.tick)
            for (const auto& [stateDepth, inner] : static_cast<Button&>(*child).shown()) collect(*inner);
    }
    // Depth-first in ascending depth order, with each child's whole subtree stepped before the
    // next child.
    for (MovieClip* child : clips) stepTree(*child);
}

}  // namespace player::display
