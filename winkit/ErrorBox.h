#pragma once
// The text and caption rules of the application's error box, kept apart
// from the window so they can be checked on their own.
#include <string>

namespace winkit {

// The message, with a full stop appended when its last character sorts
// after "." ("not found" gains one; "Done." and "(1)" do not).
std::string ErrorBoxText(const std::string& message);
std::wstring ErrorBoxText(const std::wstring& message);

// The application's title from the executable's full path: the part after
// the last backslash, cut at its first full stop, and lower case from the
// second character on ("C:\Games\JATEKOK.EXE" gives "Jatekok").
std::wstring ApplicationTitleFromPath(const std::wstring& path);

}  // namespace winkit
