/*
 * Decodes a movie's DefineSound records on first request and caches them by character id, so each
 * later start of the same sound shares one buffer; it also turns exported names into sound ids and
 * gives a sound's stated length.
 */
#include "player/audio/SoundBank.h"

#include <algorithm>

namespace player::audio {

std::shared_ptr<const Pcm> SoundBank::sound(format::CharacterId id) {
    const auto kept = decoded_.find(id);
    if (kept != decoded_.end()) return kept->second;
    // An id that is not a DefineSound returns nullptr and is not cached, so it is looked up again
    // on each call.
    const auto* definition = movie_.find<format::DefineSound>(id);
    if (!definition) return nullptr;
    const bool mp3 = definition->shape.format == static_cast<std::uint8_t>(format::SoundFormat::Mp3);
    // A negative seekSamples is clamped to 0, and sampleCount caps the frames on both paths; a
    // silent decode is cached like any other.
    auto pcm = std::make_shared<const Pcm>(
        mp3 ? decodeMp3(definition->data.bytes(), mp3_, static_cast<std::size_t>(std::max<int>(definition->seekSamples, 0)),
                        definition->sampleCount)
            : decodeSound(definition->shape, definition->data.bytes(), definition->sampleCount));
    decoded_.emplace(id, pcm);
    return pcm;
}

format::CharacterId SoundBank::exported(std::string_view name) const {
    const auto same = [name](const std::string& other) {
        return std::equal(name.begin(), name.end(), other.begin(), other.end(), [](char a, char b) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
            return lower(a) == lower(b);
        });
    };
    for (const format::Export& e : movie_.exports)
        if (same(e.name) && movie_.find<format::DefineSound>(e.id)) return e.id;
    return 0;
}

double SoundBank::durationMs(format::CharacterId id) const {
    const auto* definition = movie_.find<format::DefineSound>(id);
    if (!definition) return 0;
    return definition->sampleCount * 1000.0 / hertzOfRate(definition->shape.rateCode);
}

}  // namespace player::audio
