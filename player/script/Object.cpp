/*
 * Keeps an object's own properties in a vector in creation order, found by scanning keys while
 * there are at most kScanned entries and through index_ once there are more. Removal only marks an
 * entry dead, so the positions held by index_ stay valid. compact drops the dead entries once
 * there are more than 16 of them and they outnumber the live ones, then rebuilds or clears the
 * index to match the new positions.
 */
#include "player/script/Object.h"

namespace player::script {

namespace {
// Names are short: compared in place, quicker than a call to memcmp.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

PropertyMap::Entry* PropertyMap::findEntry(std::string_view key) {
    // At or below kScanned index_ is empty, so the scan must skip dead entries itself; the index
    // holds live entries only.
    if (entries_.size() <= kScanned) {
        for (Entry& entry : entries_)
            if (entry.alive && sameKey(entry.key, key)) return &entry;
        return nullptr;
    }
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

Property* PropertyMap::find(std::string_view key) {
    Entry* entry = findEntry(key);
    return entry ? &entry->property : nullptr;
}

const Property* PropertyMap::find(std::string_view key) const {
    // Casts away const only to share findEntry, which changes nothing.
    const Entry* entry = const_cast<PropertyMap*>(this)->findEntry(key);
    return entry ? &entry->property : nullptr;
}

Property& PropertyMap::add(std::string_view key, std::string_view name) {
    if (Property* existing = find(key)) return *existing;
    Entry& entry = entries_.emplace_back();
    entry.key = key;
    entry.property.name = name;
    ++live_;
    // The first entry past kScanned builds the whole index, since no earlier entry was indexed;
    // each later entry adds only itself.
    if (entries_.size() == kScanned + 1)
        buildIndex();
    else if (entries_.size() > kScanned)
        index_.emplace(entry.key, entries_.size() - 1);
    return entry.property;
}

bool PropertyMap::remove(std::string_view key) {
    Entry* found = findEntry(key);
    if (!found) return false;
    Entry& entry = *found;
    // Past kScanned, findEntry found the entry through index_, so find(key) here gives a valid
    // iterator.
    if (entries_.size() > kScanned) index_.erase(index_.find(key));
    // The entry stays in place so that the positions of the others in index_ hold; clearing its
    // property and key frees their storage now.
    entry.alive = false;
    entry.property = Property{};
    entry.key.clear();
    // With 30 entries the 17th removal compacts (34 > 30); with 40 entries it does not.
    --live_;
    // Objects used as maps (add, delete, add...) would otherwise grow without end.
    if (++dead_ > 16 && dead_ * 2 > entries_.size()) compact();
    return true;
}

void PropertyMap::buildIndex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive) index_.emplace(entries_[i].key, i);
}

void PropertyMap::compact() {
    std::vector<Entry> kept;
    kept.reserve(live_);
    for (auto& entry : entries_)
        if (entry.alive) kept.push_back(std::move(entry));
    entries_ = std::move(kept);
    dead_ = 0;
    // compact moves entries to new positions, so the index is rebuilt from them; at or below
    // kScanned it is cleared, because findEntry scans instead.
    if (entries_.size() > kScanned)
        buildIndex();
    else
        index_.clear();
}

}  // namespace player::script
