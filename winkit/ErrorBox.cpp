#include "winkit/ErrorBox.h"

#include <windows.h>

namespace winkit {

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

std::wstring ErrorBoxText(const std::wstring& message) {
    if (!message.empty() && message.back() > L'.') return message + L'.';
    return message;
}

std::wstring ApplicationTitleFromPath(const std::wstring& path) {
    std::wstring title = path.substr(path.find_last_of(L'\\') + 1);
    title = title.substr(0, title.find(L'.'));
    if (title.size() > 1) {
        // The system's own case mapping, so accented letters fold as the user expects.
        ::CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    }
    return title;
}

}  // namespace winkit
