/*
 * Starts an executable given by full path with its first window placed at (1, 1) and blocks until
 * that process ends; it returns false only when CreateProcessW fails.
 */
#include "launcher/ProcessStart.h"

#include <windows.h>

#include "winkit/Handles.h"

#if !defined(_WIN64)
static_assert(sizeof(STARTUPINFOW) == 68, "the start-up record of 32-bit Windows");
#endif

bool RunAndWait(const std::wstring& executable) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USEPOSITION;
    startup.dwX = 1;
    startup.dwY = 1;

    // The path is quoted so a path with spaces stays one argument, and it is a mutable copy
    // because CreateProcessW may write into its command-line buffer.
    std::wstring commandLine = L"\"" + executable + L"\"";
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started)) {
        return false;
    }
    winkit::KernelHandle process(started.hProcess);
    winkit::KernelHandle thread(started.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    return true;
}
