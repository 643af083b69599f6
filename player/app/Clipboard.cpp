/*
 * Moves UTF-8 text to and from the Windows clipboard in the CF_UNICODETEXT format. Both calls open
 * the clipboard through a scope object that retries briefly and closes it on every return path.
 * Copying widens the text, turns each carriage return into CR LF and hands a moveable global block
 * to the clipboard. Pasting reads that format back, bounded by the block's size, and narrows it to
 * UTF-8.
 */
#include "player/app/Clipboard.h"

#include "winkit/TextConversion.h"

#include <cstring>

namespace player::app {

namespace {

// Open for the time of one call; another program may hold it a moment.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        // Up to five attempts with a 10 ms pause after each failure, so a busy clipboard costs
        // about 50 ms before the call gives up.
        for (int attempt = 0; attempt < 5 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) Sleep(10);
        }
    }
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace

bool copyToClipboard(HWND owner, std::string_view utf8) {
    const std::wstring text = winkit::Widen(utf8, winkit::Encoding::Utf8);
    // Line ends as Windows programs expect them.
    std::wstring lines;
    for (const wchar_t c : text) {
        if (c == L'\r') lines += L"\r\n";
        else lines += c;
    }
    const OpenClipboardScope clipboard(owner);
    if (!clipboard || !EmptyClipboard()) return false;
    // Counts the terminating null as well; c_str supplies it, so readers see a terminated string.
    const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    void* locked = GlobalLock(memory);
    if (!locked) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(locked, lines.c_str(), bytes);
    GlobalUnlock(memory);
    // The clipboard owns the memory once it took it.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::string clipboardText(HWND owner) {
    const OpenClipboardScope clipboard(owner);
    if (!clipboard) return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return {};
    const auto* locked = static_cast<const wchar_t*>(GlobalLock(data));
    if (!locked) return {};
    // GlobalSize bounds the scan, so text without a terminator stops at the block's end instead of
    // running past it.
    const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
    const std::wstring text(locked, wcsnlen(locked, most));
    GlobalUnlock(data);
    return winkit::Narrow(text, winkit::Encoding::Utf8);
}

}  // namespace player::app
