#include "player/app/StageFit.h"

#include <algorithm>
#include <cmath>

namespace player::app {

int stagePixels(std::int32_t twipsMin, std::int32_t twipsMax) {
    const std::int64_t span = std::int64_t{twipsMax} - twipsMin;
    return static_cast<int>(std::max<std::int64_t>(1, span / 20));
}

StageFit fitStage(const format::Rect& stage, int clientWidth, int clientHeight) {
    const int width = stagePixels(stage.xMin, stage.xMax);
    const int height = stagePixels(stage.yMin, stage.yMax);
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    StageFit fit;
    fit.scale = std::min(double(clientWidth) / width, double(clientHeight) / height);
    // The side that fits exactly keeps the client's length, so no sliver of background shows there.
    fit.width = std::clamp(static_cast<int>(std::lround(width * fit.scale)), 1, clientWidth);
    fit.height = std::clamp(static_cast<int>(std::lround(height * fit.scale)), 1, clientHeight);
    fit.x = (clientWidth - fit.width) / 2;
    fit.y = (clientHeight - fit.height) / 2;
    return fit;
}

StageFit centreStage(const format::Rect& stage, int clientWidth, int clientHeight) {
    StageFit fit;
    fit.width = stagePixels(stage.xMin, stage.xMax);
    fit.height = stagePixels(stage.yMin, stage.yMax);
    fit.x = (clientWidth - fit.width) / 2;
    fit.y = (clientHeight - fit.height) / 2;
    return fit;
}

render::Matrix stageToCanvas(const format::Rect& stage, const StageFit& fit) {
    const double s = fit.scale / 20;
    return {s, 0, 0, s, -stage.xMin * s, -stage.yMin * s};
}

render::Point windowToStage(const format::Rect& stage, const StageFit& fit, int x, int y) {
    return {stage.xMin + (x - fit.x) * 20 / fit.scale, stage.yMin + (y - fit.y) * 20 / fit.scale};
}

}  // namespace player::app
