#include "player/EventLog.h"

#include "winkit/Handles.h"

#include <windows.h>

#include <iterator>
#include <string>

namespace player {

void logEvent(std::string_view line) noexcept {
    try {
        wchar_t path[MAX_PATH * 2];
        const DWORD length = GetEnvironmentVariableW(L"JATEKOK_PLAYER_LOG", path, std::size(path));
        if (length == 0 || length >= std::size(path)) return;
        // FILE_APPEND_DATA alone makes every write land at the end of the
        // file, even when a test reads or writes it at the same time.
        const winkit::FileHandle file(CreateFileW(path, FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        std::string text(line);
        text += '\n';
        DWORD written = 0;
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } catch (...) {
        // A test aid must never be the reason the player fails.
    }
}

}  // namespace player
