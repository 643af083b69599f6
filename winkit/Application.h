#pragma once
// The application object: the message loop, the taskbar entry, and the one
// place where an exception that leaves an event handler is caught and shown.
#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "winkit/Control.h"
#include "winkit/Handles.h"

namespace winkit {

class TForm;

class TApplication {
public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    // showCommand: the show state the program was started with.
    void Initialize(int showCommand);

    // Builds the form; the first one becomes the main window. OnCreate runs
    // inside, and a failure there is shown while the creation goes on.
    template <typename Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // Shows the main window and dispatches messages until it has closed.
    void Run();
    void Terminate() { ::PostQuitMessage(0); }

    // The error box: the message (with its full stop) under the title.
    void ShowException(const std::exception& error);
    // The same for the exception being handled: called inside a catch block,
    // by every window of ours whose message handler failed.
    void ShowCurrentException() noexcept;

    const std::wstring& Title() const { return title_; }
    HWND Handle() const;
    TForm* MainForm() const { return mainForm_.get(); }
    HICON Icon() const { return icon_.get(); }
    HICON SmallIcon() const { return smallIcon_.get(); }

    void Minimize();
    void Restore();

private:
    class TaskbarWindow;
    void Adopt(std::unique_ptr<TForm> form);

    std::wstring title_;
    int showCommand_ = SW_SHOWNORMAL;
    // Declared before the windows that show them, so they outlive those windows.
    winkit::Icon icon_;
    winkit::Icon smallIcon_;
    std::unique_ptr<TaskbarWindow> window_;
    std::unique_ptr<TForm> mainForm_;
};

// The program's one application object.
TApplication& Application();

}  // namespace winkit
