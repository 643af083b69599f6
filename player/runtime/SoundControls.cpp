/*
 * Turns the volume and channel settings that scripts made for clips into mixer gains, and tracks
 * the Sound objects waiting for their sound to end. attach hands the mixer a callback into gains.
 * gains folds in the controls of a sound's owner and of its ancestors, then the movie-wide one.
 */
#include "player/runtime/SoundControls.h"

#include "player/display/MovieClip.h"

namespace player::script::stage {
namespace {

// Control a applied after b: b's outputs feed a's inputs.
audio::Gains then(const audio::Gains& b, const audio::Gains& a) {
    // A 2x2 matrix product: left input reaches left output through b.ll then a.ll, or through b.lr
    // then a.rl.
    return {b.ll * a.ll + b.lr * a.rl, b.ll * a.lr + b.lr * a.rr, b.rl * a.ll + b.rr * a.rl, b.rl * a.lr + b.rr * a.rr};
}

audio::Gains gainsOf(const SoundControl& c) {
    // Both percents at once: a volume of 50 with ll 100 gives a left-to-left gain of 0.5.
    const double scale = c.volume / 10000.0;
    return {static_cast<float>(c.ll * scale), static_cast<float>(c.lr * scale), static_cast<float>(c.rl * scale),
            static_cast<float>(c.rr * scale)};
}

}  // namespace

void SoundControls::attach(audio::Mixer& mixer) {
    mixer.setGains([this](const void* owner) { return gains(static_cast<const display::DisplayObject*>(owner)); });
}

audio::Gains SoundControls::gains(const display::DisplayObject* owner) const {
    audio::Gains result;
    // The innermost clip's control is applied first, then each ancestor's, starting from a
    // default-constructed Gains.
    for (const display::DisplayObject* o = owner; o; o = o->parent)
        if (const auto it = controls_.find(o); it != controls_.end()) result = then(result, gainsOf(it->second));
    // The nullptr entry is movie-wide and is applied after every clip's control.
    if (const auto it = controls_.find(nullptr); it != controls_.end()) result = then(result, gainsOf(it->second));
    return result;
}

std::vector<Object*> SoundControls::takeCompleted(audio::Mixer& mixer) {
    std::vector<Object*> completed;
    // Finished voices are matched first, so a sound that ended on its own is reported before the
    // sweep below drops voices that are no longer playing.
    for (audio::Mixer::VoiceId voice : mixer.takeFinished()) {
        const auto it = waiting_.find(voice);
        if (it == waiting_.end()) continue;
        completed.push_back(it->second);
        waiting_.erase(it);
    }
    // Sounds stopped before their end are no longer waited for.
    std::erase_if(waiting_, [&mixer](const auto& entry) { return !mixer.playing(entry.first); });
    return completed;
}

void SoundControls::markRoots(Marker& marker) const {
    for (const auto& [voice, sound] : waiting_) marker.mark(sound);
}

}  // namespace player::script::stage
