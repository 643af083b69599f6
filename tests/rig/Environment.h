#pragma once
#include <string>
#include <string_view>

namespace rig {

// A variable the rig passes to every test; throws when it is missing, which
// means the test was not started through ctest.
std::wstring RigVariable(const wchar_t* name);

// The build tree with the programs under test (JATEKOK_BUILD), e.g.
// BuildPath(L"Jatekok.exe") or BuildPath(L"player\\Player-padded.exe").
std::wstring BuildPath(std::wstring_view relative);
// Where screenshots go for a person to look at (build/win64/rig/screens).
std::wstring ScreensDir();
// True when the test runs as the unprivileged user (AS_UNPRIVILEGED).
bool RunsUnprivileged();
// The Unix path Wine maps a Windows path to.
std::string UnixPath(const std::wstring& windowsPath);

}  // namespace rig
