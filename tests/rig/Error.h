#pragma once
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace rig {

// Throws with the text and the number of the calling thread's last error.
[[noreturn]] void ThrowLastError(const std::string& what);

// Narrow UTF-8 text of a wide string, for messages and the agent.
std::string Utf8(std::wstring_view text);

}  // namespace rig
