#pragma once
// The arrow keys' walk through a form's buttons.
#include <cstddef>
#include <vector>

namespace winkit {

// enabled[i] tells whether the button at tab position i can take the focus.
// Returns the position after (or before) current, wrapping round at both
// ends and passing over disabled buttons; current itself when no other is
// enabled.
std::size_t NextInTabOrder(const std::vector<bool>& enabled, std::size_t current, bool forward);

}  // namespace winkit
