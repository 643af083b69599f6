#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rig/Handle.h"

namespace rig {

struct ProcessOptions {
    std::wstring program{};                                            // full path of the .exe
    std::vector<std::wstring> arguments{};                             // quoted as the C runtime expects
    std::wstring currentDirectory{};                                   // empty: the test's own
    std::optional<WORD> showCommand{};                                 // the child's nCmdShow (SW_SHOWMAXIMIZED ...)
    std::vector<std::pair<std::wstring, std::wstring>> environment{};  // added or replaced
    DWORD creationFlags = 0;
};

// A started program and everything it starts in turn: a test that ends, by
// success or failure, takes the whole tree with it.
class Process {
public:
    static Process Start(const ProcessOptions& options);

    Process(Process&&) noexcept = default;
    Process& operator=(Process&&) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_.get(); }
    bool IsRunning() const;
    // True once the program has ended, false when the time ran out first.
    bool Wait(std::chrono::milliseconds timeout) const;
    // Empty while it runs.
    std::optional<DWORD> ExitCode() const;
    // Ends the program and all it started; returns once the program is gone.
    void Kill();

private:
    Process(UniqueHandle job, UniqueHandle process, DWORD id)
        : job_(std::move(job)), process_(std::move(process)), id_(id) {}

    UniqueHandle job_;
    UniqueHandle process_;
    DWORD id_ = 0;
};

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace rig
