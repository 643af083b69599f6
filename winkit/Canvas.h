#pragma once
// The form's drawing surface, lent out for the length of one paint.
#include <windows.h>

namespace winkit {

class TCanvas {
public:
    HDC Handle() const { return dc_; }
    void Attach(HDC dc) { dc_ = dc; }
    void Detach() { dc_ = nullptr; }

private:
    HDC dc_ = nullptr;
};

}  // namespace winkit
