#pragma once

namespace winkit {

// Where a window of the given size starts so that it is centred on a screen
// of the given size; never off the screen's top or left edge.
constexpr int CenteredOrigin(int screenSize, int windowSize) {
    const int origin = (screenSize - windowSize) / 2;
    return origin < 0 ? 0 : origin;
}

}  // namespace winkit
