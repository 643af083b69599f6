#pragma once
// A timeline being played: the root movie or a sprite instance. It holds its
// own display list and frame position and is driven one frame per movie frame
// (step), or to any frame by a goto.

#include "player/display/DisplayObject.h"
#include "player/display/MouseState.h"

#include <memory>
#include <string_view>

namespace player::display {

class Drawing;

class MovieClip : public DisplayObject {
public:
    // Builds nothing yet: enterFirstFrame() does (the root waits for the
    // first advance; a sprite enters at once when placed).
    MovieClip(Context& context, const format::Timeline& timeline, std::uint16_t character, int depth);
    ~MovieClip() override;

    const format::Timeline& timeline() const { return timeline_; }
    const DisplayList& children() const { return children_; }
    DisplayList& children() { return children_; }

    int currentFrame() const { return currentFrame_; }  // 1-based; 0 before the first
    int frameCount() const { return static_cast<int>(timeline_.frames.size()); }
    bool playing() const { return playing_; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }

    void enterFirstFrame();
    // The per-frame step: the next frame when playing, the first after the last.
    // A timeline of one frame stays where it is.
    void step();
    // To a frame number, clamped to the timeline; only the target frame is
    // entered for the script host. Forward replays the frames
    // between; backward rebuilds from the first frame, keeping the instances
    // that are placed by the same tag in the target frame.
    void gotoFrame(int frame);
    // false when there is no such label.
    bool gotoLabel(std::string_view label);
    void nextFrame();
    void prevFrame();

    // A child by instance name; names compare without case before version 7.
    DisplayObject* childByName(std::string_view name) const;

    // Removes what is at a depth (the script host hears of it first). An
    // instance whose unload code has yet to run moves below depth 0 instead
    // (see ScriptHost::unloading); removing it from there removes it.
    void removeAt(int depth, bool byTimeline = false);

    // The clip's own drawing, made on first use; drawn beneath its children.
    Drawing& drawing();
    // nullptr when no script has drawn in the clip.
    const Drawing* drawingIfAny() const { return drawing_.get(); }
    // A duplicate's drawing is a copy of the original's.
    void copyDrawing(const MovieClip& from);

    // An instance a script made (attachMovie, duplicateMovieClip...): put at
    // its depth in place of what was there, its first frame entered, then
    // the script host told. The timeline leaves it alone from then on.
    DisplayObject& placeByScript(std::unique_ptr<DisplayObject> object);
    // Exchanges what is at two depths (either may be empty); the timeline
    // leaves both alone from then on.
    void swapDepths(int a, int b);

    // A clip that catches the pointer as a button does (see PointerRole):
    // one step of its state machine, told to the script host.
    MouseState mouseState() const { return mouseState_; }
    void setMouseState(MouseState state);

private:
    void applyFrames(int target);

    const format::Timeline& timeline_;
    DisplayList children_;
    int currentFrame_ = 0;
    bool playing_ = true;
    MouseState mouseState_ = MouseState::Idle;
    std::unique_ptr<Drawing> drawing_;
};

// A new instance of a character, or nullptr for an id that cannot be placed.
// A sprite enters its first frame at once.
std::unique_ptr<DisplayObject> instantiate(Context& context, std::uint16_t character, int depth, MovieClip* parent);

// Steps a clip and everything below it by one frame: the clip first, then its
// children in depth order (those made in this frame wait for the next).
void stepTree(MovieClip& clip);

}  // namespace player::display
