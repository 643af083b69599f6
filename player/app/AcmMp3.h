#pragma once
// MP3 decoded by the system's Audio Compression Manager codec (present on
// every Windows of the era, and in Wine), one stream per sound.

#include "player/audio/Mp3Codec.h"

#include <memory>

namespace player::app {

// nullptr when the system has no codec that takes this stream.
std::unique_ptr<audio::Mp3Codec> openAcmMp3(const audio::Mp3Frame& first);

}  // namespace player::app
