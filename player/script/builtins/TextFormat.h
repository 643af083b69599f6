#pragma once
// TextFormat objects, for the text field methods that hand them out
// (getTextFormat, getNewTextFormat) and take them (setTextFormat).

#include "player/script/Machine.h"

#include <array>

namespace player::script {

class TextFormatObject : public Object {
public:
    // The fields by index, null when not set.
    enum Field {
        Font, Size, Color, Bold, Italic, Underline, Url, Target, Align, LeftMargin, RightMargin, Indent, Leading,
        BlockIndent, TabStops, Bullet, Kerning, LetterSpacing, Display, FieldCount
    };
    explicit TextFormatObject(Object* prototype);
    void markReferences(Marker& marker) override;

    std::array<Value, FieldCount> fields;
};

// A format with every field null (display "block"), with TextFormat's prototype.
TextFormatObject* newTextFormat(Machine& machine);
// nullptr when the value is no TextFormat.
TextFormatObject* asTextFormat(const Value& value);

}  // namespace player::script
