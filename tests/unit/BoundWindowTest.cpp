// The window base: which procedure each message reaches, and where a
// handler's failure goes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "winkit/BoundWindow.h"
#include "winkit/Module.h"

namespace {

// A superclass of the system's edit control: its own procedure answers
// EM_GETLIMITTEXT with the text limit, where DefWindowProc answers 0.
constexpr wchar_t kEditClass[] = L"BoundWindowTestEdit";
constexpr wchar_t kPlainClass[] = L"BoundWindowTestPlain";

void RegisterTestClasses() {
    WNDCLASSEXW edit{};
    edit.cbSize = sizeof edit;
    // The system EDIT class supplies its procedure and styles, so this superclass keeps the edit's
    // own procedure behind the bound one.
    ASSERT_TRUE(::GetClassInfoExW(nullptr, L"EDIT", &edit));
    edit.hInstance = winkit::HInstance();
    edit.lpszClassName = kEditClass;
    ASSERT_TRUE(winkit::BoundWindow::RegisterBoundClass(edit));

    WNDCLASSEXW plain{};
    plain.cbSize = sizeof plain;
    plain.lpfnWndProc = ::DefWindowProcW;
    plain.hInstance = winkit::HInstance();
    plain.lpszClassName = kPlainClass;
    ASSERT_TRUE(winkit::BoundWindow::RegisterBoundClass(plain));
    // SetUp runs before every test and registers both classes again each time, so registering a
    // class twice must succeed.
    ASSERT_TRUE(winkit::BoundWindow::RegisterBoundClass(plain)) << "a second registration is no error";
}

// Probe creates its window in the constructor and records each message that reaches WndProc.
class Probe : public winkit::BoundWindow {
public:
    explicit Probe(const wchar_t* className) {
        CreateBound(0, className, L"", WS_POPUP, 0, 0, 50, 20, nullptr, winkit::HInstance());
    }

    std::vector<UINT> seen;  // what reached WndProc, in order
    HWND handleAtCreate = nullptr;
    UINT throwOn = 0;
    std::string failure;
    UINT failedMessage = 0;

private:
    // The message is recorded before the throw, so a failing message still appears in seen.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        // Handle() is already set by WM_CREATE, because the binding happens at WM_NCCREATE.
        if (message == WM_CREATE) handleAtCreate = Handle();
        if (message == throwOn) throw std::runtime_error("handler failed");
        // DefaultHandler passes on to the class's own procedure, which for kEditClass is the
        // edit's, as EM_GETLIMITTEXT shows.
        return DefaultHandler(message, wParam, lParam);
    }
    // The bare rethrow recovers the handler's exception that is in flight, and the value returned
    // here becomes the result of SendMessageW.
    LRESULT HandlerFailed(UINT message, WPARAM, LPARAM) noexcept override {
        try {
            throw;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        failedMessage = message;
        return 42;
    }
};

class BoundWindowTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_F(BoundWindowTest, ASuperclassKeepsItsControlsOwnProcedureBoundOrNot) {
    Probe bound(kEditClass);
    ASSERT_NE(bound.Handle(), nullptr);
    EXPECT_NE(::SendMessageW(bound.Handle(), EM_GETLIMITTEXT, 0, 0), 0) << "a bound edit passes on to the edit";

    // A window of the class that no object claims: every message is unbound.
    const HWND unbound =
        ::CreateWindowExW(0, kEditClass, L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, winkit::HInstance(), nullptr);
    ASSERT_NE(unbound, nullptr);
    EXPECT_NE(::SendMessageW(unbound, EM_GETLIMITTEXT, 0, 0), 0) << "an unbound edit is still an edit";
    ::DestroyWindow(unbound);
}

TEST_F(BoundWindowTest, TheObjectHasItsWindowFromNcCreateToNcDestroy) {
    Probe probe(kPlainClass);
    ASSERT_FALSE(probe.seen.empty());
    EXPECT_EQ(probe.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(probe.handleAtCreate, probe.Handle());

    const HWND window = probe.Handle();
    ::DestroyWindow(window);  // from outside, as a closed window goes
    EXPECT_EQ(probe.Handle(), nullptr);
    EXPECT_EQ(probe.seen.back(), static_cast<UINT>(WM_DESTROY)) << "WM_NCDESTROY is the base's own";
    const std::size_t count = probe.seen.size();
    ::SendMessageW(window, WM_USER, 0, 0);
    EXPECT_EQ(probe.seen.size(), count);
}

TEST_F(BoundWindowTest, DestroyingTheObjectDestroysItsWindow) {
    auto probe = std::make_unique<Probe>(kPlainClass);
    const HWND window = probe->Handle();
    // Destroying the object must also destroy its window.
    probe.reset();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(BoundWindowTest, AHandlersFailureStopsAtTheProcedure) {
    Probe probe(kPlainClass);
    probe.throwOn = WM_USER + 1;
    EXPECT_EQ(::SendMessageW(probe.Handle(), WM_USER + 1, 0, 0), 42) << "the failure's own result";
    EXPECT_EQ(probe.failure, "handler failed");
    EXPECT_EQ(probe.failedMessage, static_cast<UINT>(WM_USER + 1));

    probe.seen.clear();
    ::SendMessageW(probe.Handle(), WM_USER + 2, 0, 0);
    EXPECT_EQ(probe.seen, std::vector<UINT>{WM_USER + 2}) << "the window still works";
}

}  // namespace
