#include "winkit/Application.h"

#include "winkit/ErrorBox.h"
#include "winkit/Exceptions.h"
#include "winkit/Form.h"
#include "winkit/ModalScope.h"
#include "winkit/Placement.h"
#include "winkit/TextConversion.h"
#include "winkit/Module.h"

namespace winkit {
namespace {

constexpr wchar_t TaskbarClass[] = L"TApplication";

std::wstring ModulePath() {
    wchar_t path[256] = {};  // the title is taken from at most 255 characters
    const DWORD length = ::GetModuleFileNameW(nullptr, path, 255);
    return std::wstring(path, length);
}

}  // namespace

// The application's own window: invisible (zero size at the screen's
// centre), it carries the taskbar entry with the title and the icon.
class TApplication::TaskbarWindow : public TWinControl {
public:
    TaskbarWindow(const std::wstring& title, HICON icon, HICON smallIcon) : TWinControl(nullptr) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = HInstance();
        // The icons go with the class, so the window has them from its
        // creation: each WM_SETICON afterwards would have the display driver
        // convert both icons again.
        windowClass.hIcon = icon;
        windowClass.hIconSm = smallIcon;
        windowClass.lpszClassName = TaskbarClass;
        RegisterBoundClass(windowClass);
        CreateHandle(0, TaskbarClass, title, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                     ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr);
        // The entry's menu: Restore, Minimise and Close.
        HMENU menu = ::GetSystemMenu(Handle(), FALSE);
        for (UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) ::DeleteMenu(menu, command, MF_BYCOMMAND);
    }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SYSCOMMAND:
            // Disabled while a modal box is up: a taskbar that still sends
            // its commands gets nothing done behind the box.
            if (!::IsWindowEnabled(Handle())) return 0;
            switch (wParam & 0xFFF0) {
            case SC_MINIMIZE: Application().Minimize(); return 0;
            case SC_RESTORE: Application().Restore(); return 0;
            }
            break;
        case WM_CLOSE:
            if (!::IsWindowEnabled(Handle())) return 0;
            if (TForm* form = Application().MainForm()) form->Close();
            return 0;
        case WM_QUERYENDSESSION: return TRUE;  // the main window answers for the program
        case WM_SETFOCUS:
            // Activated in place of the main window (when the window above
            // it closes, say): hand the activation on to the main window.
            if (TForm* form = Application().MainForm();
                form && ::IsWindowVisible(form->Handle()) && ::IsWindowEnabled(form->Handle())) {
                ::SetFocus(form->Handle());
                return 0;
            }
            break;
        }
        return DefaultHandler(message, wParam, lParam);
    }
};

TApplication& Application() {
    static TApplication application;
    return application;
}

TApplication::TApplication() = default;

HWND TApplication::Handle() const { return window_ ? window_->Handle() : nullptr; }

TApplication::~TApplication() {
    mainForm_.reset();
    window_.reset();
}

void TApplication::Initialize(int showCommand) {
    showCommand_ = showCommand;
    title_ = ApplicationTitleFromPath(ModulePath());
    const HINSTANCE instance = HInstance();
    icon_.reset(static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON, 32, 32, 0)));
    smallIcon_.reset(static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), 0)));
    window_ = std::make_unique<TaskbarWindow>(title_, icon_.get(), smallIcon_.get());
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm* created = form.get();
    if (!mainForm_) mainForm_ = std::move(form);
    try {
        created->DoCreate();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TApplication::Run() {
    if (!mainForm_) return;
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);  // the taskbar entry, zero-sized
    switch (showCommand_) {
    case SW_SHOWMAXIMIZED: mainForm_->Show(SW_SHOWMAXIMIZED); break;
    case SW_SHOWMINNOACTIVE: Minimize(); break;
    default: mainForm_->Show(SW_SHOWNORMAL); break;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void TApplication::Minimize() {
    if (mainForm_) ::ShowWindow(mainForm_->Handle(), SW_HIDE);
    ::ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
}

void TApplication::Restore() {
    ::ShowWindow(Handle(), SW_RESTORE);
    // Hidden, a maximised window stays maximised: it comes back as it went.
    if (mainForm_) mainForm_->Show(::IsZoomed(mainForm_->Handle()) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void TApplication::ShowException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const std::wstring text =
        own ? ErrorBoxText(own->WideMessage()) : Widen(ErrorBoxText(std::string(error.what())), Encoding::Ansi);
    HWND owner = mainForm_ && ::IsWindowVisible(mainForm_->Handle()) ? mainForm_->Handle() : nullptr;
    ModalScope modal(owner);
    ::MessageBoxW(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::ShowCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(std::runtime_error("Unexpected failure"));
        }
    } catch (...) {
        // Not even the box could be shown: the program carries on without it.
    }
}

}  // namespace winkit
