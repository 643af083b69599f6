#pragma once
// A movie's stage drawn as the player's window draws it, at the stage's own
// size: the render into a canvas, then the copy into the bytes the window
// blits. Shared by the benchmarks that time whole frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/app/FrameClock.h"
#include "player/app/StageFit.h"
#include "player/display/MoviePlayer.h"
#include "player/render/Canvas.h"

namespace bench {

class StageDrawing {
public:
    explicit StageDrawing(const player::display::MoviePlayer& player)
        : fit_(player::app::stageAtOwnSize(player.stage())),
          matrix_(player::app::stageToCanvas(player.stage(), fit_)),
          canvas_(fit_.width, fit_.height),
          dib_(std::size_t(fit_.width) * fit_.height * 4) {}

    void Draw(player::display::MoviePlayer& player) {
        player.render(canvas_, matrix_);
        canvas_.copyToBgra(dib_.data(), std::ptrdiff_t(fit_.width) * 4);
    }
    int Width() const { return fit_.width; }
    int Height() const { return fit_.height; }

private:
    player::app::StageFit fit_;
    render::Matrix matrix_;
    render::Canvas canvas_;
    std::vector<std::uint8_t> dib_;
};

// Frames a second the movie asks for (a movie that states 0 plays at full speed).
inline double FrameRate(const player::display::MoviePlayer& player) {
    return (player.frameRate() == 0 ? player::app::kFullSpeedRate : player.frameRate()) / 256.0;
}

}  // namespace bench
