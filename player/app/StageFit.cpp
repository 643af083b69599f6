/*
 * Decides where and at what scale the stage is drawn in a client area, from a scale mode, an
 * alignment and a zoom about a stage point. It turns that placement into matrices from stage twips
 * to window or canvas pixels, and maps window pixels back to twips. The two name parsers produce
 * the mode and alignment that fitStage takes. visiblePart clips the fit, stageToWindowPart builds
 * the drawing transform from it, and windowToStage undoes it, so drawing and pointer agree only
 * when both use the same StageFit.
 */
#include "player/app/StageFit.h"

#include "player/Units.h"


#include <algorithm>
#include <cctype>
#include <cmath>

namespace player::app {
namespace {

// Lengths are compared first, then each pair is lowered; the cast to unsigned char keeps bytes
// above 127 from reaching std::tolower as negative values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where a length of `size` starts in `room`: against one edge, the other, or centred.
int place(int room, int size, bool start, bool end) {
    // Start wins over end. Centred, room 1100 and size 825 give 137; a size larger than the room
    // gives a negative start, e.g. room 600 and size 800 give -100, cut evenly on both sides.
    if (start) return 0;
    if (end) return room - size;
    return (room - size) / 2;
}

}  // namespace

// Empty or unknown text falls through to ShowAll.
ScaleMode scaleModeNamed(std::string_view name) {
    if (sameText(name, "noBorder")) return ScaleMode::NoBorder;
    if (sameText(name, "exactFit")) return ScaleMode::ExactFit;
    if (sameText(name, "noScale")) return ScaleMode::NoScale;
    return ScaleMode::ShowAll;
}

// Letters count in any case and order; other characters are skipped, so "tr" sets top and right.
StageAlign stageAlignNamed(std::string_view letters) {
    StageAlign align;
    for (const char c : letters) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'T': align.top = true; break;
        case 'B': align.bottom = true; break;
        case 'L': align.left = true; break;
        case 'R': align.right = true; break;
        default: break;
        }
    }
    // Both edges of one axis: the first named of the pair wins, as top and left do.
    if (align.top && align.bottom) align.bottom = false;
    if (align.left && align.right) align.right = false;
    return align;
}

int stagePixels(std::int32_t twipsMin, std::int32_t twipsMax) {
    // The span is taken in 64 bits so extreme twips cannot overflow; the floor of 1 keeps
    // fitStage's divisions defined, also for an empty or inverted rect.
    const std::int64_t span = std::int64_t{twipsMax} - twipsMin;
    return static_cast<int>(std::max<std::int64_t>(1, units::twipsToPixelsTruncated(span)));
}

StageFit stageAtOwnSize(const format::Rect& stage) {
    return {1, 1, 0, 0, stagePixels(stage.xMin, stage.xMax), stagePixels(stage.yMin, stage.yMax)};
}

StageFit fitStage(const format::Rect& stage, int clientWidth, int clientHeight, ScaleMode mode, StageAlign align,
                  double zoom, render::Point centre) {
    const int width = stagePixels(stage.xMin, stage.xMax);
    const int height = stagePixels(stage.yMin, stage.yMax);
    // A zero client (a minimised window) is raised to 1 so the ratios stay positive.
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    // Example: stage 550x400 in a client of 1100x600 gives fitX 2 and fitY 1.5; showAll takes 1.5
    // (825x600 at x 137), noBorder takes 2 (1100x800 at y -100).
    const double fitX = double(clientWidth) / width, fitY = double(clientHeight) / height;
    StageFit fit;
    switch (mode) {
    case ScaleMode::ShowAll: fit.scaleX = fit.scaleY = std::min(fitX, fitY); break;
    case ScaleMode::NoBorder: fit.scaleX = fit.scaleY = std::max(fitX, fitY); break;
    case ScaleMode::ExactFit: fit.scaleX = fitX, fit.scaleY = fitY; break;
    case ScaleMode::NoScale: fit.scaleX = fit.scaleY = 1; break;
    }
    // The side that fits exactly keeps the client's length, so no sliver of background shows there.
    const auto length = [](int pixels, double scale, int client) {
        const int scaled = std::max(1, static_cast<int>(std::lround(pixels * scale)));
        // Example: a side that scales to 1099 in a client of 1100 becomes 1100.
        return std::abs(scaled - client) <= 1 ? client : scaled;
    };
    fit.width = length(width, fit.scaleX, clientWidth);
    fit.height = length(height, fit.scaleY, clientHeight);
    fit.x = place(clientWidth, fit.width, align.left, align.right);
    fit.y = place(clientHeight, fit.height, align.top, align.bottom);
    // Only a zoom above 1 changes the fit, and then the alignment's placement is replaced.
    if (zoom > 1) {
        // The centre's place on the stage as drawn unzoomed, scaled up around the window's middle.
        const double cx = (centre.x - stage.xMin) / units::kTwipsPerPixel * fit.scaleX,
                     cy = (centre.y - stage.yMin) / units::kTwipsPerPixel * fit.scaleY;
        fit.scaleX *= zoom, fit.scaleY *= zoom;
        // Zoomed lengths are not snapped to the client, so the clamp below works on the true size.
        fit.width = std::max(1, static_cast<int>(std::lround(width * fit.scaleX)));
        fit.height = std::max(1, static_cast<int>(std::lround(height * fit.scaleY)));
        const auto settle = [](double wanted, int size, int client) {
            // Where the stage covers the window side, never past its edges; otherwise centred.
            if (size <= client) return (client - size) / 2;
            // With client 1100 and size 2200, a wanted 300 becomes 0 and -1500 becomes -1100.
            return static_cast<int>(std::lround(std::clamp(wanted, double(client - size), 0.0)));
        };
        fit.x = settle(clientWidth / 2.0 - cx * zoom, fit.width, clientWidth);
        fit.y = settle(clientHeight / 2.0 - cy * zoom, fit.height, clientHeight);
    }
    return fit;
}

ClientArea visiblePart(const StageFit& fit, int clientWidth, int clientHeight) {
    ClientArea area;
    // Right and bottom are clamped to no less than left and top, so a stage outside gives an empty
    // area. Example: x -100, width 2200, client 1100 give 0 to 1100.
    area.left = std::clamp(fit.x, 0, std::max(clientWidth, 0));
    area.top = std::clamp(fit.y, 0, std::max(clientHeight, 0));
    area.right = std::clamp(fit.x + fit.width, area.left, std::max(clientWidth, 0));
    area.bottom = std::clamp(fit.y + fit.height, area.top, std::max(clientHeight, 0));
    return area;
}

render::Matrix stageToWindowPart(const format::Rect& stage, const StageFit& fit, int originX, int originY) {
    // Twips are divided down to stage pixels before the fit's scale; stage.xMin lands at fit.x,
    // shifted by the origin so canvas pixel 0 is window pixel originX.
    const double sx = fit.scaleX / units::kTwipsPerPixel, sy = fit.scaleY / units::kTwipsPerPixel;
    return {sx, 0, 0, sy, -stage.xMin * sx + (fit.x - originX), -stage.yMin * sy + (fit.y - originY)};
}

render::Matrix stageToCanvas(const format::Rect& stage, const StageFit& fit) {
    return stageToWindowPart(stage, fit, fit.x, fit.y);
}

render::Point windowToStage(const format::Rect& stage, const StageFit& fit, double x, double y) {
    // The inverse of stageToWindowPart with origin (0, 0): subtract the corner, undo the scale,
    // add the frame rect's minimum.
    return {stage.xMin + (x - fit.x) * units::kTwipsPerPixel / fit.scaleX,
            stage.yMin + (y - fit.y) * units::kTwipsPerPixel / fit.scaleY};
}

}  // namespace player::app
