#pragma once
// Where objects live: made here, freed by a mark-and-sweep collection. The
// runtime collects between frames only (no script is running then), giving
// its roots: the global object, the clips' objects, timers, listeners.

#include "player/script/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace player::script {

class Marker {
public:
    void mark(Object* object);
    void mark(const Value& value) {
        if (value.isObject()) mark(value.object());
    }

private:
    friend class Heap;
    std::vector<Object*> pending_;
};

class Heap {
public:
    template <class T, class... Args>
    T* make(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        objects_.push_back(std::move(object));
        return raw;
    }

    // Frees every object the roots do not reach.
    void collect(const std::function<void(Marker&)>& markRoots);
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace player::script
