// The MovieClip class and its one registration point: the prototype's
// timeline and tree methods here, the rest from the MovieClip* files.

#include "player/display/MovieClip.h"
#include "player/runtime/Depths.h"
#include "player/runtime/MovieClipParts.h"
#include "player/runtime/Runtime.h"

#include <climits>
#include <cmath>

namespace player::script::runtime {

namespace {

// Natives reach the runtime through the machine's host, which is cast down to Runtime.
Runtime& runtimeOf(Machine& machine) { return static_cast<Runtime&>(machine.host()); }

// Null when the value is no object or is an object that is not a DisplayClip; the natives below
// that use it then do nothing and return undefined.
DisplayClip* self(const Value& value) { return dynamic_cast<DisplayClip*>(value.asObject()); }

// The display MovieClip behind a script clip, needed where the child list or the clip's context is
// used; null when either step finds none.
display::MovieClip* selfClip(const Value& value) {
    DisplayClip* clip = self(value);
    return clip ? clip->movieClip() : nullptr;
}

// gotoAndPlay's frame: a number, or a label (a string naming no label that
// reads as a number is that frame), or "path:frame" for another clip's.
void gotoFrame(Machine& machine, const Value& self, Arguments args, bool play) {
    DisplayClip* clip = runtime::self(self);
    if (!clip || args.empty()) return;
    const Value& frame = args[0];
    if (frame.isString()) {
        std::string_view text = frame.string();
        // rfind takes the last colon, so in "a:b:5" the path is "a:b", resolved from this clip,
        // and the frame is "5"; an unresolvable path drops the call.
        if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
            clip = dynamic_cast<DisplayClip*>(machine.resolveTarget(clip, text.substr(0, colon)));
            if (!clip) return;
            text = text.substr(colon + 1);
        }
        // A label is tried before a number, so a clip with a label named "5" goes there rather
        // than to frame 5.
        if (clip->gotoLabel(text, play, 0)) return;
        // Only when no label matches is the text read as a number; "abc" gives NaN and nothing
        // happens.
        const double n = machine.toNumber(Value(text));
        if (std::isfinite(n)) clip->gotoFrame(clampedInt(n), play);
        return;
    }
    // Non-string frames are read as numbers; NaN and infinities are ignored, and the rest pass
    // through clampedInt before gotoFrame.
    const double n = machine.toNumber(frame);
    if (std::isfinite(n)) clip->gotoFrame(clampedInt(n), play);
}

// gotoAndPlay and gotoAndStop share gotoFrame and differ only in whether the clip plays
// afterwards.
Value gotoAndPlay(Machine& machine, const Value& self, Arguments args) {
    gotoFrame(machine, self, args, true);
    return {};
}

Value gotoAndStop(Machine& machine, const Value& self, Arguments args) {
    gotoFrame(machine, self, args, false);
    return {};
}

// play, stop, nextFrame and prevFrame forward to the DisplayClip and return undefined; a this that
// is no clip is ignored.
Value play(Machine&, const Value& self, Arguments) {
    if (DisplayClip* clip = runtime::self(self)) clip->play();
    return {};
}

Value stop(Machine&, const Value& self, Arguments) {
    if (DisplayClip* clip = runtime::self(self)) clip->stop();
    return {};
}

Value nextFrame(Machine&, const Value& self, Arguments) {
    if (DisplayClip* clip = runtime::self(self)) clip->nextFrame();
    return {};
}

Value prevFrame(Machine&, const Value& self, Arguments) {
    if (DisplayClip* clip = runtime::self(self)) clip->prevFrame();
    return {};
}

// Depths are held in display form and given back as script depths through toScriptDepth;
// Button.prototype uses this same native.
Value getDepth(Machine&, const Value& self, Arguments) {
    DisplayClip* clip = runtime::self(self);
    if (!clip || !clip->displayObject()) return {};
    return Value(toScriptDepth(clip->displayObject()->depth));
}

// children() is ordered by display depth, so rbegin is the highest child; the answer is one above
// its script depth but never below 0, e.g. a top child at 3 gives 4, at -5 gives 0, and no
// children gives 0.
Value getNextHighestDepth(Machine&, const Value& self, Arguments) {
    display::MovieClip* clip = selfClip(self);
    if (!clip) return {};
    int next = 0;
    if (clip->children().rbegin() != clip->children().rend())
        next = std::max(0, toScriptDepth(clip->children().rbegin()->first) + 1);
    return Value(next);
}

Value getInstanceAtDepth(Machine& machine, const Value& self, Arguments args) {
    display::MovieClip* clip = selfClip(self);
    if (!clip || args.empty()) return {};
    const double depth = machine.toNumber(args[0]);
    if (!std::isfinite(depth)) return {};
    // The script depth is turned into a display depth for the lookup; when at() finds no child the
    // result is undefined.
    display::DisplayObject* child = clip->children().at(toDisplayDepth(clampedInt(depth)));
    if (!child) return {};
    // The answer is the script object the runtime keeps for that display object.
    return Value(static_cast<Object*>(runtimeOf(machine).objectFor(*child)));
}

Value swapDepths(Machine& machine, const Value& self, Arguments args) {
    DisplayClip* clip = runtime::self(self);
    display::DisplayObject* object = clip ? clip->displayObject() : nullptr;
    // A clip on its way out (below depth 0, its unload code to run) stays.
    if (!object || !object->parent || object->depth < 0 || args.empty() || args[0].isUndefined()) return {};
    // A clip, a target path, or a depth.
    DisplayClip* other = runtime::self(args[0]);
    // A string that is no clip is tried as a target path from this clip; if that finds none, it
    // falls to the depth branch and is read as a number.
    if (!other && args[0].isString())
        other = dynamic_cast<DisplayClip*>(machine.resolveTarget(clip, args[0].string()));
    int target = 0;
    if (other) {
        display::DisplayObject* sibling = other->displayObject();
        // Only a sibling under the same parent, not itself below depth 0, can be swapped with; its
        // display depth is the target.
        if (!sibling || sibling->parent != object->parent || sibling->depth < 0) return {};
        target = sibling->depth;
    } else {
        const int depth = machine.toInt32(args[0]);
        // Depths that isPlaceableDepth rejects drop the call; both depths handed to the parent are
        // in display form.
        if (!isPlaceableDepth(depth)) return {};
        target = toDisplayDepth(depth);
    }
    object->parent->swapDepths(object->depth, target);
    return {};
}

// A name and depth from the arguments at first and first + 1.
bool nameAndDepth(Machine& machine, Arguments args, std::size_t first, std::string& name, int& depth) {
    // Both arguments must be present; the name is converted even when the depth then proves
    // unplaceable, and false stops the caller.
    if (args.size() < first + 2) return false;
    name = machine.toString(args[first]);
    depth = machine.toInt32(args[first + 1]);
    return isPlaceableDepth(depth);
}

Value attachMovie(Machine& machine, const Value& self, Arguments args) {
    display::MovieClip* clip = selfClip(self);
    Runtime& runtime = runtimeOf(machine);
    std::string name;
    int depth = 0;
    // attachMovie's arguments are the export name, the instance name, the depth and an optional
    // object of properties.
    if (!clip || args.empty() || !nameAndDepth(machine, args, 1, name, depth)) return {};
    // An export name with no character gives undefined.
    const auto character = runtime.exported(machine.toString(args[0]));
    if (!character) return {};
    // The character is built at the display depth with this clip's context; a failed build gives
    // undefined.
    auto made = display::instantiate(clip->context(), *character, toDisplayDepth(depth), clip);
    if (!made) return {};
    made->name = name;
    display::DisplayObject& placed = clip->placeByScript(std::move(made));
    DisplayClip* object = runtime.objectFor(placed);
    // Properties of the fourth argument, if it is an object, are copied onto the new clip before
    // settle runs.
    runtime.copyProperties(argument(args, 3).asObject(), object);
    // After settle the new clip is checked again: if it no longer has a display object, undefined
    // is returned instead of it.
    runtime.settle();
    return object->displayObject() ? Value(static_cast<Object*>(object)) : Value();
}

Value createEmptyMovieClip(Machine& machine, const Value& self, Arguments args) {
    display::MovieClip* clip = selfClip(self);
    Runtime& runtime = runtimeOf(machine);
    std::string name;
    int depth = 0;
    if (!clip || !nameAndDepth(machine, args, 0, name, depth)) return {};
    // An empty clip is built on the runtime's empty timeline rather than on a library character.
    auto made = std::make_unique<display::MovieClip>(clip->context(), Runtime::emptyTimeline(), 0,
                                                     toDisplayDepth(depth));
    made->name = name;
    display::DisplayObject& placed = clip->placeByScript(std::move(made));
    DisplayClip* object = runtime.objectFor(placed);
    runtime.settle();
    return object->displayObject() ? Value(static_cast<Object*>(object)) : Value();
}

Value duplicateMovieClip(Machine& machine, const Value& self, Arguments args) {
    DisplayClip* clip = runtime::self(self);
    std::string name;
    int depth = 0;
    if (!clip || !nameAndDepth(machine, args, 0, name, depth)) return {};
    // Unlike attachMovie, the script depth is passed on unconverted, with the third argument as
    // the object of properties.
    DisplayClip* copy = runtimeOf(machine).duplicate(*clip, name, depth, argument(args, 2).asObject());
    return copy ? Value(static_cast<Object*>(copy)) : Value();
}

Value removeMovieClip(Machine& machine, const Value& self, Arguments) {
    // Removal is left to the runtime, which decides what removing a script instance involves.
    if (DisplayClip* clip = runtime::self(self)) runtimeOf(machine).removeScriptInstance(*clip);
    return {};
}

Value startDrag(Machine& machine, const Value& self, Arguments args) {
    DisplayClip* clip = runtime::self(self);
    if (!clip) return {};
    // The drag is constrained only with all four numbers at arguments 1 to 4; startDrag(true, 0,
    // 0) drags unconstrained.
    const bool lockCenter = machine.toBoolean(argument(args, 0));
    if (args.size() >= 5) {
        const double constraint[4] = {machine.toNumber(args[1]), machine.toNumber(args[2]),
                                      machine.toNumber(args[3]), machine.toNumber(args[4])};
        runtimeOf(machine).startDragging(*clip, lockCenter, constraint);
    } else {
        runtimeOf(machine).startDragging(*clip, lockCenter, nullptr);
    }
    return {};
}

Value stopDrag(Machine& machine, const Value&, Arguments) {
    runtimeOf(machine).stopDragging();
    return {};
}

Value getURL(Machine& machine, const Value&, Arguments args) {
    if (args.empty()) return {};
    const std::string url = machine.toString(args[0]);
    const std::string target = args.size() > 1 ? machine.toString(args[1]) : std::string();
    int method = 0;
    if (args.size() > 2) {
        const std::string name = machine.toString(args[2]);
        // GET gives method 1, POST 2; any other name, or none, leaves 0.
        method = display::sameName(name, "GET", false) ? 1 : display::sameName(name, "POST", false) ? 2 : 0;
    }
    machine.host().getURL(url, target, method);
    return {};
}

Value unloadMovie(Machine& machine, const Value& self, Arguments) {
    display::MovieClip* clip = selfClip(self);
    if (!clip) return {};
    std::vector<int> depths;
    // Depths are gathered first and removed afterwards, so the child map is not changed while it
    // is walked.
    for (const auto& [depth, child] : clip->children()) depths.push_back(depth);
    for (int depth : depths) clip->removeAt(depth);
    // The emptied clip is stopped and the runtime settled before returning.
    clip->stop();
    runtimeOf(machine).settle();
    return {};
}

Value getBytes(Machine& machine, const Value& self, Arguments) {
    if (!runtime::self(self)) return {};
    // getBytesLoaded and getBytesTotal both give the movie header's declared length, the same for
    // every clip.
    return Value(static_cast<double>(runtimeOf(machine).movie().header.declaredLength));
}

// The version the machine runs as, not that of any loaded movie.
Value getSWFVersion(Machine& machine, const Value&, Arguments) { return Value(machine.version()); }

// loadMovie and loadVariables are bound to this, so they do nothing and return undefined.
Value nothing(Machine&, const Value&, Arguments) { return {}; }

// The MovieClip and Button classes are built with this native, which returns undefined.
Value constructClip(Machine&, const Value&, Arguments) { return {}; }

}  // namespace

// A clip value is taken as it is; a string is resolved as a target path from base; anything else
// gives null.
DisplayClip* clipOf(Machine& machine, const Value& value, Object* base) {
    if (auto* clip = dynamic_cast<DisplayClip*>(value.asObject())) return clip;
    if (!value.isString()) return nullptr;
    return dynamic_cast<DisplayClip*>(machine.resolveTarget(base, value.string()));
}

void installMovieClip(Machine& machine) {
    Builtins& b = machine.builtins();
    Object* prototype = machine.newObject();
    // Stored before the parts run: each install function reads movieClipPrototype and returns
    // early when it is null.
    b.movieClipPrototype = prototype;
    struct Method {
        const char* name;
        NativeFunction::Code code;
    };
    static constexpr Method kMethods[] = {
        {"gotoAndPlay", gotoAndPlay},
        {"gotoAndStop", gotoAndStop},
        {"play", play},
        {"stop", stop},
        {"nextFrame", nextFrame},
        {"prevFrame", prevFrame},
        {"getDepth", getDepth},
        {"getNextHighestDepth", getNextHighestDepth},
        {"getInstanceAtDepth", getInstanceAtDepth},
        {"swapDepths", swapDepths},
        {"attachMovie", attachMovie},
        {"createEmptyMovieClip", createEmptyMovieClip},
        {"duplicateMovieClip", duplicateMovieClip},
        {"removeMovieClip", removeMovieClip},
        {"startDrag", startDrag},
        {"stopDrag", stopDrag},
        {"getURL", getURL},
        {"unloadMovie", unloadMovie},
        {"loadMovie", nothing},
        {"loadVariables", nothing},
        {"getBytesLoaded", getBytes},
        {"getBytesTotal", getBytes},
        {"getSWFVersion", getSWFVersion},
    };
    for (const Method& method : kMethods) machine.defineMethod(prototype, method.name, method.code);
    // The prototype's own methods are defined before MovieClip is made global; the parts then add
    // theirs in the order MovieClipParts gives.
    machine.define(machine.global(), "MovieClip", Value(machine.newClass(prototype, constructClip)));
    stage::installMovieClipTextField(machine);
    stage::installMovieClipDrawing(machine);
    stage::installMovieClipGeometry(machine);
    stage::installMovieClipEffects(machine);
    stage::installMovieClipFilters(machine);
    // Runs last so it sees every method the parts above defined.
    hideLaterClipMethods(machine);

    // Button gets a prototype of its own, with only getDepth defined on it here.
    Object* buttonPrototype = machine.newObject();
    b.buttonPrototype = buttonPrototype;
    machine.defineMethod(buttonPrototype, "getDepth", getDepth);
    machine.define(machine.global(), "Button", Value(machine.newClass(buttonPrototype, constructClip)));
}

}  // namespace player::script::runtime
