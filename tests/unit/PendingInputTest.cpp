// What the launcher throws away when a game ends: input that arrived by the
// end of the wait, and nothing that arrived later. Real input on a real
// queue: keys and clicks are sent through the system's input path with the
// time stamps a person's input would carry, earlier and later than the
// wait's end, since the few milliseconds the discard takes cannot be hit
// from outside.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "winkit/Module.h"
#include "winkit/PendingInput.h"

namespace {

TEST(PendingInput, ArrivedByComparesTicksAcrossTheWrap) {
    // clang-format off
    const struct {
        DWORD time, until;
        bool arrivedBy;
    } cases[] = {
        {1000,        1000,       true},   // at the very end of the wait
        {999,         1000,       true},
        {1001,        1000,       false},
        {0xFFFFFFF0u, 0x10,       true},   // before the counter wrapped, the wait ended after
        {0x10,        0xFFFFFFF0u, false}, // the other way round
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(winkit::ArrivedBy(c.time, c.until), c.arrivedBy) << std::hex << c.time << " by " << c.until;
}

constexpr wchar_t TargetClass[] = L"PendingInputTarget";

class InputTarget {
public:
    InputTarget() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ::DefWindowProcW;  // no CS_DBLCLKS: two presses stay two presses
        windowClass.hInstance = winkit::HInstance();
        windowClass.lpszClassName = TargetClass;
        ::RegisterClassExW(&windowClass);
        window_ = ::CreateWindowExW(WS_EX_TOPMOST, TargetClass, L"", WS_POPUP | WS_VISIBLE, 20, 20, 200, 200, nullptr,
                                    nullptr, winkit::HInstance(), nullptr);
        ::SetForegroundWindow(window_);
        ::SetFocus(window_);
        ::SetCursorPos(120, 120);
    }
    InputTarget(const InputTarget&) = delete;
    InputTarget& operator=(const InputTarget&) = delete;
    ~InputTarget() { ::DestroyWindow(window_); }

    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

void Pump() {
    MSG message;
    for (int round = 0; round < 10; ++round) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::Sleep(20);
    }
}

INPUT Key(WORD key, bool up, DWORD time) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.ki.time = time;
    return input;
}

INPUT Button(bool up, DWORD time) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    input.mi.time = time;
    return input;
}

struct Seen {
    UINT message;
    WPARAM key;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& seen, std::ostream* out) {
        *out << std::hex << "message 0x" << seen.message << " key 0x" << seen.key;
    }
};

TEST(PendingInput, DiscardTakesWhatArrivedByTheEndAndKeepsWhatCameLater) {
    InputTarget target;
    Pump();  // the window's own start (activation, the cursor's move) out of the way
    ASSERT_EQ(::GetFocus(), target.Handle()) << "the window did not take the keyboard";

    const DWORD now = ::GetTickCount();
    const DWORD waitEnded = now - 1000;
    const DWORD during = waitEnded - 500, atTheEnd = waitEnded, after = waitEnded + 1;
    std::vector<INPUT> inputs = {
        Key(VK_F13, false, during),   Key(VK_F13, true, during), Button(false, during),  Button(true, during),
        Key(VK_F14, false, atTheEnd), Button(false, atTheEnd),   Button(true, atTheEnd), Key(VK_F14, true, atTheEnd),
        Key(VK_F15, false, after),    Key(VK_F15, true, after),  Button(false, after),   Button(true, after),
    };
    ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    // A paint and a posted message are no input: they stay whatever their time.
    ::InvalidateRect(target.Handle(), nullptr, FALSE);
    ::PostMessageW(target.Handle(), WM_APP, 0, 0);

    winkit::DiscardInputUntil(waitEnded);

    std::vector<Seen> left;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_MOUSEMOVE) left.push_back({message.message, message.wParam});
        if (message.message == WM_PAINT) ::ValidateRect(target.Handle(), nullptr);
    }
    const std::vector<Seen> expected = {
        {WM_APP, 0},       {WM_KEYDOWN, VK_F15}, {WM_KEYUP, VK_F15}, {WM_LBUTTONDOWN, MK_LBUTTON},
        {WM_LBUTTONUP, 0}, {WM_PAINT, 0},
    };
    EXPECT_EQ(left, expected);
}

}  // namespace
