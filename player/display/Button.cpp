/*
 * Builds and swaps a button's displayed children as its mouse state changes. faceOf maps each
 * state to a face, and show removes instances of records not in that face and creates the ones
 * that are, all through instantiateRecord. The hit area is built separately, once, and scripts
 * hear of each removal, placement and transition.
 */
#include "player/display/Button.h"

#include "player/display/MovieClip.h"

namespace player::display {

ButtonFace faceOf(MouseState state) {
    switch (state) {
    case MouseState::OverUp: return ButtonFace::Over;
    case MouseState::OverDown: return ButtonFace::Down;
    // Pressed and dragged off, the button no longer looks pressed.
    case MouseState::OutDown:
    case MouseState::Idle: break;
    }
    return ButtonFace::Up;
}

namespace {

bool inFace(const format::ButtonRecord& record, ButtonFace face) {
    switch (face) {
    case ButtonFace::Up: return record.up;
    case ButtonFace::Over: return record.over;
    case ButtonFace::Down: return record.down;
    }
    return false;
}

// The instance of a button record, placed as the record says.
std::unique_ptr<DisplayObject> instantiateRecord(Context& context, const format::Button& button, int index,
                                                 MovieClip* parent) {
    const format::ButtonRecord& record = button.records[index];
    auto object = instantiate(context, record.characterId, record.depth, parent);
    if (!object) return nullptr;
    object->matrix = toMatrix(record.matrix);
    // DefineButtonCxform colours a version 1 button's records as a whole.
    object->colour = toColorTransform(button.colorTransform.value_or(record.colorTransform));
    if (record.blendMode) object->blendMode = static_cast<std::uint8_t>(*record.blendMode);
    object->filters = toFilters(record.filters);
    // The record's index is kept in origin so that show can later tell whether the instance at a
    // depth came from this record.
    object->origin = Origin{0, index};
    if (object->kind() == CharacterKind::Sprite) static_cast<MovieClip&>(*object).enterFirstFrame();
    return object;
}

}  // namespace

Button::Button(Context& context, const format::Button& definition, std::uint16_t character, int depth,
               MovieClip* parent)
    : DisplayObject(context, CharacterKind::Button, character, depth), definition_(definition) {
    this->parent = parent;
    show(ButtonFace::Up);
}

void Button::setMouseState(MouseState state) {
    if (state == mouseState_) return;
    // The condition depends on both the old and new states, so it is read before mouseState_
    // changes. The face is rebuilt before scripts hear of the transition.
    const std::uint16_t condition = conditionOf(mouseState_, state);
    const ButtonFace before = faceOf(mouseState_);
    mouseState_ = state;
    if (faceOf(state) != before) show(faceOf(state));
    if (condition) context().scripts.buttonTransition(*this, condition);
}

void Button::show(ButtonFace face) {
    const auto& records = definition_.records;
    // A record in both faces keeps its instance (a sprite in it plays on).
    for (int index = 0; index < static_cast<int>(records.size()); ++index) {
        DisplayObject* live = shown_.at(records[index].depth);
        // Only an instance made from this very record is removed; a depth filled by another record
        // is left to that record's own check.
        if (live && live->origin.tag == index && !inFace(records[index], face)) {
            context().scripts.removing(*live);
            shown_.take(records[index].depth);
        }
    }
    // This pass runs after every removal, so a depth the old face freed can take the new face's
    // record. An occupied depth is skipped, so shared instances stay and the first record at a
    // depth wins.
    for (int index = 0; index < static_cast<int>(records.size()); ++index) {
        if (!inFace(records[index], face) || shown_.at(records[index].depth)) continue;
        auto object = instantiateRecord(context(), definition_, index, parent);
        if (!object) continue;
        DisplayObject& placed = *object;
        shown_.put(std::move(object));
        context().scripts.placed(placed);
    }
}

const DisplayList& Button::hitArea() const {
    if (!hitArea_) {
        hitArea_.emplace();
        const auto& records = definition_.records;
        // The hit area is built on the first call and kept. Unlike show, it tells scripts of
        // nothing, and the first hit-test record at a depth wins.
        for (int index = 0; index < static_cast<int>(records.size()); ++index) {
            if (!records[index].hitTest || hitArea_->at(records[index].depth)) continue;
            if (auto object = instantiateRecord(context(), definition_, index, parent))
                hitArea_->put(std::move(object));
        }
    }
    return *hitArea_;
}

}  // namespace player::display
