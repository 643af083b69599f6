#include "ui/RoundButton.h"

#include "winkit/Handles.h"

void RoundButton(winkit::TWinControl& control) {
    const RECT client = control.ClientRect();
    winkit::Region region(::CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 20, 20));
    // From here on the window owns the region.
    if (::SetWindowRgn(control.Handle(), region.get(), TRUE)) region.release();
    control.Invalidate();
}
