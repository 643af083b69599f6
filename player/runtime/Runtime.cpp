/*
 * Connects the display list to the script machine. The player calls its hooks as instances are
 * placed, frames entered and instances removed, and as the pointer and keys change; each becomes a
 * task (a clip's actions, a frame's actions or a handler to call by name) that is queued and run
 * in order. During a frame, tasks go into buckets opened by beginFrame and by each enterFrame;
 * endOfFrame sorts the buckets by clip serial, moves them onto the queue, runs it and then removes
 * the instances that waited for their unload code. flush turns the placements and frame entries
 * recorded since the last flush into initialize, construct, load and frame tasks, and removing
 * drops removed instances from every flush still under way. objects_ maps each display object to
 * its script object, which collectGarbage keeps marked while the mapping lasts.
 */
#include "player/runtime/Runtime.h"

#include "player/Units.h"
#include "player/audio/Mixer.h"
#include "player/display/Button.h"
#include "player/display/Library.h"
#include "player/display/MovieClip.h"
#include "player/display/Pointer.h"
#include "player/display/Properties.h"
#include "player/display/TextField.h"
#include "player/runtime/Depths.h"
#include "player/runtime/KeyCodes.h"
#include "player/script/builtins/Install.h"

#include <algorithm>
#include <chrono>
#include <cctype>

namespace player::script::runtime {

namespace {

namespace ev = format::clip_event;

// Compares the prefix through sameName with case ignored, so "fscommand:quit" matches "FSCommand:"
// as well as the exact spelling; a text shorter than the prefix never matches.
bool startsWithFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           display::sameName(text.substr(0, prefix.size()), prefix, /*caseSensitive=*/false);
}

// Every instance in an object's tree, the object last (children before their
// parent, as their unload events run).
void subtree(display::DisplayObject& object, std::vector<display::DisplayObject*>& out) {
    if (object.kind() == display::CharacterKind::Sprite) {
        for (const auto& [depth, child] : static_cast<display::MovieClip&>(object).children()) subtree(*child, out);
    } else if (object.kind() == display::CharacterKind::Button) {
        for (const auto& [depth, child] : static_cast<display::Button&>(object).shown()) subtree(*child, out);
    }
    // The object is appended after its descendants, so a root holding A, which holds B, gives B,
    // A, root.
    out.push_back(&object);
}

// Unlike subtree, this goes parent first and keeps only sprites; a non-sprite child is skipped
// together with anything under it, so clips inside a button are not listed.
void clipsOf(display::MovieClip& clip, std::vector<display::MovieClip*>& out) {
    out.push_back(&clip);
    for (const auto& [depth, child] : clip.children())
        if (child->kind() == display::CharacterKind::Sprite) clipsOf(static_cast<display::MovieClip&>(*child), out);
}

// Maps one step of the mouse state machine to a handler name. Two steps share onDragOut and two
// share onDragOver; any other value, including several condition bits at once, gives nullptr, and
// then no handler task is queued.
const char* buttonHandler(std::uint16_t condition) {
    namespace c = format::button_condition;
    switch (condition) {
    case c::IdleToOverUp: return "onRollOver";
    case c::OverUpToIdle: return "onRollOut";
    case c::OverUpToOverDown: return "onPress";
    case c::OverDownToOverUp: return "onRelease";
    case c::OverDownToOutDown:
    case c::OverDownToIdle: return "onDragOut";
    case c::OutDownToOverDown:
    case c::IdleToOverDown: return "onDragOver";
    case c::OutDownToIdle: return "onReleaseOutside";
    default: return nullptr;
    }
}

// The clip event of a step of the mouse state machine.
std::uint32_t clipEventOf(std::uint16_t condition) {
    namespace c = format::button_condition;
    // Returns 0 for steps with no clip event; 0 matches no bit of allClipEvents, so addEvent adds
    // no clip actions for it.
    switch (condition) {
    case c::IdleToOverUp: return ev::RollOver;
    case c::OverUpToIdle: return ev::RollOut;
    case c::OverUpToOverDown: return ev::Press;
    case c::OverDownToOverUp: return ev::Release;
    case c::OverDownToOutDown:
    case c::OverDownToIdle: return ev::DragOut;
    case c::OutDownToOverDown:
    case c::IdleToOverDown: return ev::DragOver;
    case c::OutDownToIdle: return ev::ReleaseOutside;
    default: return 0;
    }
}

// A clip with any of these, as a handler or as clip actions, takes the
// pointer as a button does.
constexpr const char* kButtonHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                           "onRollOut", "onDragOver", "onDragOut"};
// Tested against a placement's allClipEvents in pointerRole: clip actions on any one of these
// events make the clip a pointer target.
constexpr std::uint32_t kButtonEvents =
    ev::Press | ev::Release | ev::ReleaseOutside | ev::RollOver | ev::RollOut | ev::DragOver | ev::DragOut;

// Key and data events share this table with the mouse ones; an event with no entry gives nullptr,
// so broadcastClipEvent queues only the clip actions for it.
const char* mouseHandler(std::uint32_t event) {
    switch (event) {
    case ev::MouseMove: return "onMouseMove";
    case ev::MouseDown: return "onMouseDown";
    case ev::MouseUp: return "onMouseUp";
    case ev::KeyDown: return "onKeyDown";
    case ev::KeyUp: return "onKeyUp";
    case ev::Data: return "onData";
    default: return nullptr;
    }
}

}  // namespace

// What one flush works through; a script run by it may flush again.
struct Runtime::Flush {
    // Sorted by serial in flush; drop can shrink it while flush walks it by index.
    std::vector<display::DisplayObject*> made;  // in the order they were made
    // The last frame recorded for each clip since the previous flush: a later entry for the same
    // clip overwrites an earlier one.
    std::unordered_map<display::MovieClip*, int> entered;
    std::unordered_set<display::DisplayObject*> pending;  // made, not yet given their code
    // Called by removing for each flush still under way, so nothing the flush has yet to visit
    // points at an instance that is being destroyed.
    void drop(const std::unordered_set<display::DisplayObject*>& gone) {
        std::erase_if(made, [&](auto* o) { return gone.contains(o); });
        std::erase_if(entered, [&](const auto& e) { return gone.contains(e.first); });
        std::erase_if(pending, [&](auto* o) { return gone.contains(o); });
    }
};

Runtime::Runtime(int swfVersion, Outputs outputs)
    : outputs_(std::move(outputs)),
      machine_(std::make_unique<Machine>(*this, swfVersion)),
      stage_(std::make_unique<stage::StageScripts>(*this)),
      input_(std::make_unique<TextInput>(*this)) {
    installBuiltins(*machine_);
    installMovieClip(*machine_);
    stage_->install();
}

Runtime::~Runtime() = default;

// try_emplace keeps the first export listed for a character id. The movie's script limits, when it
// has any, replace the machine's limits.
void Runtime::attach(display::MoviePlayer& player) {
    player_ = &player;
    stage_->sounds.attach(player.mixer());
    for (const format::Export& entry : player.movie().exports) exportNames_.try_emplace(entry.id, entry.name);
    if (const auto& limits = player.movie().scriptLimits)
        machine_->applyMovieLimits(limits->maxRecursionDepth, limits->timeoutSeconds);
}

// Only looks the object up; unlike objectFor it never makes a script object.
DisplayClip* Runtime::objectIfAny(const display::DisplayObject& object) const {
    const auto found = objects_.find(&object);
    return found == objects_.end() ? nullptr : found->second;
}

// Makes the script object on first request and registers it, so later calls return the same object
// until removing erases it. Sprites take the movie clip prototype; buttons and text fields take
// theirs when it is installed and the plain object prototype otherwise, as do all other kinds.
DisplayClip* Runtime::objectFor(display::DisplayObject& object) {
    if (DisplayClip* known = objectIfAny(object)) return known;
    const Builtins& b = machine_->builtins();
    Object* prototype = b.objectPrototype;
    switch (object.kind()) {
    case display::CharacterKind::Sprite: prototype = b.movieClipPrototype; break;
    case display::CharacterKind::Button: prototype = b.buttonPrototype ? b.buttonPrototype : prototype; break;
    case display::CharacterKind::EditText:
        prototype = b.textFieldPrototype ? b.textFieldPrototype : prototype;
        break;
    default: break;
    }
    DisplayClip* made = machine_->heap().make<DisplayClip>(*this, object, prototype);
    objects_.emplace(&object, made);
    return made;
}

// Points into exportNames_; the pointer stays valid while that map is not changed.
const std::string* Runtime::exportName(std::uint16_t character) const {
    const auto found = exportNames_.find(character);
    return found == exportNames_.end() ? nullptr : &found->second;
}

// Scans the movie's exports in order with case ignored, so "Ball" finds an export named "ball",
// and the first entry matching the name decides the id.
std::optional<std::uint16_t> Runtime::exported(std::string_view name) const {
    for (const format::Export& entry : player_->movie().exports)
        if (display::sameName(entry.name, name, /*caseSensitive=*/false)) return entry.id;
    return std::nullopt;
}

// On false the outputs are left as they were. The copy swaps byte 0 with byte 2 and keeps bytes 1
// and 3: 0xAABBCCDD becomes 0xAADDCCBB.
bool Runtime::exportedBitmap(std::string_view name, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    const std::optional<std::uint16_t> id = exported(name);
    const std::optional<render::BitmapView> view = id ? player_->library().bitmap(*id) : std::nullopt;
    if (!view) return false;
    width = view->width;
    height = view->height;
    // Rows are packed at width here, while the source rows are stride apart: with width 3 and
    // stride 4, source pixel (0,1) is index 4 and becomes output index 3.
    pixels.resize(static_cast<std::size_t>(width) * height);
    // The canvas keeps red in the low byte, a bitmap in script's terms in the third.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = view->pixels[y * view->stride + x];
            pixels[static_cast<std::size_t>(y) * width + x] = (p & 0xFF00FF00) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
        }
    return true;
}

// ---------------------------------------------------------------- the display list's hooks

void Runtime::beginFrame() {
    // The opening bucket takes the tasks queued before the first enterFrame of this frame.
    inFrame_ = true;
    buckets_.clear();
    buckets_.push_back(Bucket{});
}

// Only recorded; the next flush turns it into frame tasks.
void Runtime::frameEntered(display::MovieClip& clip, int frame) { entered_.emplace_back(&clip, frame); }

// Only recorded; the next flush names it, gives it a script object and queues its events.
void Runtime::placed(display::DisplayObject& object) { placed_.push_back(&object); }

// Works on the whole subtree at once, so no list keeps a pointer to any instance under the removed
// one.
void Runtime::removing(display::DisplayObject& object) {
    std::vector<display::DisplayObject*> gone;
    subtree(object, gone);
    const std::unordered_set<display::DisplayObject*> goneSet(gone.begin(), gone.end());
    std::erase_if(entered_, [&](const auto& e) { return goneSet.contains(e.first); });
    std::erase_if(placed_, [&](auto* o) { return goneSet.contains(o); });
    for (Flush* flush : flushing_) flush->drop(goneSet);
    // An instance removed here no longer waits for finishUnloads to remove it.
    std::erase_if(lingering_, [&](auto* o) { return goneSet.contains(o); });
    for (display::DisplayObject* o : gone) stage_->sounds.forget(o);
    for (display::DisplayObject* o : gone) {
        input_->removing(*o);
        DisplayClip* clip = objectIfAny(*o);
        if (!clip) continue;
        // Unload is queued only for a sprite that heard load (loaded_), and with evenIfRemoved
        // set, so runTask still runs it after detach below. Children come first in gone, so their
        // unload tasks precede their parent's.
        if (o->kind() == display::CharacterKind::Sprite && loaded_.contains(o))
            queueEvent(clip, o->placement, ev::Unload, "onUnload", /*evenIfRemoved=*/true);
        loaded_.erase(o);
        // Dragging ends when the dragged clip or any clip holding it goes.
        if (drag_.clip == clip) drag_ = {};
        clip->detach();
        objects_.erase(o);
    }
}

// Only sprites that have heard load count. A handler is looked up through the script's own get,
// which can run getters; if that throws or aborts, the clip counts as having no unload code.
bool Runtime::hasUnloadCode(display::DisplayObject& object) {
    if (object.kind() != display::CharacterKind::Sprite || !loaded_.contains(&object)) return false;
    if (object.placement && (object.placement->allClipEvents & ev::Unload)) return true;
    try {
        const Value handler = machine_->get(objectFor(object), "onUnload");
        return handler.isObject() && handler.object()->asFunction();
    } catch (const ScriptThrow&) {
    } catch (const ScriptAbort&) {
    }
    return false;
}

// True when the object or any instance below it has unload code of its own.
bool Runtime::treeHasUnloadCode(display::DisplayObject& object) {
    std::vector<display::DisplayObject*> tree;
    subtree(object, tree);
    return std::any_of(tree.begin(), tree.end(), [&](auto* o) { return hasUnloadCode(*o); });
}

// Removes, below the object, every child whose tree has no unload code, and keeps those that will
// need the display list while their code runs.
void Runtime::dropSilentChildren(display::DisplayObject& object) {
    if (object.kind() != display::CharacterKind::Sprite) return;
    auto& clip = static_cast<display::MovieClip&>(object);
    // The depths are copied first because removeAt changes the children map that the loop would
    // otherwise be walking.
    std::vector<int> depths;
    for (const auto& [depth, child] : clip.children()) depths.push_back(depth);
    for (int depth : depths) {
        display::DisplayObject* child = clip.children().at(depth);
        // A child with unload code of its own keeps its whole tree; one whose code lies deeper is
        // pruned in turn, and one with none anywhere below is removed now.
        if (!child || hasUnloadCode(*child)) continue;
        if (treeHasUnloadCode(*child))
            dropSilentChildren(*child);
        else
            clip.removeAt(depth);
    }
}

// Returns false when the removal cannot wait: no player, no parent, or no unload code anywhere in
// the tree. On true the object stays in place, listed in lingering_, until finishUnloads removes
// it.
bool Runtime::unloading(display::DisplayObject& object, bool byTimeline) {
    if (!player_ || !object.parent || !treeHasUnloadCode(object)) return false;
    // A clip with unload code of its own waits for it whole; one without
    // keeps only the parts of its tree that have some, the rest goes at once.
    if (!hasUnloadCode(object)) dropSilentChildren(object);
    std::vector<display::DisplayObject*> tree;
    subtree(object, tree);
    // The instance stays, by its name too, while its unload code runs; the
    // tree below it hears unload first, as when it is removed at once.
    Unload unload{object.parent, object.depth, {}};
    for (display::DisplayObject* o : tree) {
        // loaded_.erase returns 0 for an instance that never heard load or has already been given
        // its unload, so each instance hears unload once.
        if (!loaded_.erase(o)) continue;
        addEvent(unload.tasks, objectFor(*o), o->placement, ev::Unload, "onUnload", /*evenIfRemoved=*/true);
    }
    // A timeline removal is held in unloads_ so emitFrame can place it among the frame's tags; a
    // script's removal queues at once.
    if (byTimeline)
        unloads_.push_back(std::move(unload));
    else
        std::ranges::copy(unload.tasks, std::back_inserter(sink()));
    lingering_.push_back(&object);
    return true;
}

// A null parent or an empty depth matches every entry: flush calls it with both to release all the
// unloads still held.
void Runtime::emitUnloads(const display::MovieClip* parent, std::optional<int> depth) {
    for (auto it = unloads_.begin(); it != unloads_.end();) {
        if ((parent && it->parent != parent) || (depth && it->depth != *depth)) {
            ++it;
            continue;
        }
        // Copied to whatever sink is current, so the tasks join the running bucket or queue in the
        // order the caller reaches them.
        std::ranges::copy(it->tasks, std::back_inserter(sink()));
        it = unloads_.erase(it);
    }
}

// Removes from the back, the instance registered last going first; one that has lost its parent
// meanwhile is skipped.
void Runtime::finishUnloads() {
    while (!lingering_.empty()) {
        display::DisplayObject* object = lingering_.back();
        lingering_.pop_back();
        if (object->parent) object->parent->removeAt(object->depth);
    }
}

// The flush first makes pending placements emit into the previous bucket; everything queued after
// it, this clip's enterFrame first, goes into a new bucket carrying the clip's serial.
void Runtime::enterFrame(display::MovieClip& clip) {
    flush();
    buckets_.push_back(Bucket{clip.serial, {}});
    queueEvent(objectFor(clip), clip.placement, ev::EnterFrame, "onEnterFrame");
}

// Matching actions run with the button's parent timeline as their target. Actions with a key code
// are left to buttonKeyPress. The handler task, if the step has one, follows the actions and runs
// on the button's own script object.
void Runtime::buttonTransition(display::Button& button, std::uint16_t condition) {
    // Disabled by a script since it took the pointer: it does nothing.
    if (!button.parent || !display::pointerRoleOf(button).target) return;
    DisplayClip* timeline = objectFor(*button.parent);
    for (const format::ButtonAction& action : button.definition().actions)
        if ((action.conditions & condition) && action.keyCode == 0)
            sink().push_back(Task{timeline, action.actions.bytes()});
    if (const char* handler = buttonHandler(condition)) sink().push_back(Task{objectFor(button), {}, handler});
}

// Nothing happens unless pointerRole has marked the clip a target.
void Runtime::clipTransition(display::MovieClip& clip, std::uint16_t condition) {
    if (!display::pointerRoleOf(clip).target) return;
    // A clip with frames labelled _up, _over and _down shows the one of its
    // state, as a button shows its face, before its handler hears of it.
    const display::ButtonFace face = display::faceOf(clip.mouseState());
    const char* label = face == display::ButtonFace::Over   ? "_over"
                        : face == display::ButtonFace::Down ? "_down"
                                                            : "_up";
    // frameOfLabel gives 0 when the label is absent, and then the clip keeps its frame and keeps
    // playing.
    if (const int frame = display::frameOfLabel(clip.timeline(), label)) {
        clip.stop();
        clip.gotoFrame(frame);
    }
    queueEvent(objectFor(clip), clip.placement, clipEventOf(condition), buttonHandler(condition));
}

// Looks through the object's own properties, then each prototype in turn, and returns the first
// property with the name without calling its getter.
const Property* Runtime::storedProperty(Object* object, std::string_view name) const {
    const std::string key = machine_->key(name);
    // Bounded: a prototype chain may loop.
    for (int hops = 0; object && hops < 256; object = object->prototype(), ++hops)
        if (const Property* found = object->properties().find(key)) return found;
    return nullptr;
}

// A clip is a button while it has a mouse handler (its own or its class's)
// and is not disabled. Getters are not called here: a handler behind one
// counts as there, and enabled, useHandCursor and the rest behind one keep
// their defaults.
void Runtime::pointerRole(const display::DisplayObject& object, display::PointerRole& role) {
    // Without a script object the role stays as the caller passed it.
    DisplayClip* clip = objectIfAny(object);
    if (!clip) return;
    const auto stored = [&](const char* name) -> const Value* {
        const Property* found = storedProperty(clip, name);
        return found && !found->getter ? &found->value : nullptr;
    };
    if (object.kind() == display::CharacterKind::Sprite) {
        // Clip actions for any pointer event count as a handler, as do any handler property that
        // is a function or sits behind a getter.
        const bool hasActions = object.placement && (object.placement->allClipEvents & kButtonEvents);
        role.target =
            hasActions || std::any_of(std::begin(kButtonHandlers), std::end(kButtonHandlers), [&](const char* name) {
                const Property* found = storedProperty(clip, name);
                return found && (found->getter || (found->value.isObject() && found->value.object()->asFunction()));
            });
        // hitArea counts only as a plain value holding a display clip; anything else leaves the
        // caller's hit area.
        if (const Value* area = stored("hitArea"); area && area->isObject())
            if (auto* areaClip = dynamic_cast<DisplayClip*>(area->object())) role.hitArea = areaClip->displayObject();
    }
    if (!role.target) return;
    // enabled is converted by the script's own rules, so false, 0 and "" all disable the clip;
    // when enabled is a getter or absent, the clip stays a target.
    if (const Value* enabled = stored("enabled"); enabled && !machine_->toBoolean(*enabled)) role.target = false;
    if (const Value* hand = stored("useHandCursor")) role.handCursor = machine_->toBoolean(*hand);
    if (const Value* menu = stored("trackAsMenu")) role.trackAsMenu = machine_->toBoolean(*menu);
}

// Ends the frame: what is still pending is flushed into the buckets first, the ordered tasks then
// run as one queue, and only after them are the lingering instances removed.
void Runtime::endOfFrame() {
    flush();
    // Buckets go highest serial first, and stable_sort keeps equal serials in the order they were
    // opened: buckets with serials 3, 9 and 5 run as 9, 5, 3.
    std::stable_sort(buckets_.begin(), buckets_.end(),
                     [](const Bucket& a, const Bucket& b) { return a.serial > b.serial; });
    for (Bucket& bucket : buckets_)
        for (Task& task : bucket.tasks) queue_.push_back(task);
    buckets_.clear();
    // Cleared before runQueue, so tasks queued while the queue runs go straight to queue_ and run
    // in the same pass.
    inFrame_ = false;
    runQueue();
    stage_->afterFrame();
    input_->tellScrolled();
    settle();
    // Removing the lingering instances can queue the unload of whatever was still loaded in them,
    // so settle runs again after it.
    finishUnloads();
    settle();
    // Repositions a dragged clip after scripts may have moved it or its parents, then collects
    // with the queue empty.
    dragTo();
    collectGarbage();
}

// Moves the dragged clip before the move events are queued, and settle runs them now, since no
// frame is open.
void Runtime::pointerMoved(double x, double y) {
    pointer_ = {x, y};
    input_->moved(x, y);
    dragTo();
    broadcastClipEvent(ev::MouseMove);
    stage_->mouseEvent("onMouseMove");
    settle();
}

void Runtime::pointerPressed(double x, double y) {
    pointer_ = {x, y};
    input_->pressed(x, y, timer());
    broadcastClipEvent(ev::MouseDown);
    stage_->mouseEvent("onMouseDown");
    settle();
}

void Runtime::pointerReleased(double x, double y) {
    pointer_ = {x, y};
    input_->released();
    broadcastClipEvent(ev::MouseUp);
    stage_->mouseEvent("onMouseUp");
    settle();
}

// Key events for clips and listeners and the buttons' key actions all run before text input
// receives the key; Shift and Control come from the stage's record of keys held down.
void Runtime::keyPressed(int code, int ascii) {
    stage_->keyDown(code, ascii);
    broadcastClipEvent(ev::KeyDown);
    buttonKeyPress(code, ascii);
    settle();
    input_->key(code, stage_->keyIsDown(keys::Shift), stage_->keyIsDown(keys::Control));
    settle();
}

void Runtime::charactersTyped(std::u32string_view text) { input_->typed(text); }

// A text field under the pointer scrolls first. The wheel event then names the field or the
// nearest sprite that holds what was hit, or undefined when nothing is there.
void Runtime::wheelTurned(int lines) {
    display::DisplayObject* hit = player_->drawnAt(pointer_.x, pointer_.y, nullptr);
    if (hit && hit->kind() == display::CharacterKind::EditText) input_->wheel(static_cast<display::TextField&>(*hit), lines);
    // What scripts know under the pointer: a field, or the clip a shape is drawn in.
    while (hit && hit->kind() != display::CharacterKind::EditText && hit->kind() != display::CharacterKind::Sprite)
        hit = hit->parent;
    const Value target = hit ? Value(static_cast<Object*>(objectFor(*hit))) : Value();
    // Run as a script, so anything the listeners queue runs as soon as they return.
    runScript([&] { stage_->mouseWheel(lines, target); });
    settle();
}

void Runtime::keysLost() { stage_->keysLost(); }

void Runtime::keyReleased(int code, int ascii) {
    stage_->keyUp(code, ascii);
    broadcastClipEvent(ev::KeyUp);
    settle();
}

namespace {

// The key as buttons' key-press conditions number it: the special keys
// 1 to 19, the others by the character they type.
int buttonKeyCode(int code, int ascii) {
    switch (code) {
    case keys::Left: return 1;
    case keys::Right: return 2;
    case keys::Home: return 3;
    case keys::End: return 4;
    case keys::Insert: return 5;
    case keys::Delete: return 6;
    case keys::Backspace: return 8;
    case keys::Enter: return 13;
    case keys::Up: return 14;
    case keys::Down: return 15;
    case keys::PageUp: return 16;
    case keys::PageDown: return 17;
    case keys::Tab: return 18;
    case keys::Escape: return 19;
    default: return ascii >= 32 && ascii <= 126 ? ascii : 0;
    }
}

}  // namespace

void Runtime::buttonKeyPress(int code, int ascii) {
    const int key = buttonKeyCode(code, ascii);
    // Key 0 means no button condition can match.
    if (!player_ || key == 0) return;
    std::vector<display::DisplayObject*> all;
    subtree(player_->root(), all);
    // Buttons are visited in subtree order, the deepest first; a button without a parent is
    // skipped, as its actions need a timeline to run on.
    for (display::DisplayObject* object : all) {
        if (object->kind() != display::CharacterKind::Button || !object->parent) continue;
        const auto& button = static_cast<display::Button&>(*object);
        for (const format::ButtonAction& action : button.definition().actions)
            if (action.keyCode == key) sink().push_back(Task{objectFor(*button.parent), action.actions.bytes()});
    }
}

// Every sprite in the tree hears the event, highest serial first; stable_sort keeps equal serials
// parent first, as clipsOf lists them.
void Runtime::broadcastClipEvent(std::uint32_t event) {
    if (!player_) return;
    std::vector<display::MovieClip*> clips;
    clipsOf(player_->root(), clips);
    std::stable_sort(clips.begin(), clips.end(),
                     [](const display::MovieClip* a, const display::MovieClip* b) { return a->serial > b->serial; });
    for (display::MovieClip* clip : clips) queueEvent(objectFor(*clip), clip->placement, event, mouseHandler(event));
}

// ---------------------------------------------------------------- queueing and running

std::vector<Runtime::Task>& Runtime::sink() {
    // Tasks go to the queue while scripts run or between frames, and to the newest bucket during a
    // frame.
    if (running_ || !inFrame_ || buckets_.empty()) return queue_;
    return buckets_.back().tasks;
}

void Runtime::queueEvent(DisplayClip* clip, const format::PlaceObject* placement, std::uint32_t event,
                         const char* handler, bool evenIfRemoved) {
    addEvent(sink(), clip, placement, event, handler, evenIfRemoved);
}

// allClipEvents is checked once before the clip actions are scanned. The clip's actions for the
// event are added before its handler task, and a handler task carries no code, only the name that
// runTask looks up when it runs.
void Runtime::addEvent(std::vector<Task>& out, DisplayClip* clip, const format::PlaceObject* placement,
                       std::uint32_t event, const char* handler, bool evenIfRemoved) {
    if (placement && (placement->allClipEvents & event))
        for (const format::ClipAction& action : placement->clipActions)
            if (action.events & event) out.push_back(Task{clip, action.actions.bytes(), nullptr, evenIfRemoved});
    if (handler) out.push_back(Task{clip, {}, handler, evenIfRemoved});
}

// Runs the clip actions at once instead of queuing them. It stops once the movie is halted, and
// each action checks again that the clip is still on the display list, as an earlier action may
// have removed it.
void Runtime::runNow(DisplayClip* clip, const format::PlaceObject* placement, std::uint32_t event) {
    if (halted_ || !placement || !(placement->allClipEvents & event)) return;
    for (const format::ClipAction& action : placement->clipActions)
        if ((action.events & event) && clip->displayObject()) machine_->run(action.actions.bytes(), clip);
}

// Runs the queue only when nothing is running and no frame is open; otherwise the tasks wait for
// the running queue or for endOfFrame.
void Runtime::settle() {
    flush();
    if (!running_ && !inFrame_) runQueue();
}

// A nested call runs the code straight away inside the outer one. running_ is cleared before an
// exception goes on, so a throw does not leave later queues blocked.
void Runtime::runScript(const std::function<void()>& code) {
    if (running_) return code();
    running_ = true;
    try {
        code();
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
    settle();
}

// Does nothing when no placement or frame entry has been recorded.
void Runtime::flush() {
    if (entered_.empty() && placed_.empty()) return;
    Flush state;
    state.made = std::move(placed_);
    // Clearing after the move leaves placed_ empty for the hooks that scripts run by this flush
    // will call.
    placed_.clear();
    // Instances are handled by serial, lowest first.
    std::sort(state.made.begin(), state.made.end(),
              [](const display::DisplayObject* a, const display::DisplayObject* b) { return a->serial < b->serial; });
    for (const auto& [clip, frame] : entered_) state.entered[clip] = frame;
    const auto entered = std::move(entered_);
    entered_.clear();
    state.pending.insert(state.made.begin(), state.made.end());

    // Registered so removing can drop instances from this state while the scripts run below.
    flushing_.push_back(&state);
    // When the root enters a frame, the init actions of that frame and of every frame before it
    // run before any other code of this flush.
    for (const auto& [clip, frame] : entered)
        if (clip == &player_->root()) runInitActions(frame);
    for (display::DisplayObject* object : state.made) {
        // A name given as "" (by a script or a tag) stays "": only the
        // timeline's unnamed instances get one of their own.
        const bool named = object->placement && object->placement->name;
        if (object->name.empty() && object->origin.fromTimeline() && !named && scriptable(object->kind()))
            object->name = "instance" + std::to_string(++unnamed_);
        if (scriptable(object->kind())) objectFor(*object);
    }
    // Initialize events of all the new instances, then their construction:
    // each may remove instances, which drops them from the state.
    for (std::size_t i = 0; i < state.made.size(); ++i) {
        display::DisplayObject* object = state.made[i];
        if (object->kind() != display::CharacterKind::Sprite) continue;
        // next_ above 0 means a task from the queue is running. The copy's initialize actions are
        // inserted at insertAt_, just after that task; insertAt_ moves on, so several copies keep
        // the order they were made in.
        if (object->madeByScript && running_ && next_ > 0) {
            // A script's copy hears initialize once the code that made it
            // has finished, before anything queued after that code.
            std::vector<Task> tasks;
            addEvent(tasks, objectFor(*object), object->placement, ev::Initialize, nullptr);
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(insertAt_), tasks.begin(), tasks.end());
            insertAt_ += tasks.size();
        } else {
            runNow(objectFor(*object), object->placement, ev::Initialize);
        }
    }
    // Every sprite is constructed only after all initialize events have run.
    for (std::size_t i = 0; i < state.made.size(); ++i) {
        display::DisplayObject* object = state.made[i];
        if (object->kind() == display::CharacterKind::Sprite) construct(*object);
    }
    flushing_.pop_back();

    // A clip that is itself new is left out here: emitNew emits its frame after its load.
    for (const auto& [clip, frame] : entered)
        if (state.entered.contains(clip) && !state.pending.contains(clip)) emitFrame(state, *clip, frame);
    for (display::DisplayObject* object : state.made)
        if (state.pending.contains(object)) emitNew(state, *object);
    // Unloads held for timelines this flush never reached are released last.
    emitUnloads(nullptr, std::nullopt);
}

// frame is one-based; a frame outside the clip's range emits nothing.
void Runtime::emitFrame(Flush& state, display::MovieClip& clip, int frame) {
    if (frame < 1 || frame > clip.frameCount()) return;
    // A child counts as new while it is pending, belongs to this clip and is still the instance at
    // its depth; one replaced at that depth no longer counts.
    const auto isNewChild = [&](display::DisplayObject* object) {
        return state.pending.contains(object) && object->parent == &clip &&
               clip.children().at(object->depth) == object;
    };
    // Instances from frames a goto passed, or made by a script, come first.
    for (display::DisplayObject* object : state.made)
        if (isNewChild(object) && object->origin.frame != frame - 1) emitNew(state, *object);
    const auto& tags = clip.timeline().frames[frame - 1].tags;
    // Unload code of what a goto removed, other than by this frame's own tags.
    for (const Unload& unload : std::vector<Unload>(unloads_)) {
        if (unload.parent != &clip) continue;
        const bool byTag = std::ranges::any_of(tags, [&](const auto& tag) {
            const auto* remove = std::get_if<format::RemoveObject>(&tag);
            return remove && remove->depth == unload.depth;
        });
        if (!byTag) emitUnloads(&clip, unload.depth);
    }
    // Tags are followed in order: frame 3 holding a placement at depth 1, then actions, then a
    // removal at depth 2 gives the new child's load, the frame's actions, then depth 2's unload.
    for (int i = 0; i < static_cast<int>(tags.size()); ++i) {
        if (const auto* remove = std::get_if<format::RemoveObject>(&tags[i])) {
            emitUnloads(&clip, remove->depth);
        } else if (const auto* action = std::get_if<format::DoAction>(&tags[i])) {
            sink().push_back(Task{objectFor(clip), action->actions.bytes()});
        } else if (const auto* place = std::get_if<format::PlaceObject>(&tags[i])) {
            display::DisplayObject* child = clip.children().at(place->depth);
            // Only the child this very tag placed, at tag index i of this frame, gets its load
            // here.
            if (child && isNewChild(child) && child->origin == display::Origin{frame - 1, i}) emitNew(state, *child);
        }
    }
    // Any new child still pending for this clip gets its load after the tags.
    for (display::DisplayObject* object : state.made)
        if (state.pending.contains(object) && object->parent == &clip) emitNew(state, *object);
}

void Runtime::emitNew(Flush& state, display::DisplayObject& object) {
    // Erased first, so an instance reached again through a nested emitFrame emits only once.
    state.pending.erase(&object);
    if (object.kind() != display::CharacterKind::Sprite) return;
    auto& clip = static_cast<display::MovieClip&>(object);
    // Marked loaded, which makes it eligible for an unload later.
    loaded_.insert(&object);
    queueEvent(objectFor(clip), clip.placement, ev::Load, "onLoad");
    const auto entered = state.entered.find(&clip);
    // A new clip that entered a frame hears load before that frame's tags, and the children placed
    // on that frame follow through emitFrame.
    if (entered != state.entered.end()) emitFrame(state, clip, entered->second);
}

// Covers frames 0 up to throughFrame - 1. initActionsRun_ records each tag by frame and tag index,
// so every init action runs once only, with the root as its target.
void Runtime::runInitActions(int throughFrame) {
    const auto& frames = player_->movie().root.frames;
    for (int f = 0; f < throughFrame && f < static_cast<int>(frames.size()); ++f)
        for (int i = 0; i < static_cast<int>(frames[f].tags.size()); ++i)
            if (const auto* init = std::get_if<format::DoInitAction>(&frames[f].tags[i]))
                if (initActionsRun_.emplace(f, i).second) machine_->run(init->actions.bytes(), root());
}

// A className is resolved as a dotted path from the global object: "a.b.C" reads a, then b on it,
// then C on that. If a step is not an object the loop stops, and the export's registered class is
// tried instead.
Object* Runtime::classOf(const display::DisplayObject& object) {
    if (object.placement && object.placement->className) {
        Value at(machine_->global());
        std::string_view rest = *object.placement->className;
        while (!rest.empty() && at.isObject()) {
            const std::size_t dot = rest.find('.');
            at = machine_->get(at.object(), rest.substr(0, dot));
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
        }
        // Only a function qualifies as a class.
        if (at.isObject() && at.object()->asFunction()) return at.object();
    }
    if (const std::string* name = exportName(object.character)) return machine_->registeredClass(*name);
    return nullptr;
}

// The prototype is swapped before the construct actions and the constructor run, so both already
// see the class's methods.
void Runtime::construct(display::DisplayObject& object) {
    DisplayClip* clip = objectFor(object);
    Object* constructor = classOf(object);
    if (constructor) {
        const Value prototype = machine_->get(constructor, "prototype");
        if (prototype.isObject()) clip->setPrototype(prototype.object());
    }
    runNow(clip, object.placement, ev::Construct);
    // The constructor runs only if the construct actions left the clip on the display list; it
    // gets the clip as this and no arguments.
    if (constructor && clip->displayObject()) {
        try {
            machine_->call(Value(constructor), Value(static_cast<Object*>(clip)), {});
        } catch (const ScriptThrow& thrown) {
            machine_->reportUncaught(thrown.value);
        } catch (const ScriptAbort&) {
        }
    }
}

// Tasks are read by index, so tasks appended while the queue runs are run in the same pass.
void Runtime::runQueue() {
    if (running_) return;
    running_ = true;
    while (next_ < queue_.size()) {
        const Task task = queue_[next_++];
        // Reset after each task: initialize events of copies made by the task go just after it.
        insertAt_ = next_;
        runTask(task);
        // Flushed after each task, so what it placed emits before the next task runs.
        flush();
    }
    machine_->clearStack();
    queue_.clear();
    next_ = 0;
    running_ = false;
}

// A task is skipped once the movie is halted, or when its clip has left the display list, unless
// it is marked to run regardless, as unload tasks are.
void Runtime::runTask(const Task& task) {
    if (halted_ || !task.clip || (!task.evenIfRemoved && !task.clip->displayObject())) return;
    const auto started = std::chrono::steady_clock::now();
    if (!task.code.empty())
        machine_->run(task.code, task.clip);
    else if (task.handler)
        callHandler(task.clip, task.handler);
    // A script stopped by the time limit ends all the movie's scripts, as the
    // reference player's answer to its slow-script question does: the movie
    // plays on without them, and the window stays responsive.
    if (std::chrono::steady_clock::now() - started >= std::chrono::duration<double>(machine_->timeLimit()))
        halted_ = true;
}

// The handler is looked up only now, so one assigned after the task was queued still runs; a value
// that is not a function is ignored, and a thrown value is reported rather than passed on.
void Runtime::callHandler(DisplayClip* clip, const char* name) {
    try {
        const Value handler = machine_->get(clip, name);
        if (handler.isObject() && handler.object()->asFunction())
            machine_->call(handler, Value(static_cast<Object*>(clip)), {});
    } catch (const ScriptThrow& thrown) {
        machine_->reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
    }
}

// The roots are every mapped script object, the clip of each queued task and the stage's roots.
// Bucket tasks are not marked, and endOfFrame collects only after the buckets are emptied.
void Runtime::collectGarbage() {
    machine_->collect([this](Marker& marker) {
        for (const auto& [object, clip] : objects_) marker.mark(clip);
        for (const Task& task : queue_) marker.mark(task.clip);
        stage_->markRoots(marker);
    });
}

// ---------------------------------------------------------------- Host

ClipObject* Runtime::root() { return player_ ? objectFor(player_->root()) : nullptr; }

// Only level 0 exists; any other level gives null.
ClipObject* Runtime::level(int n) { return n == 0 ? root() : nullptr; }

void Runtime::trace(std::string_view line) {
    if (outputs_.trace) outputs_.trace(line);
}

double Runtime::timer() { return outputs_.clock ? outputs_.clock() : 0; }

// Only FSCommand URLs do anything; the command name follows the prefix, so "FSCommand:fullscreen"
// passes "fullscreen" with its target, and "quit" in any case sets quit_ instead.
void Runtime::getURL(std::string_view url, std::string_view target, int) {
    constexpr std::string_view command = "FSCommand:";
    if (!startsWithFolded(url, command)) return;  // web and mail addresses: a kiosk opens nothing
    const std::string_view name = url.substr(command.size());
    if (display::sameName(name, "quit", false)) {
        quit_ = true;
        return;
    }
    if (outputs_.command) outputs_.command(name, target);
}

void Runtime::cloneSprite(ClipObject& source, std::string_view name, int depth) {
    if (auto* clip = dynamic_cast<DisplayClip*>(&source)) duplicate(*clip, name, depth, nullptr);
}

void Runtime::removeSprite(ClipObject& clip) {
    if (auto* display = dynamic_cast<DisplayClip*>(&clip)) removeScriptInstance(*display);
}

void Runtime::startDrag(ClipObject& clip, bool lockCenter, const double* constraint) {
    if (auto* display = dynamic_cast<DisplayClip*>(&clip)) startDragging(*display, lockCenter, constraint);
}

// Alternates between "LOW" and "HIGH"; any other value becomes "LOW".
void Runtime::toggleQuality() { quality_ = quality_ == "LOW" ? "HIGH" : "LOW"; }

void Runtime::stopSounds() { player_->mixer().stopAll(); }

// ---------------------------------------------------------------- the tree by script

void Runtime::removeScriptInstance(DisplayClip& clip) {
    display::DisplayObject* object = clip.displayObject();
    // Only instances at depths meant for scripts can be removed this way; timeline instances stay.
    if (!object || !object->parent || !isScriptDepth(object->depth)) return;
    // Inside a clip that has left and waits for its unload code, nothing is
    // removed any more: the tree goes with it.
    for (const display::MovieClip* p = object->parent; p->parent; p = p->parent)
        if (p->depth < 0) return;
    // settle then runs the unload code this removal queued.
    object->parent->removeAt(object->depth);
    settle();
}

// Gives null when the source is not a sprite on a parent, when the depth cannot be used, or when
// the copy is gone by the time its events have run.
DisplayClip* Runtime::duplicate(DisplayClip& clip, std::string_view name, int depth, Object* init) {
    display::DisplayObject* original = clip.displayObject();
    if (!original || !original->parent || original->kind() != display::CharacterKind::Sprite ||
        !isPlaceableDepth(depth))
        return nullptr;
    auto made = makeInstance(*original, toDisplayDepth(depth));
    if (!made) return nullptr;
    made->matrix = original->matrix;
    made->colour = original->colour;
    made->blendMode = original->blendMode;
    made->filters = original->filters;
    // The copy shares the original's placement, so it carries the same clip actions and class
    // name.
    made->placement = original->placement;
    made->scriptTransformed = true;
    made->name = std::string(name);
    // A copy shows what a script drew in the original, too.
    static_cast<display::MovieClip&>(*made).copyDrawing(static_cast<const display::MovieClip&>(*original));
    display::DisplayObject& placed = original->parent->placeByScript(std::move(made));
    DisplayClip* object = objectFor(placed);
    // init's enumerable properties are set before settle, so the copy's initialize, construct and
    // load code sees them.
    copyProperties(init, object);
    settle();
    return object->displayObject() ? object : nullptr;
}

// A clip on the shared empty timeline has no character to instantiate from, so it is copied as a
// new clip of that timeline with character 0.
std::unique_ptr<display::DisplayObject> Runtime::makeInstance(const display::DisplayObject& like, int depth) {
    if (like.kind() == display::CharacterKind::Sprite &&
        &static_cast<const display::MovieClip&>(like).timeline() == &emptyTimeline())
        return std::make_unique<display::MovieClip>(like.context(), emptyTimeline(), 0, depth);
    return display::instantiate(like.context(), like.character, depth, like.parent);
}

const format::Timeline& Runtime::emptyTimeline() {
    // One frame with no tags; the single static instance lets makeInstance recognise such clips by
    // address.
    static const format::Timeline empty{1, {format::Frame{}}, {}};
    return empty;
}

// Only enumerable own properties are copied. They are collected before any set, since set may run
// setters whose scripts change the properties being walked.
void Runtime::copyProperties(Object* from, Object* to) {
    if (!from) return;
    std::vector<std::pair<std::string, Value>> values;
    from->properties().forEach([&](const Property& p) {
        if (!(p.flags & property_flag::DontEnum)) values.emplace_back(p.name, p.value);
    });
    for (const auto& [name, value] : values) machine_->set(to, name, value);
}

// Without lockCenter the clip keeps its offset from the pointer at the start of the drag; with it
// the offset is zero, and the clip's origin follows the pointer.
void Runtime::startDragging(DisplayClip& clip, bool lockCenter, const double* constraint) {
    display::DisplayObject* object = clip.displayObject();
    if (!object) return;
    drag_ = Drag{&clip, lockCenter, {}, std::nullopt};
    if (!lockCenter) {
        const render::Point at = parentPointer(*object);
        drag_.grab = {at.x - object->matrix.tx, at.y - object->matrix.ty};
    }
    // The bounds come in pixels as x, y, x, y; dragTo orders each pair, so {100, 0, 50, 0} keeps x
    // between 50 and 100 pixels.
    if (constraint) drag_.constraint = std::array<double, 4>{constraint[0], constraint[1], constraint[2], constraint[3]};
    dragTo();
}

// Multiplies the ancestors' matrices, outermost on the left, and inverts the product to express
// the pointer in the parent's space.
render::Point Runtime::parentPointer(const display::DisplayObject& object) const {
    display::Matrix m;
    for (const display::MovieClip* p = object.parent; p; p = p->parent) m = p->matrix * m;
    return m.inverse().apply(pointer_);
}

// Does nothing when no clip is dragged or the dragged clip has left the display list.
void Runtime::dragTo() {
    if (!drag_.clip || !drag_.clip->displayObject()) return;
    display::DisplayObject& object = *drag_.clip->displayObject();
    const render::Point at = parentPointer(object);
    double x = at.x - drag_.grab.x, y = at.y - drag_.grab.y;
    if (drag_.constraint) {
        const auto& c = *drag_.constraint;
        x = std::clamp(x, units::pixelsToTwips(std::min(c[0], c[2])), units::pixelsToTwips(std::max(c[0], c[2])));
        y = std::clamp(y, units::pixelsToTwips(std::min(c[1], c[3])), units::pixelsToTwips(std::max(c[1], c[3])));
    }
    // The clamped position is rounded to whole pixels before being set.
    display::setX(object, units::twipsRoundedToPixels(x));
    display::setY(object, units::twipsRoundedToPixels(y));
    updateDropTarget();
}

// Updates the drop target once more before the drag ends, so it names what the clip was dropped
// on.
void Runtime::stopDragging() {
    updateDropTarget();
    drag_ = {};
}

// The innermost clip under the pointer that holds what is drawn there, the
// dragged clip's own tree left out; the root's own shapes are no target.
void Runtime::updateDropTarget() {
    display::DisplayObject* dragged = drag_.clip ? drag_.clip->displayObject() : nullptr;
    if (!dragged) return;
    // The dragged clip's own tree is excluded from the hit test, so it never finds itself.
    display::DisplayObject* drawn = player_->drawnAt(pointer_.x, pointer_.y, dragged);
    display::DisplayObject* holder = drawn;
    if (drawn && drawn->kind() != display::CharacterKind::Sprite) holder = drawn->parent;
    // A shape counts through its parent clip, and the root, having no parent, gives an empty drop
    // target.
    drag_.clip->setDropTarget(holder && holder->parent ? objectFor(*holder)->path(true) : std::string());
}

}  // namespace player::script::runtime
