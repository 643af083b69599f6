#pragma once
// Counts the bytes every C++ allocation of the program holds, the launcher's
// own included: a copy of a resource made with new, a vector or a string
// shows here even when it is gone again before anyone looks.
#include <cstddef>

namespace bench {

// The most bytes held at once since the previous call (or the start).
std::size_t TakeHeapPeak();

}  // namespace bench
