// Typing as a person meets it in the player's window, beyond what the
// script tables check: text another program put on the clipboard (in
// Hungarian) pasted into a field and the field's text copied back out, and
// the yellow rectangle around a button the Tab key reached. The movies are
// the script tables' (typing.cases).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "rig/Rig.h"
#include "support/ScratchFolder.h"

using namespace std::chrono_literals;

namespace {

std::filesystem::path FixturePath(const std::string& file) {
    return std::filesystem::path(rig::BuildPath(L"script-fixtures")) / file;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Utf8(const std::wstring& text) {
    std::string out(text.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), int(out.size()),
                                      nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
}

// The clipboard as any other program sets and reads it.
bool SetClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool done = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done) GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

std::wstring Clipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) text = chars;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

class TypingWindow : public ::testing::Test {
protected:
    void Open(const std::string& movie) {
        trace_ = folder_.path() / "trace.txt";
        player_ = rig::Process::Start({.program = rig::BuildPath(L"player\\Player.exe"),
                                       .arguments = {L"--trace", trace_.wstring(), FixturePath(movie + ".swf").wstring()}});
        window_ = rig::WaitForWindow(player_->Id(), {.className = L"JatekokPlayer"}, 20s);
        ASSERT_NE(window_, nullptr) << "no player window";
        client_ = rig::ClientRect(window_);
    }
    void TearDown() override {
        if (player_ && player_->IsRunning()) player_->Kill();
    }
    // Waits for the trace to end with this line.
    bool TraceEndsWith(const std::string& line) {
        return rig::WaitUntil([&] {
            const std::string text = ReadText(trace_);
            return text.size() >= line.size() + 1 && text.compare(text.size() - line.size() - 1, line.size() + 1,
                                                                    line + "\n") == 0;
        }, 5s);
    }

    testsupport::ScratchFolder folder_;
    std::filesystem::path trace_;
    std::optional<rig::Process> player_;
    HWND window_ = nullptr;
    RECT client_{};
};

TEST_F(TypingWindow, AnotherProgramsTextPastesAndTheFieldsTextCopiesOut) {
    // The field f has the keyboard from the start; each change traces its text.
    Open("the_clipboard_copies_and_pastes_but_never_a_password");
    const std::wstring hungarian = L"\u00c1rv\u00edzt\u0171r\u0151 t\u00fck\u00f6rf\u00far\u00f3g\u00e9p";
    ASSERT_TRUE(SetClipboard(hungarian));
    rig::Key(window_, "ctrl+v");
    EXPECT_TRUE(TraceEndsWith(Utf8(hungarian))) << ReadText(trace_);
    rig::Key(window_, "x ctrl+a ctrl+c");
    EXPECT_TRUE(rig::WaitUntil([&] { return Clipboard() == hungarian + L"x"; }, 5s)) << Utf8(Clipboard());
}

TEST_F(TypingWindow, TabFramesTheButtonItReachesInYellow) {
    // The clip s is a 20 x 20 square at stage (10, 10); its frame lies two
    // pixels outside it.
    Open("a_focused_clip_button_is_pressed_by_enter_or_space");
    const auto edge = [&] {
        Sleep(400);
        return rig::Screenshot().Pixel(client_.left + 9, client_.top + 20);
    };
    const rig::Rgb yellow{255, 255, 0};
    EXPECT_NE(edge(), yellow) << "a frame before any Tab";
    rig::Key(window_, "Tab");
    EXPECT_EQ(edge(), yellow) << rig::Screenshot().SavePng(L"typing-focus-rectangle.png");
}

}  // namespace
