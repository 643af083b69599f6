// Sound: attachSound, start and stop on the mixer; volume, pan and the
// channel transform heard on the sounds of the clip the object was made for
// (and of everything inside it), or on every sound when it was made without
// one; position, duration and onSoundComplete. Each object keeps what a
// script set, so reading back gives the script's own values.

#include "player/audio/Mixer.h"
#include "player/audio/SoundBank.h"
#include "player/runtime/Natives.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"

#include <climits>
#include <cmath>
#include <string_view>

namespace player::script::stage {

namespace {

constexpr char kVolume[] = "__volume", kTransform[] = "__transform";
constexpr char kTarget[] = "__target", kSound[] = "__sound", kVoice[] = "__voice";
constexpr double kMixRate = 44100;

// A whole number as the reference player's integer conversion gives it: NaN
// and what lies outside the 32-bit range become the smallest integer.
double wholeNumber(double v) {
    if (!(v >= INT_MIN && v < 2147483648.0)) return INT_MIN;
    return std::trunc(v);
}

audio::Mixer& mixerOf(Machine& m) { return StageScripts::of(m).runtime().player().mixer(); }
audio::SoundBank& bankOf(Machine& m) { return StageScripts::of(m).runtime().player().sounds(); }

// The clip the object was made for, found again at each call; nullptr for
// none (the whole movie).
const display::DisplayObject* targetOf(Machine& m, Object* sound) {
    if (!sound || !m.has(sound, kTarget)) return nullptr;
    const Value target = m.get(sound, kTarget);
    if (display::DisplayObject* object = displayOf(target)) return object;
    runtime::DisplayClip* clip = runtime::clipOf(m, target, StageScripts::of(m).runtime().root());
    return clip ? clip->displayObject() : nullptr;
}

bool within(const void* owner, const display::DisplayObject* scope) {
    for (auto* o = static_cast<const display::DisplayObject*>(owner); o; o = o->parent)
        if (o == scope) return true;
    return false;
}

std::uint32_t attachedSound(Machine& m, Object* sound) {
    return sound && m.has(sound, kSound) ? static_cast<std::uint32_t>(m.toNumber(m.get(sound, kSound))) : 0;
}

SoundControl& controlOf(Machine& m, Object* sound) { return StageScripts::of(m).sounds.of(targetOf(m, sound)); }

Value construct(Machine& m, const Value& self, Arguments args) {
    if (Object* o = self.asObject(); o && !args.empty() && !args[0].isUndefined()) m.define(o, kTarget, args[0]);
    return {};
}

Value zero(Machine&, const Value&, Arguments) { return Value(0); }
Value nothing(Machine&, const Value&, Arguments) { return {}; }

Value attachSound(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    const format::CharacterId id = bankOf(m).exported(m.toString(argument(args, 0)));
    if (id) m.define(o, kSound, Value(double(id)));
    return {};
}

Value start(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    const std::uint32_t id = attachedSound(m, o);
    if (!id) return {};
    format::SoundInfo info;
    const double offset = numberArgument(m, args, 0, 0);
    if (offset > 0 && std::isfinite(offset)) info.inPoint = static_cast<std::uint32_t>(std::min(offset * kMixRate, 4e9));
    const double loops = numberArgument(m, args, 1, 1);
    if (loops > 1 && std::isfinite(loops)) info.loops = static_cast<std::uint16_t>(std::min(loops, 65535.0));
    audio::Mixer& mixer = mixerOf(m);
    const audio::Mixer::VoiceId voice = mixer.start(bankOf(m).sound(static_cast<format::CharacterId>(id)), info,
                                                    targetOf(m, o), id);
    m.define(o, kVoice, Value(double(voice)));
    if (voice) StageScripts::of(m).sounds.started(voice, o);
    return {};
}

// Without a name, every sound of the object's clip (or of the movie).
Value stop(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::uint32_t key = 0;
    if (!args.empty() && !args[0].isUndefined()) {
        key = bankOf(m).exported(m.toString(args[0]));
        if (!key) return {};
    }
    const display::DisplayObject* scope = targetOf(m, o);
    mixerOf(m).stopWhere([&](std::uint32_t k, const void* owner) {
        return (!key || k == key) && (!scope || within(owner, scope));
    });
    return {};
}

Value position(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!o || !m.has(o, kVoice)) return Value(0);
    // Playing, or stopped: where it is or stopped.
    const double at = mixerOf(m).positionMs(static_cast<audio::Mixer::VoiceId>(m.toNumber(m.get(o, kVoice))));
    if (at >= 0) return Value(std::floor(at));
    // Ended by itself: at its end.
    return Value(std::floor(bankOf(m).durationMs(static_cast<format::CharacterId>(attachedSound(m, o)))));
}

Value duration(Machine& m, const Value& self, Arguments) {
    const std::uint32_t id = attachedSound(m, self.asObject());
    if (!id) return {};
    return Value(std::round(bankOf(m).durationMs(static_cast<format::CharacterId>(id))));
}

Value stored(Machine& m, const Value& self, const char* slot, double otherwise) {
    Object* o = self.asObject();
    if (!o || !m.has(o, slot)) return Value(otherwise);
    return m.get(o, slot);
}

Value getVolume(Machine& m, const Value& self, Arguments) { return stored(m, self, kVolume, 100); }

constexpr std::pair<const char*, double SoundControl::*> kTerms[] = {
    {"ll", &SoundControl::ll}, {"lr", &SoundControl::lr}, {"rl", &SoundControl::rl}, {"rr", &SoundControl::rr}};

// One term of the object's channel transform as setPan and setTransform left it.
double term(Machine& m, Object* o, const char* name) {
    Object* kept = o ? m.get(o, kTransform).asObject() : nullptr;
    if (kept) return m.toNumber(m.get(kept, name));
    const SoundControl defaults;
    for (const auto& [named, term] : kTerms)
        if (std::string_view(named) == name) return defaults.*term;
    return 0;
}

// The object's kept transform, made on its first change.
Object* keptTransform(Machine& m, Object* o) {
    if (Object* kept = m.get(o, kTransform).asObject()) return kept;
    Object* kept = m.newObject();
    const SoundControl defaults;
    for (const auto& [name, term] : kTerms) m.set(kept, name, Value(defaults.*term));
    m.define(o, kTransform, Value(kept));
    return kept;
}

// The pan is what the transform makes of the two sides: how much less the
// left is heard than the right, by size (a side turned negative is as loud).
Value getPan(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    return Value(std::fabs(term(m, o, "rr")) - std::fabs(term(m, o, "ll")));
}

Value setVolume(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    const double volume = wholeNumber(m.toNumber(argument(args, 0)));
    m.define(o, kVolume, Value(volume));
    controlOf(m, o).volume = volume;
    return {};
}

// A pan turns the far side down: +50 leaves the right at 100 and the left at 50.
Value setPan(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    const double pan = wholeNumber(m.toNumber(argument(args, 0)));
    SoundControl& c = controlOf(m, o);
    c.ll = pan > 0 ? 100 - pan : 100;
    c.rr = pan < 0 ? 100 + pan : 100;
    c.lr = c.rl = 0;
    Object* kept = keptTransform(m, o);
    for (const auto& [name, term] : kTerms) m.set(kept, name, Value(c.*term));
    return {};
}

Value getTransform(Machine& m, const Value& self, Arguments) {
    Object* t = m.newObject();
    Object* o = self.asObject();
    for (const auto& [name, unused] : kTerms) m.set(t, name, Value(term(m, o, name)));
    return Value(t);
}

// The terms given change; the others stay as they were.
Value setTransform(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    Object* given = argument(args, 0).asObject();
    if (!o || !given) return {};
    Object* kept = keptTransform(m, o);
    SoundControl& c = controlOf(m, o);
    for (const auto& [name, term] : kTerms) {
        if (!m.has(given, name)) continue;
        const double v = wholeNumber(m.toNumber(m.get(given, name)));
        m.set(kept, name, Value(v));
        c.*term = v;
    }
    return {};
}

}  // namespace

void StageScripts::soundsAfterFrame() {
    Machine& m = runtime_.machine();
    for (Object* sound : sounds.takeCompleted(runtime_.player().mixer())) {
        try {
            runtime_.runScript([&] { m.callMethod(Value(sound), "onSoundComplete", {}); });
        } catch (const ScriptThrow& thrown) {
            m.reportUncaught(thrown.value);
        } catch (const ScriptAbort&) {
        }
    }
}

void installSound(Machine& m) {
    Object* prototype = m.newObject();
    NativeFunction* constructor = m.newClass(prototype, construct, nullptr);
    m.defineMethod(prototype, "attachSound", attachSound);
    m.defineMethod(prototype, "start", start);
    m.defineMethod(prototype, "stop", stop);
    m.defineMethod(prototype, "loadSound", nothing);
    for (const char* name : {"getBytesLoaded", "getBytesTotal"}) m.defineMethod(prototype, name, zero);
    m.defineMethod(prototype, "getPosition", position);
    m.defineMethod(prototype, "getDuration", duration);
    defineAccessor(m, prototype, "position", position, nullptr);
    defineAccessor(m, prototype, "duration", duration, nullptr);
    m.defineMethod(prototype, "getVolume", getVolume);
    m.defineMethod(prototype, "setVolume", setVolume);
    m.defineMethod(prototype, "getPan", getPan);
    m.defineMethod(prototype, "setPan", setPan);
    m.defineMethod(prototype, "getTransform", getTransform);
    m.defineMethod(prototype, "setTransform", setTransform);
    m.define(m.global(), "Sound", Value(static_cast<Object*>(constructor)));
}

}  // namespace player::script::stage
