#include "player/script/Object.h"

#include <algorithm>

namespace player::script {

Property* PropertyMap::find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].property;
}

const Property* PropertyMap::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].property;
}

Property& PropertyMap::add(std::string_view key, std::string_view name) {
    if (auto it = index_.find(key); it != index_.end()) return entries_[it->second].property;
    index_.emplace(std::string(key), entries_.size());
    Entry& entry = entries_.emplace_back();
    entry.property.name = name;
    return entry.property;
}

bool PropertyMap::remove(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    Entry& entry = entries_[it->second];
    entry.alive = false;
    entry.property = Property{};
    index_.erase(it);
    // Objects used as maps (add, delete, add...) would otherwise grow without end.
    if (++dead_ > 16 && dead_ * 2 > entries_.size()) compact();
    return true;
}

void PropertyMap::compact() {
    std::vector<Entry> kept;
    kept.reserve(index_.size());
    for (auto& entry : entries_)
        if (entry.alive) kept.push_back(std::move(entry));
    entries_ = std::move(kept);
    // Keys are not stored in the entries: rebuild the index from the old one's order.
    std::vector<std::pair<std::size_t, std::string>> order;
    order.reserve(index_.size());
    for (auto& [key, at] : index_) order.emplace_back(at, key);
    std::sort(order.begin(), order.end());
    index_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) index_.emplace(std::move(order[i].second), i);
    dead_ = 0;
}

}  // namespace player::script
