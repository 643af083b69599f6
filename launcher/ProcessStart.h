#pragma once
#include <string>

// Starts executable (a full path) with its first window asked for at (1, 1),
// in a new console group at normal priority, and waits without a time limit
// until it ends. Returns false at once when the start fails.
bool RunAndWait(const std::string& executable);
