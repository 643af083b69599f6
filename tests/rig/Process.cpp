/*
 * Starts a program with its whole process tree bound to a job object, so that ending the Process,
 * by Kill, destruction or move-assignment, ends everything it started. Start builds a quoted
 * command line with QuoteArgument and a merged environment block, creates the child suspended,
 * puts it in the job and only then lets it run. The job handle and the process handle live
 * together in each Process, and Kill ends the job before the process.
 */
#include "rig/Process.h"

#include <map>

#include "rig/Error.h"
#include "winkit/TextConversion.h"

namespace rig {
namespace {

// Case-insensitive ordinal order, so the map keeps one entry per name however it is cased, and the
// block comes out sorted by name without regard to case, as CreateProcess expects.
struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    }
};

// The test's own environment with the options' variables added or replaced.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& extra) {
    std::map<std::wstring, std::wstring, NoCase> variables;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // Skip the first character: hidden per-drive entries look like "=C:=C:\".
        const size_t equals = text.find(L'=', 1);
        // An entry like "=C:=C:\" splits into the name "=C:" and the value "C:\"; an entry with no
        // '=' after its first character is dropped.
        if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    FreeEnvironmentStringsW(strings);
    // An extra name that differs only in case replaces the value but keeps the spelling already in
    // the map.
    for (const auto& [name, value] : extra) variables[name] = value;

    std::wstring block;
    for (const auto& [name, value] : variables) {
        block += name + L'=' + value;
        block += L'\0';
    }
    // The extra null ends the block with an empty string; with no variables at all the block is
    // that one null.
    block += L'\0';
    return block;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& argument) {
    // An empty argument still gets quoted, as "", so that it is not lost from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote; the quote itself is escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

Process Process::Start(const ProcessOptions& options) {
    std::wstring commandLine = QuoteArgument(options.program);
    for (const auto& argument : options.arguments) commandLine += L' ' + QuoteArgument(argument);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (options.showCommand) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = *options.showCommand;
    }
    std::wstring environment = EnvironmentBlock(options.environment);

    UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) ThrowLastError("CreateJobObject");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // With this flag, closing the last job handle, which the destructor of job_ does, ends every
    // process still in the job.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!CreateProcessW(options.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        options.creationFlags | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(),
                        options.currentDirectory.empty() ? nullptr : options.currentDirectory.c_str(), &startup,
                        &started))
        ThrowLastError("CreateProcess " + winkit::Utf8(options.program));
    // Owned so the thread handle is closed on return and on every throw below.
    UniqueHandle thread(started.hThread);
    Process process(std::move(job), UniqueHandle(started.hProcess), started.dwProcessId);
    // A child that could not join the job is ended while still suspended; the error code is saved
    // around TerminateProcess so the exception reports the assignment's failure.
    if (!AssignProcessToJobObject(process.job_.get(), process.process_.get())) {
        const DWORD error = GetLastError();
        TerminateProcess(process.process_.get(), 1);
        SetLastError(error);
        ThrowLastError("AssignProcessToJobObject");
    }
    ResumeThread(thread.get());
    return process;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The tree this object held is ended before it takes over the other's; the moved-from
        // object's process handle is then empty, so its destructor does nothing.
        if (process_) Kill();
        job_ = std::move(other.job_);
        process_ = std::move(other.process_);
        id_ = other.id_;
    }
    return *this;
}

Process::~Process() {
    if (process_) Kill();
}

bool Process::IsRunning() const { return process_ && !Wait(std::chrono::milliseconds(0)); }

bool Process::Wait(std::chrono::milliseconds timeout) const {
    return WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::optional<DWORD> Process::ExitCode() const {
    DWORD code = 0;
    // With an empty handle IsRunning is false and GetExitCodeProcess fails, so this also returns
    // nothing.
    if (IsRunning() || !GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
}

void Process::Kill() {
    TerminateJobObject(job_.get(), 1);
    TerminateProcess(process_.get(), 1);
    // Waits at most ten seconds and does not report whether the program ended in that time.
    Wait(std::chrono::seconds(10));
}

}  // namespace rig
