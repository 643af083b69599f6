#pragma once
#include <windows.h>

namespace winkit {

// The program's own module: where its resources and window classes live.
inline HINSTANCE HInstance() { return ::GetModuleHandleW(nullptr); }

}  // namespace winkit
