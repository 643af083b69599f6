#include "ui/Unit1.h"

#include <string>

#include "display/ScreenResolution.h"
#include "launcher/Catalogue.h"
#include "launcher/LaunchGame.h"
#include "ui/Clock.h"
#include "ui/Fades.h"
#include "ui/Gradient.h"
#include "ui/RoundButton.h"
#include "ui/Unit1Layout.h"
#include "winkit/ConfirmationDialog.h"
#include "winkit/Module.h"

using winkit::TBitBtn;
using winkit::TButton;
using winkit::TCloseAction;
using winkit::TImage;
using winkit::TObject;
using winkit::TTimer;

TForm1* Form1 = nullptr;

namespace {

HCURSOR CursorOf(layout::Cursor cursor) {
    switch (cursor) {
    case layout::Cursor::HandPoint: return ::LoadCursorA(winkit::HInstance(), "HANDPOINT");
    case layout::Cursor::No: return ::LoadCursorA(nullptr, IDC_NO);
    default: return nullptr;
    }
}

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

TForm1::TForm1() : TForm(layout::Form) {
    LoadLayout();
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnSettingChange = [](TObject*) { RefreshTimeSettings(); };
    RefreshTimeSettings();
}

void TForm1::LoadLayout() {
    const auto bind = [this](layout::Handler handler) {
        return winkit::TNotifyEvent([this, handler](TObject* sender) { (this->*handler)(sender); });
    };
    for (const layout::Tile& tile : layout::Tiles) {
        const GameEntry& game = Games[tile.game - 1];
        const auto [pictureWidth, pictureHeight] = layout::PictureSize;
        const auto [buttonWidth, buttonHeight] = layout::TileButtonSize;
        TImage* picture =
            Make<TImage>(winkit::TImageSpec{tile.pictureAt.x, tile.pictureAt.y, pictureWidth, pictureHeight,
                                            game.picture, CursorOf(layout::Cursor::HandPoint)});
        TButton* button = Make<TButton>(winkit::TButtonSpec{tile.buttonAt.x, tile.buttonAt.y, buttonWidth, buttonHeight,
                                                            Widen(game.caption), layout::ButtonFont,
                                                            CursorOf(layout::Cursor::HandPoint), tile.tabOrder, true});
        picture->OnClick = button->OnClick = bind(tile.onClick);
        this->*tile.picture = picture;
        this->*tile.button = button;
    }
    for (const layout::BitButton& row : layout::BitButtons) {
        TBitBtn* button =
            Make<TBitBtn>(winkit::TButtonSpec{row.at.x, row.at.y, row.size.cx, row.size.cy, row.caption,
                                              layout::ButtonFont, CursorOf(row.cursor), row.tabOrder, row.enabled},
                          row.glyph);
        if (row.onClick) button->OnClick = bind(row.onClick);
        this->*row.field = button;
    }
    for (const layout::Timer& row : layout::Timers) {
        TTimer* timer = Make<TTimer>();
        timer->SetInterval(row.interval);
        timer->SetEnabled(row.enabled);
        if (row.onTimer) timer->SetOnTimer(bind(row.onTimer));
        this->*row.field = timer;
    }
}

void TForm1::FormCreate(TObject*) {
    for (winkit::TWinControl* button : {_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14})
        RoundButton(*button);
    RoundButton(*OraBtn);
    RoundButton(*BitBtn1);
    SaveScreenResolution();
    SetDisplayResolution(1024, 768);
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    switch (winkit::ConfirmationDialog(Handle(), L" Egész biztosan kilépsz ? ")) {
    case IDYES: CanClose = true; break;
    case IDNO: CanClose = false; break;
    default: break;  // closed without an answer: the close goes ahead
    }
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    FadeOut([this](BYTE alpha) { SetAlphaBlendValue(alpha); });
    SetDisplayResolution(SavedScreenWidth, SavedScreenHeight);
}

// Every paint, whatever its reason (a window dragged across, the return from
// a game), draws the whole gradient and runs the whole fade-in again, so the
// window briefly flashes from nearly transparent to 252. That is how the
// launcher has always looked; nothing is cached between paints.
void TForm1::FormPaint(TObject*) {
    PaintGradient(Canvas.Handle(), OuterWidth(), OuterHeight());
    FadeIn([this](BYTE alpha) { SetAlphaBlendValue(alpha); });
}

void TForm1::Timer2Timer(TObject*) { OraBtn->SetCaption(CurrentTimeText()); }

void TForm1::BitBtn1Click(TObject*) { Close(); }

// A launch waits on this thread until the game's player has ended: the window
// is not repainted, the clock stands still and no click is taken meanwhile.
// That way only one game runs at a time and nothing of the launcher competes
// with the game; the clock catches up afterwards.
void TForm1::_1Click(TObject*) { LaunchGame(MovieOfGame(1)); }
void TForm1::_2Click(TObject*) { LaunchGame(MovieOfGame(2)); }
void TForm1::_3Click(TObject*) { LaunchGame(MovieOfGame(3)); }
void TForm1::_4Click(TObject*) { LaunchGame(MovieOfGame(4)); }
void TForm1::_5Click(TObject*) { LaunchGame(MovieOfGame(5)); }
void TForm1::_6Click(TObject*) { LaunchGame(MovieOfGame(6)); }
void TForm1::_7Click(TObject*) { LaunchGame(MovieOfGame(7)); }
void TForm1::_8Click(TObject*) { LaunchGame(MovieOfGame(8)); }
void TForm1::_9Click(TObject*) { LaunchGame(MovieOfGame(9)); }
void TForm1::_10Click(TObject*) { LaunchGame(MovieOfGame(10)); }
void TForm1::_11Click(TObject*) { LaunchGame(MovieOfGame(11)); }
void TForm1::_12Click(TObject*) { LaunchGame(MovieOfGame(12)); }
void TForm1::_13Click(TObject*) { LaunchGame(MovieOfGame(13)); }
void TForm1::_14Click(TObject*) { LaunchGame(MovieOfGame(14)); }
