#pragma once
// The system's clipboard for the movie's input fields: Unicode text in and
// out, as UTF-8. The window owns what it copies.

#include <windows.h>

#include <string>
#include <string_view>

namespace player::app {

// False when the clipboard could not be opened or take the text.
bool copyToClipboard(HWND owner, std::string_view utf8);
// Empty when the clipboard holds no text or cannot be opened.
std::string clipboardText(HWND owner);

}  // namespace player::app
