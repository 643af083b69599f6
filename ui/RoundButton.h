#pragma once
#include "winkit/Control.h"

// Clips a windowed control, drawing and mouse input alike, to a rectangle
// with 20 x 20 corner ellipses over its client area as it is now.
void RoundButton(winkit::TWinControl& control);
