/*
 * Frees the objects the roots do not reach, by mark and sweep. The caller's markRoots seeds the
 * Marker's work list. Each object popped from the list marks what it refers to. The sweep then
 * keeps only marked objects and clears their marks for the next collection.
 */
#include "player/script/Heap.h"

namespace player::script {

void Marker::mark(Object* object) {
    // The flag puts each object on the list only once, so cycles and shared references end the
    // walk.
    if (object && !object->marked) {
        object->marked = true;
        pending_.push_back(object);
    }
}

void Heap::collect(const std::function<void(Marker&)>& markRoots) {
    Marker marker;
    markRoots(marker);
    // An explicit work list, not recursion: a long prototype or list chain
    // must not exhaust the C++ stack.
    while (!marker.pending_.empty()) {
        Object* object = marker.pending_.back();
        marker.pending_.pop_back();
        marker.mark(object->prototype());
        object->properties().forEach([&](const Property& p) {
            marker.mark(p.value);
            marker.mark(p.getter);
            marker.mark(p.setter);
        });
        if (object->watchers)
            for (auto& w : *object->watchers) {
                marker.mark(w.callback);
                marker.mark(w.userData);
            }
        // Subclasses mark here whatever fields of their own hold objects.
        object->markReferences(marker);
    }
    // Compacts in place: a kept object moved over an unreached one destroys it, and resize frees
    // those left at the tail.
    std::size_t kept = 0;
    for (auto& object : objects_) {
        if (!object->marked) continue;
        object->marked = false;
        objects_[kept++] = std::move(object);
    }
    objects_.resize(kept);
}

}  // namespace player::script
