#include "player/display/TextField.h"

#include "player/display/MovieClip.h"
#include "player/display/TextLayout.h"

#include <cmath>
#include <memory>
#include <utility>

namespace player::display {

TextField::TextField(Context& context, format::EditText definition, std::uint16_t character, int depth)
    : DisplayObject(context, CharacterKind::EditText, character, depth) {
    define(std::move(definition));
}

void TextField::define(format::EditText definition) {
    field = std::move(definition);
    text = field.initialText.value_or(std::string());
    border = background = field.border;
}

std::string TextField::plainText() const { return field.html ? htmlToPlain(text) : text; }

TextField& addTextField(MovieClip& clip, int depth, std::string name, double x, double y, double width, double height) {
    auto field = std::make_unique<TextField>(clip.context(), scriptTextField(width, height), 0, depth);
    field->name = std::move(name);
    field->matrix = Matrix::translate(x, y);
    return static_cast<TextField&>(clip.placeByScript(std::move(field)));
}

format::EditText scriptTextField(double width, double height) {
    format::EditText field;
    const auto twips = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    field.bounds = format::Rect{0, twips(width), 0, twips(height)};
    field.fontHeight = 240;
    field.textColor = format::Rgba{0, 0, 0, 255};
    return field;
}

}  // namespace player::display
