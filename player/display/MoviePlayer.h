#pragma once
// The movie being played: the one object the application drives. It owns the
// parsed movie, the display tree with the root timeline, the decoded bitmaps
// and the drawn shapes, and the pointer's state for the buttons.
//
// Each advanceFrame() runs one frame of the movie as the reference player does:
// the first call enters frame 1; every later call steps the root (unless
// stopped) and every sprite (one frame each, looping at their ends), changing
// the display list, and then lets the script host run what the frame queued.

#include "player/display/Platform.h"
#include "player/display/ScriptHost.h"
#include "player/format/Records.h"
#include "player/render/Canvas.h"
#include "player/render/Matrix.h"

#include <memory>

namespace player::audio {
class Mixer;
class SoundBank;
}  // namespace player::audio

namespace player::display {

class DisplayObject;
class Library;
class MovieClip;

class MoviePlayer {
public:
    // The platform (and the script host, when given) must outlive the player.
    // Without a script host, no script runs.
    MoviePlayer(format::Movie movie, Platform& platform, ScriptHost* scripts = nullptr);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const format::Movie& movie() const;
    const format::Rect& stage() const { return movie().header.frameRect; }  // twips
    std::uint16_t frameRate() const { return movie().header.frameRate; }    // 8.8 fixed point, 0 as stored
    int frameCount() const;                                                 // of the root timeline
    // The colour of the last SetBackgroundColor the root has passed (white
    // before any).
    format::Rgba background() const;

    void advanceFrame();
    // The background over the whole canvas, then the movie; twipsToPixels maps
    // the stage's twips to canvas pixels (the frame rect's offset included).
    void render(render::Canvas& canvas, const render::Matrix& twipsToPixels);

    // The pointer in stage twips, and its button.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // Whether the pointer is over a button (or a clip acting as one) that
    // reacts to it, and whether that one shows the hand cursor.
    bool pointerOverButton() const;
    bool pointerShowsHand() const;
    // The topmost thing drawn at a stage point (see topmostDrawnAt), leaving
    // out the tree of `excluded`; nullptr for none.
    DisplayObject* drawnAt(double x, double y, const DisplayObject* excluded);

    // The object the keyboard's focus is on, drawn with a yellow rectangle
    // around its box; nullptr for none. It must stay on the display list
    // while it is set.
    void setFocusRectangle(const DisplayObject* object);

    // For the script machine.
    MovieClip& root();
    // The shapes, for hit tests by shape (see Geometry.h).
    Library& library();
    // Every sound playing: what frames and buttons start, and the script's
    // Sound objects; whoever plays the movie asks it for samples.
    audio::Mixer& mixer();
    audio::SoundBank& sounds();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace player::display
