/*
 * Builds a form's push buttons from a spec, scaling position, size and font height through the
 * owning form, and passes focus changes and the arrow and Enter keys on to that form. Every button
 * shares one superclass of the system button, registered on first use. TBitBtn is owner-drawn: it
 * paints the button frame, then a transparent glyph and the caption, both centred by
 * CenteredGlyphLayout. The pair moves one pixel when pressed and is drawn embossed when disabled.
 */
#include "winkit/Button.h"

#include "winkit/Form.h"
#include "winkit/Graphics.h"
#include "winkit/Module.h"

namespace winkit {
namespace {

constexpr wchar_t ButtonClass[] = L"TButton";

// A superclass of the system's button without CS_PARENTDC: with the parent's
// DC a button paints outside the region it is clipped to.
// Messages that reach no object go on to the system's button procedure.
bool RegisterButtonClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    ::GetClassInfoExW(nullptr, L"BUTTON", &windowClass);
    windowClass.style &= ~CS_PARENTDC;
    // The copied class is registered under the program's own instance and name.
    windowClass.hInstance = HInstance();
    windowClass.lpszClassName = ButtonClass;
    return BoundWindow::RegisterBoundClass(windowClass);
}

}  // namespace

TButtonControl::TButtonControl(TForm* owner, const TButtonSpec& spec, DWORD buttonStyle) : TWinControl(owner) {
    Left = owner->Scaled(spec.left);
    Top = owner->Scaled(spec.top);
    Width = owner->Scaled(spec.width);
    Height = owner->Scaled(spec.height);
    Cursor = spec.cursor;
    TabOrder = spec.tabOrder;
    // A static local runs the registration once, on the first construction of any button.
    [[maybe_unused]] static const bool registered = RegisterButtonClass();  // by the first button, for all
    // Left, Top, Width and Height already hold the scaled values; a spec with enabled false
    // creates the window with WS_DISABLED.
    CreateHandle(0, ButtonClass, spec.caption,
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | buttonStyle | (spec.enabled ? 0 : WS_DISABLED), Left, Top,
                 Width, Height, owner->Handle());
    // The font height goes through Scaled as well. font_ owns the font that WM_SETFONT lends the
    // button, and FALSE asks for no redraw.
    font_.reset(::CreateFontW(owner->Scaled(spec.font.height), 0, 0, 0, spec.font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                              FALSE, FALSE, spec.font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH, spec.font.name));
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

void TButtonControl::SetCaption(const std::wstring& caption) {
    ::SetWindowTextW(Handle(), caption.c_str());
    Invalidate();
}

std::wstring TButtonControl::Caption() const {
    // One more than the length leaves room for the terminator; the string is then cut to the
    // number of characters actually copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT TButtonControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // No return here: the form is told of the focus, and the message still goes on to the default
    // handling.
    if (message == WM_SETFOCUS) Owner()->ControlFocused(this);
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        // Enter clicks and is consumed; keys not listed here are left to TWinControl::WndProc.
        case VK_RETURN: Click(); return 0;
        case VK_RIGHT:
        // Right and Down move forward through the form's buttons, Left and Up move back.
        case VK_DOWN: Owner()->SelectNext(this, true); return 0;
        case VK_LEFT:
        case VK_UP: Owner()->SelectNext(this, false); return 0;
        }
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

TBitBtn::TBitBtn(TForm* owner, const TButtonSpec& spec, const char* glyphResource)
    : TButtonControl(owner, spec, BS_OWNERDRAW) {
    // glyphSize_ is used right after as the glyph's size, for the corner pixel and the mask.
    glyph_ = LoadBitmapResource(glyphResource, glyphSize_);
    // The lower-left pixel: x 0, y one less than the glyph's height.
    transparent_ = PixelAt(glyph_.get(), 0, glyphSize_.cy - 1);
    // The mask is made once here and used only for the embossed disabled drawing.
    glyphMask_ = MakeMask(glyph_.get(), glyphSize_, transparent_);
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT face = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;

    // The frame takes the outer pixel, and face shrinks by one so the push frame is drawn inside
    // it.
    if (focused) {  // the classic default-button frame
        Brush frame(::CreateSolidBrush(::GetSysColor(COLOR_WINDOWFRAME)));
        ::FrameRect(dc, &face, frame.get());
        ::InflateRect(&face, -1, -1);
    }
    ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));

    const std::wstring caption = Caption();
    SIZE text{};
    // The caption is measured with the button's own font, which stays selected for the TextOutW
    // calls below until the guard restores the DC.
    SelectObjectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    // Uses the full item rectangle, not the shrunken face, so the glyph and caption stay put when
    // focus comes. Spacing is 0 with no caption, which centres the glyph alone.
    const ButtonLayout layout = CenteredGlyphLayout(item.rcItem, glyphSize_, text, caption.empty() ? 0 : Spacing);
    const int shift = pressed ? 1 : 0;

    ::SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        // Embossed: the highlight one pixel right and down, the shadow on top.
        DrawMaskInColour(dc, glyphMask_.get(), glyphSize_, layout.glyph.x + 1, layout.glyph.y + 1,
                         ::GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawMaskInColour(dc, glyphMask_.get(), glyphSize_, layout.glyph.x, layout.glyph.y,
                         ::GetSysColor(COLOR_BTNSHADOW));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::TextOutW(dc, layout.text.x + 1, layout.text.y + 1, caption.c_str(), static_cast<int>(caption.size()));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
        ::TextOutW(dc, layout.text.x, layout.text.y, caption.c_str(), static_cast<int>(caption.size()));
    } else {
        DrawTransparent(dc, glyph_.get(), glyphSize_, layout.glyph.x + shift, layout.glyph.y + shift, transparent_);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::TextOutW(dc, layout.text.x + shift, layout.text.y + shift, caption.c_str(), static_cast<int>(caption.size()));
    }
    if (focused) {
        // Face is already one pixel in here, so the focus rectangle sits 5 pixels inside the item
        // rectangle.
        RECT focus = face;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(dc, &focus);
    }
}

}  // namespace winkit
