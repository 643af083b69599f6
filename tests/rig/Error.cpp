/*
 * Turns the calling thread's last error into an exception whose text reads "what: error N (system
 * message)".
 */
#include "rig/Error.h"

#include "winkit/TextConversion.h"

namespace rig {

void ThrowLastError(const std::string& what) {
    const DWORD code = GetLastError();
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = what + ": error " + std::to_string(code);
    if (message) {
        std::string said = winkit::Utf8(message);
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
        text += " (" + said + ")";
        LocalFree(message);
    }
    throw std::runtime_error(text);
}

}  // namespace rig
