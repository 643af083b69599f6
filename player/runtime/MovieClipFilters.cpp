// A clip's filters property: flash.filters objects made from the filters the
// clip is drawn through, and the filters a script gives it, kept as copies
// (handed out again as copies) and drawn.

#include "player/script/builtins/Filters.h"
#include "player/runtime/DisplayClip.h"
#include "player/runtime/FilterConversion.h"
#include "player/runtime/Natives.h"
#include "player/runtime/MovieClipParts.h"

namespace player::script::stage {

namespace {

// Only entries that are filter objects survive, each cloned into a new array; others are dropped,
// and a non-list gives an empty array.
Value copies(Machine& m, const Value& list) {
    std::vector<Value> out;
    for (const Value& item : items(m, list))
        if (const FilterObject* filter = asFilter(item))
            out.emplace_back(static_cast<Object*>(cloneFilter(m, *filter)));
    return Value(m.newArray(std::move(out)));
}

Value getFilters(Machine& m, const Value& self, Arguments) {
    auto* clip = dynamic_cast<runtime::DisplayClip*>(self.asObject());
    display::DisplayObject* object = displayOf(self);
    if (!clip || !object) return {};
    // Once a script has set filters, reads give fresh clones of those, so changing a returned
    // filter alters nothing until filters is set again; otherwise script objects are built from
    // the render filters.
    if (clip->scriptFilters) return copies(m, Value(clip->scriptFilters));
    std::vector<Value> out;
    for (const render::Filter& f : object->filters) out.emplace_back(static_cast<Object*>(scriptFilter(m, f)));
    return Value(m.newArray(std::move(out)));
}

Value setFilters(Machine& m, const Value& self, Arguments args) {
    auto* clip = dynamic_cast<runtime::DisplayClip*>(self.asObject());
    display::DisplayObject* object = displayOf(self);
    if (!clip || !object) return {};
    // The given list is cloned first, so later changes to the script's own filter objects do not
    // reach the clip.
    const Value kept = copies(m, argument(args, 0));
    clip->scriptFilters = kept.asObject();
    // The drawn filters are rebuilt from scratch; one that renderFilter cannot convert is left out
    // of drawing but stays in scriptFilters.
    object->filters.clear();
    for (const Value& item : items(m, kept))
        if (auto f = renderFilter(m, *asFilter(item))) object->filters.push_back(std::move(*f));
    return {};
}

}  // namespace

void installMovieClipFilters(Machine& m) {
    Object* prototype = m.builtins().movieClipPrototype;
    // Only movies of version 8 and later get the filters property.
    if (!prototype || m.version() < 8) return;
    defineAccessor(m, prototype, "filters", getFilters, setFilters);
}

}  // namespace player::script::stage
