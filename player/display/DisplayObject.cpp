/*
 * Implements instance bookkeeping and the depth-keyed display list. Script masks are a two-way
 * link: scriptMask_ points at the mask, and the mask lists the object in maskedByThis_, so either
 * side can be destroyed first.
 */
#include "player/display/DisplayObject.h"

#include <algorithm>

namespace player::display {

DisplayObject::DisplayObject(Context& context, CharacterKind kind, std::uint16_t character, int depth)
    : character(character), depth(depth), bornTick(context.tick), serial(++context.made), context_(context), kind_(kind) {}

DisplayObject::~DisplayObject() {
    // Both directions are cut so that no surviving object keeps a pointer to this one.
    setScriptMask(nullptr);
    for (DisplayObject* masked : maskedByThis_) masked->scriptMask_ = nullptr;
}

void DisplayObject::setScriptMask(DisplayObject* mask) {
    if (mask == this) mask = nullptr;
    if (scriptMask_) std::erase(scriptMask_->maskedByThis_, this);
    scriptMask_ = mask;
    if (mask) mask->maskedByThis_.push_back(this);
}

DisplayObject* DisplayList::at(int depth) const {
    const auto found = objects_.find(depth);
    return found == objects_.end() ? nullptr : found->second.get();
}

std::unique_ptr<DisplayObject> DisplayList::put(std::unique_ptr<DisplayObject> object) {
    // operator[] makes the slot if the depth is new. The swap hands back whatever held the depth
    // before, or nullptr.
    auto& slot = objects_[object->depth];
    std::swap(slot, object);
    return object;
}

std::unique_ptr<DisplayObject> DisplayList::take(int depth) {
    const auto found = objects_.find(depth);
    if (found == objects_.end()) return nullptr;
    auto object = std::move(found->second);
    objects_.erase(found);
    return object;
}

DisplayObject* DisplayList::findByName(std::string_view name, bool caseSensitive) const {
    for (const auto& [depth, object] : objects_)
        if (sameName(object->name, name, caseSensitive)) return object.get();
    return nullptr;
}

}  // namespace player::display
