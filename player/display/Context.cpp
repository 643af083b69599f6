/*
 * Helpers shared by a movie's instances. placeableKind maps a dictionary entry's type to the kind
 * it is placed as. sameName compares names, folding case when asked. frameOfLabel searches a
 * timeline for a label using that comparison with case always folded.
 */
#include "player/display/Context.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace player::display {

std::optional<CharacterKind> placeableKind(const format::Movie& movie, format::CharacterId id) {
    const auto found = movie.dictionary.find(id);
    if (found == movie.dictionary.end()) return std::nullopt;
    return std::visit(
        [](const auto& character) -> std::optional<CharacterKind> {
            using T = std::decay_t<decltype(character)>;
            if constexpr (std::is_same_v<T, format::Shape>) return CharacterKind::Shape;
            if constexpr (std::is_same_v<T, format::MorphShape>) return CharacterKind::MorphShape;
            if constexpr (std::is_same_v<T, format::StaticText>) return CharacterKind::Text;
            if constexpr (std::is_same_v<T, format::EditText>) return CharacterKind::EditText;
            if constexpr (std::is_same_v<T, format::Sprite>) return CharacterKind::Sprite;
            if constexpr (std::is_same_v<T, format::Button>) return CharacterKind::Button;
            // Any other dictionary type gives no kind.
            return std::nullopt;
        },
        found->second);
}

bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
    // Without case, both strings must have the same length and match character by character after
    // std::tolower.
    if (caseSensitive) return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int frameOfLabel(const format::Timeline& timeline, std::string_view label) {
    for (std::size_t frame = 0; frame < timeline.frames.size(); ++frame)
        for (const auto& tag : timeline.frames[frame].tags)
            if (const auto* named = std::get_if<format::FrameLabel>(&tag))
                if (sameName(named->name, label, /*caseSensitive=*/false)) return static_cast<int>(frame) + 1;
    return 0;
}

}  // namespace player::display
