#pragma once
// Push buttons. They are never tab stops: a click gives one the focus, the
// arrow keys move it among the form's buttons, Space or Enter presses it.
#include <windows.h>

#include <string>

#include "winkit/Control.h"
#include "winkit/Handles.h"

namespace winkit {

struct TFontSpec {
    const wchar_t* name;
    int height;  // negative: character height in pixels
    bool bold;
    BYTE charset;
};

struct TButtonSpec {
    int left, top, width, height;
    std::wstring caption;
    TFontSpec font;
    HCURSOR cursor;
    int tabOrder;
    bool enabled;
};

class TButtonControl : public TWinControl {
public:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const;

protected:
    TButtonControl(TForm* owner, const TButtonSpec& spec, DWORD buttonStyle);

private:
    Font font_;
};

class TButton : public TButtonControl {
public:
    TButton(TForm* owner, const TButtonSpec& spec) : TButtonControl(owner, spec, BS_PUSHBUTTON) {}
};

// A button with a picture left of its caption. The colour of the glyph's
// lower-left pixel is transparent; a disabled button draws glyph and
// caption embossed.
class TBitBtn : public TButtonControl {
public:
    TBitBtn(TForm* owner, const TButtonSpec& spec, const char* glyphResource);
    void DrawItem(const DRAWITEMSTRUCT& item) override;

    static constexpr int Spacing = 4;  // between glyph and caption

private:
    Bitmap glyph_;
    Bitmap glyphMask_;  // 1 where the glyph is transparent
    SIZE glyphSize_{};
    COLORREF transparent_ = 0;
};

}  // namespace winkit
