/*
 * Wires the parsed movie, the display tree, the mixer and the pointer tracker together behind
 * MoviePlayer. Every hook the display tree fires goes through Hooks, which records the root's
 * background colour, hands frame and button sounds to SoundStarter and tells the pointer tracker
 * of removals before passing the hook on to the script host (a default ScriptHost of its own when
 * none was given). advanceFrame enters or steps the root between beginFrame and endOfFrame, then
 * re-targets a pointer that stood still. Pointer events hit-test the tree through the library's
 * shapes, and the tracker hears of the target before the script host hears of the event.
 */
#include "player/display/MoviePlayer.h"

#include "player/audio/Mixer.h"
#include "player/audio/Mp3.h"
#include "player/audio/SoundBank.h"

#include "player/display/Button.h"
#include "player/display/Geometry.h"
#include "player/display/Library.h"
#include "player/display/MovieClip.h"
#include "player/display/Painter.h"
#include "player/display/Pointer.h"
#include "player/display/Walk.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace player::display {

namespace {

// The sounds a frame or a button starts: event sounds by their SoundInfo,
// each timeline's stream block by block, restarted when the timeline jumps.
class SoundStarter {
public:
    // The bank's MP3 decoders are opened through the platform; the lambda holds the platform by
    // reference, so the platform must outlive this starter.
    SoundStarter(const format::Movie& movie, audio::Mixer& mixer, Platform& platform)
        : bank_(movie, [&platform](const audio::Mp3Frame& first) { return platform.openMp3(first); }),
          mixer_(mixer),
          platform_(platform) {}

    audio::SoundBank& bank() { return bank_; }

    void frameEntered(const MovieClip& clip, int frame) {
        const format::Timeline& timeline = clip.timeline();
        // Each clip's last entered frame, keyed by its DisplayObject address; a clip not seen yet
        // reads 0, so entering frame 1 counts as a step.
        int& last = lastFrame_[static_cast<const DisplayObject*>(&clip)];
        // A step is the next frame or the wrap from the last back to 1: for a 10-frame timeline,
        // last 10 and frame 1 is a step, while last 3 and frame 7 is a jump, which restarts the
        // stream.
        const bool steps = frame == last + 1 || (frame == 1 && last == static_cast<int>(timeline.frames.size()));
        last = frame;
        for (const auto& tag : timeline.frames[frame - 1].tags) {
            if (const auto* start = std::get_if<format::StartSound>(&tag)) {
                // A StartSound that names a class plays the sound exported under that name;
                // otherwise it plays its sound id.
                const format::CharacterId id = start->className.empty() ? start->soundId : bank_.exported(start->className);
                play(id, start->info, static_cast<const DisplayObject*>(&clip));
            } else if (const auto* block = std::get_if<format::SoundStreamBlock>(&tag)) {
                // Blocks of a timeline without a stream head have no sound shape to decode by, so
                // they are skipped.
                if (!timeline.streamHead) continue;
                const void* owner = static_cast<const DisplayObject*>(&clip);
                // The stream belongs to the clip as owner, so removing the clip lets the mixer
                // disown it; on a jump the mixer is told to restart as well.
                mixer_.streamBlock(owner, streamBlock(owner, timeline.streamHead->shape, *block, !steps), !steps);
            }
        }
    }

    void buttonTransition(const Button& button, std::uint16_t condition) {
        using namespace format::button_condition;
        // Maps the condition to one of the definition's four sound slots; any other transition
        // plays nothing.
        int slot = -1;
        switch (condition) {
        case OverUpToIdle: slot = 0; break;
        case IdleToOverUp: slot = 1; break;
        case OverUpToOverDown: slot = 2; break;
        case OverDownToOverUp: slot = 3; break;
        default: return;
        }
        if (const auto& sound = button.definition().sounds[static_cast<std::size_t>(slot)])
            play(sound->soundId, sound->info, static_cast<const DisplayObject*>(&button));
    }

    // The object and everything inside it go.
    void removing(const DisplayObject& object) {
        // Drops the frame position and MP3 decoder and has the mixer disown the object's sounds;
        // the recursion does the same for a sprite's children, which own their sounds separately.
        lastFrame_.erase(&object);
        mp3Streams_.erase(&object);
        mixer_.disown(&object);
        if (object.kind() != CharacterKind::Sprite) return;
        for (const auto& [depth, child] : static_cast<const MovieClip&>(object).children()) removing(*child);
    }

private:
    void play(format::CharacterId id, const format::SoundInfo& info, const void* owner) {
        // A sync-stop entry stops that sound id in the mixer, with no owner given, and starts
        // nothing.
        if (info.syncStop) {
            mixer_.stop(id, nullptr);
            return;
        }
        // An id the bank yields nothing for plays nothing.
        if (auto pcm = bank_.sound(id)) mixer_.start(std::move(pcm), info, owner, id);
    }

    // An MP3 stream's frames may cross blocks and draw on the frames before
    // them, so each timeline keeps its decoder from block to block; a jump
    // starts a new one, leaving out the samples the block says belong before it.
    std::shared_ptr<const audio::Pcm> streamBlock(const void* owner, const format::SoundShape& shape,
                                                  const format::SoundStreamBlock& block, bool restart) {
        // Formats other than MP3 decode each block on its own.
        if (shape.format != static_cast<std::uint8_t>(format::SoundFormat::Mp3))
            return std::make_shared<const audio::Pcm>(audio::decodeSound(shape, block.data.bytes()));
        auto& stream = mp3Streams_[owner];
        // A new decoder on a jump or on this owner's first block.
        if (restart || !stream)
            stream = std::make_unique<audio::Mp3Stream>(
                [this](const audio::Mp3Frame& first) { return platform_.openMp3(first); });
        audio::Pcm pcm;
        pcm.rateCode = shape.rateCode;
        stream->append(block.data.bytes(), pcm);
        // seekSamples counts sample frames: skipping 576 in stereo erases 1152 interleaved values,
        // and the count is capped at what this block decoded.
        if (restart && block.seekSamples > 0) {
            const std::size_t skipped = std::min<std::size_t>(static_cast<std::size_t>(block.seekSamples), pcm.frames());
            pcm.samples.erase(pcm.samples.begin(),
                              pcm.samples.begin() + static_cast<std::ptrdiff_t>(skipped * static_cast<std::size_t>(pcm.channels)));
        }
        return std::make_shared<const audio::Pcm>(std::move(pcm));
    }

    audio::SoundBank bank_;
    audio::Mixer& mixer_;
    Platform& platform_;
    // Keyed by the object's address as a DisplayObject; entries are erased in removing().
    std::unordered_map<const void*, int> lastFrame_;
    std::unordered_map<const void*, std::unique_ptr<audio::Mp3Stream>> mp3Streams_;
};

// Passes every hook on to the movie's script host, taking what the player
// itself needs on the way: the background colour of the root's frames, the
// sounds of frames and buttons, and the pointer's buttons leaving the
// display list.
class Hooks : public ScriptHost {
public:
    // none_ is declared before scripts_, so it is built before scripts_ binds to it.
    Hooks(ScriptHost* scripts, PointerTracker& pointer, SoundStarter& sounds)
        : scripts_(scripts ? *scripts : none_), pointer_(pointer), sounds_(sounds) {}

    void setRoot(const MovieClip* root) { root_ = root; }
    // White until the movie gives a first colour or the root passes a SetBackgroundColor.
    format::Rgba background = {255, 255, 255, 255};

    void frameEntered(MovieClip& clip, int frame) override {
        // Only the root's frames set the background; with several SetBackgroundColor tags in one
        // frame, the last one wins.
        if (&clip == root_)
            for (const auto& tag : clip.timeline().frames[frame - 1].tags)
                if (const auto* colour = std::get_if<format::SetBackgroundColor>(&tag)) background = colour->color;
        // Frame sounds start before the script host hears of the frame.
        sounds_.frameEntered(clip, frame);
        scripts_.frameEntered(clip, frame);
    }
    void placed(DisplayObject& object) override { scripts_.placed(object); }
    void removing(DisplayObject& object) override {
        // The pointer tracker forgets the object before anything else sees the removal.
        pointer_.forget(object);
        sounds_.removing(object);
        scripts_.removing(object);
    }
    bool unloading(DisplayObject& object, bool byTimeline) override {
        return scripts_.unloading(object, byTimeline);
    }
    void enterFrame(MovieClip& clip) override { scripts_.enterFrame(clip); }
    void buttonTransition(Button& button, std::uint16_t condition) override {
        sounds_.buttonTransition(button, condition);
        scripts_.buttonTransition(button, condition);
    }
    void clipTransition(MovieClip& clip, std::uint16_t condition) override { scripts_.clipTransition(clip, condition); }
    void pointerRole(const DisplayObject& object, PointerRole& role) override { scripts_.pointerRole(object, role); }
    void beginFrame() override { scripts_.beginFrame(); }
    void endOfFrame() override { scripts_.endOfFrame(); }
    void pointerMoved(double x, double y) override { scripts_.pointerMoved(x, y); }
    void pointerPressed(double x, double y) override { scripts_.pointerPressed(x, y); }
    void pointerReleased(double x, double y) override { scripts_.pointerReleased(x, y); }

private:
    ScriptHost none_;
    ScriptHost& scripts_;
    PointerTracker& pointer_;
    SoundStarter& sounds_;
    const MovieClip* root_ = nullptr;
};

// Two pixels wide, yellow, just around the object's box on the canvas.
void drawFocusRectangle(Painter& painter, const DisplayObject& object, const render::Matrix& twipsToPixels) {
    constexpr double kWidth = 2;
    constexpr format::Rgba kYellow{255, 255, 0, 255};
    const auto own = ownBounds(object);
    // An object with no bounds of its own gets no rectangle.
    if (!own) return;
    // Its own bounds under its stage transform and then twipsToPixels, so the box is in canvas
    // pixels.
    const render::Rect box = boxUnder(*own, twipsToPixels * toStage(object));
    // Widened out to whole pixels and then by the width: a box from 10.3 to 20.6 gives x0 = 8 and
    // x1 = 23.
    const double x0 = std::floor(box.xMin) - kWidth, y0 = std::floor(box.yMin) - kWidth;
    const double x1 = std::ceil(box.xMax) + kWidth, y1 = std::ceil(box.yMax) + kWidth;
    // Top and bottom strips span the whole width; the side strips fit between them, so no corner
    // is painted twice.
    const render::Rect edges[] = {{x0, y0, x1, y0 + kWidth},
                                  {x0, y1 - kWidth, x1, y1},
                                  {x0, y0 + kWidth, x0 + kWidth, y1 - kWidth},
                                  {x1 - kWidth, y0 + kWidth, x1, y1 - kWidth}};
    // An identity matrix, since the edges are already in canvas pixels.
    for (const render::Rect& edge : edges) painter.fillRect(edge, Matrix{}, ColorTransform{}, kYellow);
}

}  // namespace

// Members are built in declaration order, which the constructor depends on: the mixer before
// sounds, pointer and sounds before hooks, hooks before context, and root last, after everything
// its hooks reach.
struct MoviePlayer::State {
    State(format::Movie parsed, Platform& platform, ScriptHost* scripts)
        : movie(std::move(parsed)),
          sounds(movie, mixer, platform),
          hooks(scripts, pointer, sounds),
          context{movie, hooks},
          library(movie, platform),
          root(context, movie.root, 0, 0) {
        // Hooks compares clips against this address to pick up background colours.
        hooks.setRoot(&root);
        // A movie whose first frame has not run yet shows its first colour.
        if (movie.background) hooks.background = *movie.background;
    }

    // Hit-tests from the root with an identity matrix, so x and y are in stage twips.
    DisplayObject* targetAt(double x, double y) {
        const LibraryHitTest test(library);
        return pointerTargetAt(root, test, Matrix{}, x, y);
    }

    format::Movie movie;
    audio::Mixer mixer;
    SoundStarter sounds;
    PointerTracker pointer;
    Hooks hooks;
    Context context;
    Library library;
    MovieClip root;
    // The last pointer position; empty until the first pointer event.
    std::optional<std::pair<double, double>> pointerAt;
    // Not owned; the caller keeps it on the display list while it is set.
    const DisplayObject* focusRectangle = nullptr;
};

MoviePlayer::MoviePlayer(format::Movie movie, Platform& platform, ScriptHost* scripts)
    : state_(std::make_unique<State>(std::move(movie), platform, scripts)) {}

MoviePlayer::~MoviePlayer() = default;

const format::Movie& MoviePlayer::movie() const { return state_->movie; }
int MoviePlayer::frameCount() const { return state_->root.frameCount(); }
format::Rgba MoviePlayer::background() const { return state_->hooks.background; }
MovieClip& MoviePlayer::root() { return state_->root; }
Library& MoviePlayer::library() { return state_->library; }
audio::Mixer& MoviePlayer::mixer() { return state_->mixer; }
audio::SoundBank& MoviePlayer::sounds() { return state_->sounds.bank(); }

void MoviePlayer::advanceFrame() {
    State& s = *state_;
    // The tick advances before any hook of this frame runs.
    ++s.context.tick;
    s.hooks.beginFrame();
    // The first advance only enters frame 1; each later one steps the whole tree.
    if (s.root.currentFrame() == 0)
        s.root.enterFirstFrame();
    else
        stepTree(s.root);
    // What lies under a pointer that stands still may have changed.
    if (s.pointerAt) s.pointer.move(s.targetAt(s.pointerAt->first, s.pointerAt->second));
    s.hooks.endOfFrame();
}

void MoviePlayer::render(render::Canvas& canvas, const render::Matrix& twipsToPixels) {
    const format::Rgba colour = background();
    // Alpha is forced to 255, so the canvas starts opaque.
    canvas.clear(render::Rgba{colour.red, colour.green, colour.blue, 255});
    CanvasPainter painter(canvas, state_->library);
    drawTree(state_->root, painter, twipsToPixels, ColorTransform{});
    // Drawn after the tree so it lies over everything.
    if (state_->focusRectangle) drawFocusRectangle(painter, *state_->focusRectangle, twipsToPixels);
}

void MoviePlayer::setFocusRectangle(const DisplayObject* object) { state_->focusRectangle = object; }

void MoviePlayer::pointerMove(double x, double y) {
    // The position is kept so that advanceFrame can re-hit-test a pointer that stands still.
    state_->pointerAt.emplace(x, y);
    state_->pointer.move(state_->targetAt(x, y));
    state_->hooks.pointerMoved(x, y);
}

void MoviePlayer::pointerDown(double x, double y) {
    state_->pointerAt.emplace(x, y);
    state_->pointer.down(state_->targetAt(x, y));
    state_->hooks.pointerPressed(x, y);
}

void MoviePlayer::pointerUp(double x, double y) {
    state_->pointerAt.emplace(x, y);
    state_->pointer.up(state_->targetAt(x, y));
    state_->hooks.pointerReleased(x, y);
}

bool MoviePlayer::pointerOverButton() const { return state_->pointer.overButton(); }

bool MoviePlayer::pointerShowsHand() const { return state_->pointer.showsHand(); }

DisplayObject* MoviePlayer::drawnAt(double x, double y, const DisplayObject* excluded) {
    const LibraryHitTest test(state_->library);
    // The tree is the player's own: what the walk found may be changed.
    return const_cast<DisplayObject*>(topmostDrawnAt(state_->root, test, Matrix{}, x, y, excluded));
}

}  // namespace player::display
