#pragma once
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace rig {

// Throws with the text and the number of the calling thread's last error.
[[noreturn]] void ThrowLastError(const std::string& what);

}  // namespace rig
