#pragma once
#include <windows.h>
#include <string>

namespace winkit {

// The system's text for an error code, in the system's default language,
// without the trailing line break, blanks and full stops the system adds
// (the error box adds its own full stop).
std::string SysErrorMessage(DWORD code);

// A file name made absolute against the current directory.
std::string ExpandFileName(const std::string& name);
// The same through the wide API, for names outside the 8-bit code page.
std::wstring ExpandFileName(const std::wstring& name);

// The same trimming SysErrorMessage applies, for testing and reuse.
std::string TrimTrailingBlanksAndStops(std::string text);

}  // namespace winkit
