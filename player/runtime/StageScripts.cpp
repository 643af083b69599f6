/*
 * Runs the stage-facing built-ins for one movie. install puts them on the machine and keeps the
 * Key, Mouse and Stage objects, and window input becomes broadcastMessage calls on those objects.
 * afterFrame runs at each frame's end: it calls the timers due before the next frame would start,
 * then reports finished sounds and rewrites bound text fields from their variables. A throw or
 * abort in a listener or timer is reported or dropped here and does not reach the caller.
 * markRoots keeps the timers' targets and arguments, the three objects and the waiting Sound
 * objects alive.
 */
#include "player/runtime/StageScripts.h"

#include "player/display/Button.h"
#include "player/display/MovieClip.h"
#include "player/display/TextField.h"
#include "player/runtime/Runtime.h"

#include <algorithm>

namespace player::script::stage {

namespace {

// A timer whose interval is shorter than this still waits this long: a
// frame's catching up stays bounded.
constexpr double kShortestInterval = 1;
// At most this many timer calls per frame, however many are due; the rest stay due for the next
// afterFrame.
constexpr int kMostCallsPerFrame = 1000;

// Collects bound edit texts by walking sprites' children and the children a button currently
// shows; other kinds end the walk.
void boundTexts(display::DisplayObject& object, std::vector<display::TextField*>& out) {
    if (object.kind() == display::CharacterKind::EditText) {
        auto& field = static_cast<display::TextField&>(object);
        if (!field.field.variableName.empty()) out.push_back(&field);
        return;
    }
    const display::DisplayList* children = nullptr;
    if (object.kind() == display::CharacterKind::Sprite)
        children = &static_cast<display::MovieClip&>(object).children();
    else if (object.kind() == display::CharacterKind::Button)
        children = &static_cast<display::Button&>(object).shown();
    if (children)
        for (const auto& [depth, child] : *children) boundTexts(*child, out);
}

}  // namespace

StageScripts::StageScripts(runtime::Runtime& runtime) : runtime_(runtime) {}

StageScripts& StageScripts::of(Machine& machine) { return static_cast<runtime::Runtime&>(machine.host()).stage(); }

void StageScripts::install() {
    Machine& m = runtime_.machine();
    installKey(m);
    installMouse(m);
    installStage(m);
    installTimers(m);
    installTextField(m);
    installSelection(m);
    installTextScrolling(m);
    installColor(m);
    installSound(m);
    keyObject = m.get(m.global(), "Key").asObject();
    mouseObject = m.get(m.global(), "Mouse").asObject();
    stageObject = m.get(m.global(), "Stage").asObject();
}

void StageScripts::keyDown(int code, int ascii) {
    // Codes outside 0 to 255 are not tracked as held, but they still become the last code and
    // ascii.
    if (code >= 0 && code < int(keys_.size())) keys_[code] = true;
    lastCode_ = code;
    lastAscii_ = ascii;
    broadcast(keyObject, "onKeyDown");
}

void StageScripts::keyUp(int code, int ascii) {
    if (code >= 0 && code < int(keys_.size())) keys_[code] = false;
    lastCode_ = code;
    lastAscii_ = ascii;
    broadcast(keyObject, "onKeyUp");
}

bool StageScripts::keyIsDown(int code) const { return code >= 0 && code < int(keys_.size()) && keys_[code]; }

void StageScripts::mouseEvent(std::string_view handler) { broadcast(mouseObject, handler); }

void StageScripts::mouseWheel(int delta, const Value& target) {
    if (!mouseObject) return;
    Machine& m = runtime_.machine();
    // broadcastMessage takes the handler name first, then the arguments each listener receives.
    const Value args[] = {Value("onMouseWheel"), Value(double(delta)), target};
    try {
        m.callMethod(mouseObject, "broadcastMessage", args);
    } catch (const ScriptThrow& thrown) {
        m.reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
    }
}

void StageScripts::broadcast(Object* broadcaster, std::string_view handler) {
    if (!broadcaster) return;
    Machine& m = runtime_.machine();
    const Value args[] = {Value(handler)};
    try {
        m.callMethod(broadcaster, "broadcastMessage", args);
    } catch (const ScriptThrow& thrown) {
        // An uncaught throw in a listener ends that listener's code only.
        m.reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
    }
}

double StageScripts::now() { return runtime_.timer(); }

int StageScripts::addTimer(Timer timer) {
    timer.interval = std::max(timer.interval, kShortestInterval);
    timer.due = now() + timer.interval;
    const int id = nextTimer_++;
    timers_.emplace(id, std::move(timer));
    return id;
}

void StageScripts::removeTimer(int id) { timers_.erase(id); }

void StageScripts::afterFrame() {
    const std::uint16_t rate = runtime_.movie().header.frameRate;
    // frameRate is in 1/256 frames per second: 24 fps is stored as 6144, and 256000 / 6144 gives
    // about 41.7 ms. A zero rate gives 0, so only timers already due run.
    const double period = rate ? 256000.0 / rate : 0;
    const double until = now() + period;
    Machine& m = runtime_.machine();
    // In the order they come due; a timer called may set or clear others.
    for (int calls = 0; calls < kMostCallsPerFrame; ++calls) {
        auto next = timers_.end();
        // A linear scan for the earliest due timer; on equal times the strict < keeps the lower
        // id.
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
        if (next == timers_.end()) break;
        const int id = next->first;
        // A copy, because the entry may be erased below or by the called script.
        const Timer timer = next->second;
        // Rescheduled before the call, so the script can still clear it; stepping from due rather
        // than from now lets a late timer fire again within this frame, up to the cap.
        if (timer.repeat)
            next->second.due += timer.interval;
        else
            timers_.erase(next);
        try {
            runtime_.runScript([&] {
                if (timer.method.empty())
                    m.call(timer.target, Value(), timer.arguments);
                else
                    m.callMethod(timer.target, timer.method, timer.arguments);
            });
        } catch (const ScriptThrow& thrown) {
            m.reportUncaught(thrown.value);
        } catch (const ScriptAbort&) {
            // Erased by id, because the iterator may no longer be valid after the script ran.
            timers_.erase(id);  // a runaway timer stops for good
        }
    }
    // Sounds and bound texts come after the timers, so the texts show what the timers set.
    soundsAfterFrame();
    refreshBoundTexts();
}

void StageScripts::markRoots(Marker& marker) {
    for (const auto& [id, timer] : timers_) {
        marker.mark(timer.target);
        for (const Value& argument : timer.arguments) marker.mark(argument);
    }
    for (Object* object : {keyObject, mouseObject, stageObject})
        if (object) marker.mark(object);
    sounds.markRoots(marker);
}

void StageScripts::refreshBoundTexts() {
    std::vector<display::TextField*> fields;
    boundTexts(runtime_.rootClip(), fields);
    Machine& m = runtime_.machine();
    for (display::TextField* field : fields) {
        // A field with no parent has no scope to read its variable from.
        if (!field->parent) continue;
        Object* scope = runtime_.objectFor(*field->parent);
        const Value value = m.getVariable(scope, field->field.variableName);
        // This first-refresh step runs once per field, and again after its variable name is
        // changed.
        if (!field->bindingStarted) {
            field->bindingStarted = true;
            // A variable that does not exist yet starts with the field's text.
            if (value.isUndefined()) {
                m.setVariable(scope, field->field.variableName, Value(field->htmlText()));
                continue;
            }
        }
        // An undefined variable leaves the shown text as it is.
        if (value.isUndefined()) continue;
        const std::string shown = m.toString(value);
        // An HTML field's variable holds its markup.
        if (shown != field->htmlText()) field->setHtmlText(shown);
    }
}

}  // namespace player::script::stage
