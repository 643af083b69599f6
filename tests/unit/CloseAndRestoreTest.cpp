// The exit question when it cannot be asked, and the screen size kept for
// the restore: both where no person can provoke them through the window.
#include <gtest/gtest.h>
#include <windows.h>

#include "display/ScreenResolution.h"
#include "winkit/Exceptions.h"
#include "winkit/Form.h"
#include "winkit/ConfirmationDialog.h"
#include "winkit/SysUtils.h"

namespace {

// Wine scales no metrics at a raised LogPixels, so the scaled desktop of
// Windows cannot be shown through the window: the choice is tested here.
TEST(SizeToRestore, TheDisplaySettingsWinOverScaledMetrics) {
    const struct {
        const char* name;
        bool settingsRead;
        ScreenSize settings, metrics, expected;
    } cases[] = {
        {"150 %: metrics scaled down", true, {1920, 1080}, {1280, 720}, {1920, 1080}},
        {"125 %", true, {1280, 1024}, {1024, 819}, {1280, 1024}},
        {"unscaled", true, {1280, 1024}, {1280, 1024}, {1280, 1024}},
        {"settings not read", false, {0, 0}, {1280, 1024}, {1280, 1024}},
        {"settings without a size", true, {0, 0}, {1280, 1024}, {1280, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSize got = SizeToRestore(c.settingsRead, c.settings, c.metrics);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST(SaveScreenResolution, SavesTheCurrentModesPixelSize) {
    DEVMODEW current{};
    current.dmSize = sizeof current;
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current));
    SaveScreenResolution();
    EXPECT_EQ(SavedScreenWidth, static_cast<std::int32_t>(current.dmPelsWidth));
    EXPECT_EQ(SavedScreenHeight, static_cast<std::int32_t>(current.dmPelsHeight));
}

// An owner that is no window: the dialog cannot be created.
HWND const NoWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0001));

TEST(ExitQuestion, ThatCannotBeCreatedRaisesTheSystemsErrorInsteadOfAnAnswer) {
    try {
        const int answer = winkit::ConfirmationDialog(NoWindow, L" Egész biztosan kilépsz ? ");
        FAIL() << "answered " << answer;
    } catch (const winkit::EOSError& error) {
        EXPECT_EQ(error.Message(), winkit::OSErrorText(ERROR_INVALID_WINDOW_HANDLE));
    }
    EXPECT_EQ(winkit::OSErrorText(ERROR_INVALID_WINDOW_HANDLE),
              "System Error.  Code: 1400.\n" + winkit::SysErrorMessage(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(winkit::OSErrorText(0), "A call to an OS function failed");
}

TEST(ExitQuestion, AFailedQuestionRefusesTheClose) {
    winkit::TForm form({L"CloseAndRestoreTestForm", L"", 200, 100, RGB(0, 0, 0), false, L"MS Sans Serif", -11});
    bool closed = false;
    form.OnCloseQuery = [](winkit::TObject*, bool& canClose) {
        canClose = winkit::ConfirmationDialog(NoWindow, L"?") == IDYES;
    };
    form.OnClose = [&](winkit::TObject*, winkit::TCloseAction&) { closed = true; };
    EXPECT_THROW(form.Close(), winkit::EOSError);
    EXPECT_FALSE(closed) << "the close went ahead without an answer";
}

}  // namespace
