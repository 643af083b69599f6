#pragma once
// A movie's event sounds, decoded when first played and kept for the next
// time, by character id or by exported name.

#include "player/audio/Mp3.h"
#include "player/audio/Pcm.h"
#include "player/format/Records.h"

#include <memory>
#include <string_view>
#include <unordered_map>

namespace player::audio {

class SoundBank {
public:
    SoundBank(const format::Movie& movie, Mp3Opener mp3) : movie_(movie), mp3_(std::move(mp3)) {}

    // nullptr when the id names no sound.
    std::shared_ptr<const Pcm> sound(format::CharacterId id);
    // The id of the sound exported under name (without case, as linkage
    // names are matched); 0 for none.
    format::CharacterId exported(std::string_view name) const;
    // The sound's length in milliseconds as its definition states it.
    double durationMs(format::CharacterId id) const;

private:
    const format::Movie& movie_;
    Mp3Opener mp3_;
    std::unordered_map<format::CharacterId, std::shared_ptr<const Pcm>> decoded_;
};

}  // namespace player::audio
