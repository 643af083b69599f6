#pragma once
// Where the stage shows in a window of any size, as the movie's Stage.scaleMode
// and Stage.align ask and as far as the person zoomed in; and the way back from
// a window pixel to stage twips. Free of Win32.

#include "player/format/Records.h"
#include "player/render/Matrix.h"

#include <string_view>

namespace player::app {

enum class ScaleMode {
    ShowAll,   // the whole stage, proportions kept, bands of background beside it
    NoBorder,  // the whole window, proportions kept, the stage cut where it sticks out
    ExactFit,  // the whole window, stretched
    NoScale,   // the stage at its own size
};
// Stage.scaleMode's text, compared without case; anything else shows all.
ScaleMode scaleModeNamed(std::string_view name);

// Where the stage sits when it does not fill the window (Stage.align's
// letters): against the top or bottom, left or right edge, otherwise centred.
struct StageAlign {
    bool top = false, bottom = false, left = false, right = false;
};
StageAlign stageAlignNamed(std::string_view letters);

struct StageFit {
    double scaleX = 1, scaleY = 1;  // window pixels per stage pixel
    int x = 0, y = 0;               // the stage's top left corner in the window; negative when cut
    int width = 0, height = 0;      // the stage's size in the window
};

// The stage's own size in pixels: a twentieth of its frame rect, at least 1.
int stagePixels(std::int32_t twipsMin, std::int32_t twipsMax);

// The stage at its own size at the window's corner (snapshots, benchmarks).
StageFit stageAtOwnSize(const format::Rect& stage);

// zoom: how far the person zoomed in (1: not at all); centre: the stage point,
// in twips, shown in the middle of the window while zoomed. Zoomed, the stage
// always covers the window: the centre is moved as little as that needs.
StageFit fitStage(const format::Rect& stage, int clientWidth, int clientHeight, ScaleMode mode = ScaleMode::ShowAll,
                  StageAlign align = {}, double zoom = 1, render::Point centre = {0, 0});

// The part of the window the stage covers, clipped to the client area: what
// must be drawn. Empty (right <= left) when the stage lies outside.
struct ClientArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};
ClientArea visiblePart(const StageFit& fit, int clientWidth, int clientHeight);

// Stage twips to the pixels of a canvas that holds the window's pixels from
// (originX, originY) on: the whole stage for a canvas of fit.width x
// fit.height at (fit.x, fit.y).
render::Matrix stageToCanvas(const format::Rect& stage, const StageFit& fit);
render::Matrix stageToWindowPart(const format::Rect& stage, const StageFit& fit, int originX, int originY);

// A window pixel to stage twips (the frame rect's own coordinates).
render::Point windowToStage(const format::Rect& stage, const StageFit& fit, double x, double y);

}  // namespace player::app
