#pragma once
// A clip's filters as the renderer draws them and as scripts see them.

#include "player/render/Filter.h"
#include "player/script/Machine.h"
#include "player/script/builtins/Filters.h"

#include <optional>
#include <vector>

namespace player::script::stage {

FilterObject* scriptFilter(Machine& m, const render::Filter& filter);
// nullopt for a filter the renderer has no kind for (displacement maps).
std::optional<render::Filter> renderFilter(Machine& m, const FilterObject& filter);
// The elements of an array (or any object with a length).
std::vector<Value> items(Machine& m, const Value& list);

}  // namespace player::script::stage
