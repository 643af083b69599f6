#pragma once
// Where the stage shows in a window of any size: scaled to fit, keeping its
// proportions, centred; and the way back from a window pixel to stage twips.
// Free of Win32.

#include "player/format/Records.h"
#include "player/render/Matrix.h"

namespace player::app {

struct StageFit {
    double scale = 1;  // window pixels per stage pixel
    int x = 0, y = 0;  // the stage's top left corner in the window
    int width = 0, height = 0;
};

// The stage's own size in pixels: a twentieth of its frame rect, at least 1.
int stagePixels(std::int32_t twipsMin, std::int32_t twipsMax);

StageFit fitStage(const format::Rect& stage, int clientWidth, int clientHeight);
// At its own size, centred (a movie that forbids scaling): it may stick out.
StageFit centreStage(const format::Rect& stage, int clientWidth, int clientHeight);

// Stage twips to the pixels of a canvas of fit.width x fit.height.
render::Matrix stageToCanvas(const format::Rect& stage, const StageFit& fit);

// A window pixel to stage twips (the frame rect's own coordinates).
render::Point windowToStage(const format::Rect& stage, const StageFit& fit, int x, int y);

}  // namespace player::app
