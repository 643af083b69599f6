// DefineButton 1-2 and the filter lists that button records and
// PlaceObject3 may carry (skipped: filters are not drawn).

#include "player/format/Tags.h"

namespace player::format {
namespace {

// Reads records until a zero flags byte. The low four flag bits pick the states a record shows in.
// Version 2 records add a colour transform with alpha, and flags 0x10 and 0x20 add a filter list
// and a blend mode byte, in that order.
std::vector<ButtonRecord> readButtonRecords(Reader& in, int buttonVersion) {
    std::vector<ButtonRecord> records;
    for (;;) {
        const std::uint8_t flags = in.u8();
        if (flags == 0) break;  // CharacterEndFlag
        ButtonRecord record;
        record.hitTest = flags & 0x08;
        record.down = flags & 0x04;
        record.over = flags & 0x02;
        record.up = flags & 0x01;
        record.characterId = in.u16();
        record.depth = in.u16();
        record.matrix = in.matrix();
        if (buttonVersion >= 2) {
            record.colorTransform = in.colorTransform(true);
            if (flags & 0x10) record.filters = readFilterList(in);
            if (flags & 0x20) record.blendMode = blendModeOf(in.u8());
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace

BlendMode blendModeOf(std::uint8_t value) {
    // Values 2 through 14 are cast straight to BlendMode; 0, 1 and anything above 14 read as
    // Normal (for example 15 gives Normal).
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}


// This version has no condition list: everything after the records is one action block, run on
// OverDownToOverUp.
Button readDefineButton(Reader& in, const TagContext& context) {
    Button button;
    button.records = readButtonRecords(in, 1);
    ButtonAction release;
    release.conditions = button_condition::OverDownToOverUp;
    release.actions = context.payload(in.rest());
    button.actions.push_back(std::move(release));
    return button;
}

Button readDefineButton2(Reader& in, const TagContext& context) {
    Button button;
    button.version = 2;
    button.trackAsMenu = in.u8() & 0x01;
    // The offset counts from its own first byte, so the position is taken before it is read:
    // offsetAt 3 and actionOffset 40 put the actions at 43.
    const std::size_t offsetAt = in.position();
    const std::uint16_t actionOffset = in.u16();
    button.records = readButtonRecords(in, 2);
    // An offset of zero means the button has no condition actions at all.
    if (actionOffset == 0) return button;
    // The actions start where the offset says, whatever the records used.
    const std::size_t actionsAt = offsetAt + actionOffset;
    // Records that ran past the offset fail; a shorter record list leaves a gap, which the skip
    // steps over.
    if (actionsAt < in.position()) in.fail("has its actions inside its records");
    in.skip(actionsAt - in.position());
    for (;;) {
        const std::uint16_t size = in.u16();
        const std::uint8_t high = in.u8();
        const std::uint8_t low = in.u8();
        ButtonAction action;
        // All of the high byte and bit 0 of the low byte are condition flags; bits 1 to 7 of the
        // low byte are the key code.
        action.conditions = static_cast<std::uint16_t>(high << 8 | (low & 0x01));
        action.keyCode = low >> 1;
        // A size of zero marks the last condition action, which takes the rest of the tag.
        if (size == 0) {
            action.actions = context.payload(in.rest());
            button.actions.push_back(std::move(action));
            break;
        }
        // The size counts the four header bytes (size and the two condition bytes), so the actions
        // are size - 4 bytes long.
        if (size < 4) in.fail("has a condition action shorter than its header");
        action.actions = context.payload(in.bytes(size - 4));
        button.actions.push_back(std::move(action));
    }
    return button;
}

}  // namespace player::format
