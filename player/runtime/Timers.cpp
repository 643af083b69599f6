// setInterval, clearInterval, setTimeout and clearTimeout on the movie's
// clock.

#include "player/runtime/Natives.h"
#include "player/runtime/StageScripts.h"

namespace player::script::stage {

namespace {

// True only for an object whose asFunction answers non-null.
bool isFunction(const Value& value) { return value.isObject() && value.object()->asFunction(); }

// (function, ms, arguments...) or (object, "method", ms, arguments...);
// undefined when neither form fits.
Value addTimer(Machine& m, Arguments args, bool repeat) {
    // setInterval(obj, "tick", 100, 5) takes the second form: target obj, method "tick", next = 2,
    // interval 100, and arguments [5].
    StageScripts::Timer timer;
    timer.repeat = repeat;
    std::size_t next = 0;
    if (isFunction(argument(args, 0))) {
        timer.target = args[0];
        next = 1;
    } else if (argument(args, 0).isObject() && args.size() >= 2) {
        timer.target = args[0];
        timer.method = m.toString(args[1]);
        next = 2;
    } else {
        return {};
    }
    // Undefined, with no timer made, when no interval follows the target.
    if (next >= args.size()) return {};
    timer.interval = m.toNumber(args[next]);
    // Written negated so that NaN fails too: a negative or non-numeric interval becomes 0.
    if (!(timer.interval >= 0)) timer.interval = 0;
    timer.arguments.assign(args.begin() + next + 1, args.end());
    return Value(StageScripts::of(m).addTimer(std::move(timer)));
}

Value setInterval(Machine& m, const Value&, Arguments args) { return addTimer(m, args, true); }
Value setTimeout(Machine& m, const Value&, Arguments args) { return addTimer(m, args, false); }

Value clearTimer(Machine& m, const Value&, Arguments args) {
    // Shared by clearInterval and clearTimeout: the first argument becomes a number truncated to
    // int; with no arguments, nothing is removed.
    if (!args.empty()) StageScripts::of(m).removeTimer(int(m.toNumber(args[0])));
    return {};
}

}  // namespace

// Both clear names get the same function, so either one removes a timer of either kind.
void installTimers(Machine& m) {
    m.defineMethod(m.global(), "setInterval", setInterval);
    m.defineMethod(m.global(), "clearInterval", clearTimer);
    m.defineMethod(m.global(), "setTimeout", setTimeout);
    m.defineMethod(m.global(), "clearTimeout", clearTimer);
}

}  // namespace player::script::stage
