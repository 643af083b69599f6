#pragma once
// The script machine bound to a movie's display list: the objects of its
// clips, the order in which code runs within a frame, the events of clips
// and buttons, and what the movie asks of the program around it (trace
// lines, the projector's commands, the clock).
//
// Within a frame, as the reference player does it: the clips that were on
// the display list step newest first, each with its enterFrame event before
// its frame's actions. A frame's tags run in their order: its DoAction
// blocks, and for each new instance its load event followed by its own
// first frame. A new instance's initialize and construct events (and the
// constructor of its registered class) run as soon as the display list is
// built, before the queued code; DoInitAction runs once, when the root
// reaches or passes its frame, before anything else of that frame.

#include "player/display/MoviePlayer.h"
#include "player/display/ScriptHost.h"
#include "player/script/Machine.h"
#include "player/runtime/DisplayClip.h"
#include "player/runtime/StageScripts.h"
#include "player/runtime/TextInput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace player::script::runtime {

// What the movie asks of the program that plays it.
struct Outputs {
    std::function<void(std::string_view line)> trace;
    // fscommand other than quit (quit is quitRequested()).
    std::function<void(std::string_view command, std::string_view arguments)> command;
    // Milliseconds since the movie started, as getTimer() reports them.
    std::function<double()> clock;
    // The system's clipboard, text as UTF-8 (none: no clipboard).
    std::function<void(std::string_view text)> copyText;
    std::function<std::string()> pasteText;
    // Whether a lock key (Caps, Num, Scroll Lock: its key code) is on.
    std::function<bool(int code)> keyToggled;
};

class Runtime : public display::ScriptHost, public Host {
public:
    Runtime(int swfVersion, Outputs outputs);
    ~Runtime() override;

    // Binds the player, which must have been made with this runtime as its
    // script host; nothing runs before.
    void attach(display::MoviePlayer& player);

    Machine& machine() { return *machine_; }
    display::MoviePlayer& player() { return *player_; }
    const format::Movie& movie() { return player_->movie(); }
    // fscommand("quit") was called: the program ends after this frame.
    bool quitRequested() const { return quit_; }

    // The script object of a display object, made on first use.
    DisplayClip* objectFor(display::DisplayObject& object);
    DisplayClip* objectIfAny(const display::DisplayObject& object) const;
    display::MovieClip& rootClip() { return player_->root(); }

    // Runs the scripts a display list change by a script queued: its new
    // instances' initialize and construct events at once, the rest after
    // what is already queued.
    void settle();
    // Runs code called from outside the frame's queue (a timer) as queued
    // code runs: what it sets off (a new clip's load event...) waits until
    // it has returned.
    void runScript(const std::function<void()>& code);

    // The pointer in stage twips, as _xmouse reads it.
    render::Point pointer() const { return pointer_; }
    std::string_view quality() const { return quality_; }
    void setQuality(std::string quality) { quality_ = std::move(quality); }
    DisplayClip* dragged() const { return drag_.clip; }
    void startDragging(DisplayClip& clip, bool lockCenter, const double* constraint);
    // The dragged clip keeps the _droptarget it had when let go.
    void stopDragging();
    // _url: where the movie came from.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    // The name a character is exported under (ExportAssets), and the other way.
    const std::string* exportName(std::uint16_t character) const;
    std::optional<std::uint16_t> exported(std::string_view name) const;
    // A new instance of what `like` shows (an empty clip for an empty clip).
    static std::unique_ptr<display::DisplayObject> makeInstance(const display::DisplayObject& like, int depth);
    // The timeline of createEmptyMovieClip's clips: one empty frame.
    static const format::Timeline& emptyTimeline();
    // An init object's enumerable properties set on a new instance.
    void copyProperties(Object* from, Object* to);

    // Removes a script's instance (removeMovieClip); timeline instances stay.
    void removeScriptInstance(DisplayClip& clip);
    // duplicateMovieClip: nullptr when the clip cannot be copied.
    DisplayClip* duplicate(DisplayClip& clip, std::string_view name, int depth, Object* init);

    // ---------------------------------------------------------------- Host
    ClipObject* root() override;
    ClipObject* level(int n) override;
    void trace(std::string_view line) override;
    double timer() override;
    void getURL(std::string_view url, std::string_view target, int method) override;
    void cloneSprite(ClipObject& source, std::string_view name, int depth) override;
    void removeSprite(ClipObject& clip) override;
    void startDrag(ClipObject& clip, bool lockCenter, const double* constraint) override;
    void endDrag() override { stopDragging(); }
    void toggleQuality() override;
    void stopSounds() override;
    bool exportedBitmap(std::string_view name, int& width, int& height, std::vector<std::uint32_t>& pixels) override;

    // ---------------------------------------------------------------- display::ScriptHost
    void beginFrame() override;
    void frameEntered(display::MovieClip& clip, int frame) override;
    void placed(display::DisplayObject& object) override;
    void removing(display::DisplayObject& object) override;
    bool unloading(display::DisplayObject& object, bool byTimeline) override;
    void enterFrame(display::MovieClip& clip) override;
    void buttonTransition(display::Button& button, std::uint16_t condition) override;
    void clipTransition(display::MovieClip& clip, std::uint16_t condition) override;
    void pointerRole(const display::DisplayObject& object, display::PointerRole& role) override;
    void endOfFrame() override;
    void pointerMoved(double x, double y) override;
    void pointerPressed(double x, double y) override;
    void pointerReleased(double x, double y) override;

    // Clip events to every clip that has them (mouse and keys): their
    // onClipEvent code, then their handler property.
    void broadcastClipEvent(std::uint32_t event);

    // Keys from the window: code is the virtual key code, ascii the
    // character it types (0 for none). Key's listeners, the clips' keyDown
    // and keyUp events, and buttons' key presses.
    void keyPressed(int code, int ascii);
    void keyReleased(int code, int ascii);
    // The mouse wheel turned by lines (up is positive) over the pointer: a
    // field there that lets the wheel scroll it scrolls, then the Mouse's
    // listeners hear onMouseWheel with the lines and what is under it.
    void wheelTurned(int lines);
    // Characters the keyboard typed after a key press, for the focused field.
    void charactersTyped(std::u32string_view text);
    // The window lost the keyboard: no key is held any more.
    void keysLost();
    // The caret's blink, at the system's rate.
    void caretBlink() { input_->blink(); }
    TextInput& textInput() { return *input_; }
    const Outputs& outputs() const { return outputs_; }
    // Key, Mouse, Stage, timers and the other built-ins of the stage.
    stage::StageScripts& stage() { return *stage_; }

private:
    // One piece of code to run: a block of actions with a clip as this and
    // target, or a handler property of the clip called.
    struct Task {
        DisplayClip* clip = nullptr;
        std::span<const std::uint8_t> code;
        const char* handler = nullptr;
        // Unload code runs although the instance has gone.
        bool evenIfRemoved = false;
    };
    // The code one clip's step queued in a frame.
    struct Bucket {
        std::uint64_t serial = 0;
        std::vector<Task> tasks;
    };

    struct Flush;
    std::vector<Task>& sink();
    void queueEvent(DisplayClip* clip, const format::PlaceObject* placement, std::uint32_t event, const char* handler,
                    bool evenIfRemoved = false);
    static void addEvent(std::vector<Task>& out, DisplayClip* clip, const format::PlaceObject* placement,
                         std::uint32_t event, const char* handler, bool evenIfRemoved = false);
    bool hasUnloadCode(display::DisplayObject& object);
    bool treeHasUnloadCode(display::DisplayObject& object);
    void dropSilentChildren(display::DisplayObject& object);
    void emitUnloads(const display::MovieClip* parent, std::optional<int> depth);
    void finishUnloads();
    void runNow(DisplayClip* clip, const format::PlaceObject* placement, std::uint32_t event);
    void flush();
    void emitFrame(Flush& state, display::MovieClip& clip, int frame);
    void emitNew(Flush& state, display::DisplayObject& object);
    void runInitActions(int throughFrame);
    Object* classOf(const display::DisplayObject& object);
    void construct(display::DisplayObject& object);
    void runQueue();
    void runTask(const Task& task);
    void callHandler(DisplayClip* clip, const char* name);
    void buttonKeyPress(int code, int ascii);
    void collectGarbage();
    void dragTo();
    void updateDropTarget();
    // A property found on the object or its prototypes as stored, without
    // calling a getter (the pointer's walk asks while no script may run).
    const Property* storedProperty(Object* object, std::string_view name) const;
    render::Point parentPointer(const display::DisplayObject& object) const;

    Outputs outputs_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<stage::StageScripts> stage_;
    std::unique_ptr<TextInput> input_;
    display::MoviePlayer* player_ = nullptr;
    std::unordered_map<const display::DisplayObject*, DisplayClip*> objects_;
    std::unordered_map<std::uint16_t, std::string> exportNames_;

    // What the display list reported since the last flush, in its order.
    std::vector<std::pair<display::MovieClip*, int>> entered_;
    std::vector<display::DisplayObject*> placed_;
    std::vector<Flush*> flushing_;
    // Sprites whose load event has been queued: only they hear unload.
    std::unordered_set<const display::DisplayObject*> loaded_;
    // The unload code of instances the timeline removed, queued when the
    // frame's code reaches the tag that removed them.
    struct Unload {
        const display::MovieClip* parent = nullptr;
        int depth = 0;
        std::vector<Task> tasks;
    };
    std::vector<Unload> unloads_;
    // Instances kept below depth 0 while their unload code runs; removed at
    // the end of the frame.
    std::vector<display::DisplayObject*> lingering_;

    std::vector<Bucket> buckets_;
    bool inFrame_ = false;
    std::vector<Task> queue_;
    std::size_t next_ = 0;
    std::size_t insertAt_ = 0;  // where code to run right after the current task goes
    bool running_ = false;

    std::set<std::pair<int, int>> initActionsRun_;  // (frame index, tag index) of the root
    std::uint64_t unnamed_ = 0;
    bool quit_ = false;
    bool halted_ = false;  // a script ran past the time limit: no more run
    std::string quality_ = "HIGH";
    render::Point pointer_;
    struct Drag {
        DisplayClip* clip = nullptr;
        bool lockCenter = false;
        render::Point grab;  // pointer minus the clip's position when the drag began (twips)
        std::optional<std::array<double, 4>> constraint;
    } drag_;
    std::string url_;
};

// The MovieClip class: all its prototype's methods (MovieClipClass.cpp and
// the other MovieClip*.cpp files), and the constructor on _global.
void installMovieClip(Machine& machine);

// The clip a value names: a clip object, or a target path from base.
DisplayClip* clipOf(Machine& machine, const Value& value, Object* base);

}  // namespace player::script::runtime
