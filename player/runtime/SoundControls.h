#pragma once
// What the movie's Sound objects set, as the mixer hears it: the volume and
// channel transform of each clip they were made for (nullptr: the whole
// movie), applied to the sounds of that clip and of everything inside it;
// and the Sound objects whose started sound is still playing, told by
// onSoundComplete when it ends.

#include "player/audio/Mixer.h"
#include "player/display/DisplayObject.h"
#include "player/script/Machine.h"

#include <unordered_map>
#include <vector>

namespace player::script::stage {

struct SoundControl {
    double volume = 100;                        // percent
    double ll = 100, lr = 0, rl = 0, rr = 100;  // percent: left to left, left to right...
};

class SoundControls {
public:
    // Makes the mixer ask these controls for every sound's gains.
    void attach(audio::Mixer& mixer);

    SoundControl& of(const display::DisplayObject* target) { return controls_[target]; }
    // The gains of a sound started by owner (a live display object, or nullptr).
    audio::Gains gains(const display::DisplayObject* owner) const;
    // A removed object's controls go with it.
    void forget(const display::DisplayObject* object) { controls_.erase(object); }

    void started(audio::Mixer::VoiceId voice, Object* sound) { waiting_[voice] = sound; }
    // The Sound objects whose sounds ended since the last call, in that order.
    std::vector<Object*> takeCompleted(audio::Mixer& mixer);
    void markRoots(Marker& marker) const;

private:
    std::unordered_map<const display::DisplayObject*, SoundControl> controls_;
    std::unordered_map<audio::Mixer::VoiceId, Object*> waiting_;
};

}  // namespace player::script::stage
