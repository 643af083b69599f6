// A tiny program for the rig's own tests: it reports what it was started
// with, and can start a copy of itself that outlives it.
//   rig_probe report FILE EXITCODE  writes show state, folder and RIG_PROBE to FILE
//   rig_probe spawn FILE            starts "rig_probe sleep", writes its PID to FILE
//   rig_probe sleep                 waits forever
//   rig_probe hold                  holds the desktop open, waits forever
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "report") == 0) {
        STARTUPINFOA startup{};
        GetStartupInfoA(&startup);
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, folder);
        const char* value = std::getenv("RIG_PROBE");
        FILE* out = std::fopen(argv[2], "w");
        if (!out) return 100;
        std::fprintf(out, "show=%d\nfolder=%s\nRIG_PROBE=%s\n",
                     (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1, folder, value ? value : "");
        std::fclose(out);
        return std::atoi(argv[3]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "spawn") == 0) {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        char commandLine[MAX_PATH + 16];
        std::snprintf(commandLine, sizeof commandLine, "\"%s\" sleep", self);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (!CreateProcessA(self, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
            return 101;
        FILE* out = std::fopen(argv[2], "w");
        if (!out) return 100;
        std::fprintf(out, "%lu\n", child.dwProcessId);
        std::fclose(out);
        Sleep(INFINITE);
    }
    if (argc >= 2 && std::strcmp(argv[1], "sleep") == 0) Sleep(INFINITE);
    if (argc >= 2 && std::strcmp(argv[1], "hold") == 0) {
        // Wine ends its desktop process a few seconds after the last program
        // on the desktop, and starting it again takes 4 to 10 s; one program
        // that stays keeps every test's start fast.
        GetDesktopWindow();
        Sleep(INFINITE);
    }
    return 102;
}
