/*
 * Walks round from current to the first enabled position, or gives current back.
 */
#include "winkit/FocusOrder.h"

namespace winkit {

std::size_t NextInTabOrder(const std::vector<bool>& enabled, std::size_t current, bool forward) {
    const std::size_t count = enabled.size();
    std::size_t position = current;
    for (std::size_t step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the unsigned value from wrapping: with count 4, 0
        // steps back to 3.
        position = forward ? (position + 1) % count : (position + count - 1) % count;
        if (enabled[position]) return position;
    }
    return current;
}

}  // namespace winkit
