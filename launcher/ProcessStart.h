#pragma once
#include <string>

// Starts executable (a full path) with its first window asked for at (1, 1),
// at normal priority and with a console of its own should it be a console
// program (CREATE_NEW_CONSOLE: it never shares the launcher's), and waits
// without a time limit until it ends. Returns false at once when the start
// fails.
bool RunAndWait(const std::wstring& executable);
