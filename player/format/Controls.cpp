// The display list's control tags: PlaceObject 1-3, RemoveObject 1-2,
// FrameLabel, and ExportAssets.

#include "player/format/Tags.h"

namespace player::format {

namespace {

// CLIPEVENTFLAGS: 16 bits up to version 5, 32 after; the bytes in file order from the low end.
std::uint32_t readClipEvents(Reader& in, std::uint8_t swfVersion) { return swfVersion >= 6 ? in.u32() : in.u16(); }

// A reserved word, then the union of all events, then records of events, size and body until an
// events value of zero.
void readClipActions(Reader& in, PlaceObject& place, const TagContext& context) {
    in.u16();  // reserved
    place.allClipEvents = readClipEvents(in, context.swfVersion);
    for (;;) {
        const std::uint32_t events = readClipEvents(in, context.swfVersion);
        if (events == 0) break;  // ClipActionEndFlag
        const std::uint32_t size = in.u32();
        // Each record is read through its own reader bounded by `size`, so its key code and
        // actions stay inside the record.
        Reader record = in.sub(size, in.what());
        ClipAction action;
        action.events = events;
        // Only records with a key press event carry a key code byte before their actions.
        if (events & clip_event::KeyPress) action.keyCode = record.u8();
        action.actions = context.payload(record.rest());
        place.clipActions.push_back(std::move(action));
    }
}

}  // namespace

PlaceObject readPlaceObject(Reader& in, int placeVersion, const TagContext& context) {
    PlaceObject place;
    place.version = static_cast<std::uint8_t>(placeVersion);
    // Version 1 has no flags: character, depth and matrix are always there, and a colour transform
    // without alpha only if bytes remain.
    if (placeVersion == 1) {
        place.characterId = in.u16();
        place.depth = in.u16();
        place.matrix = in.matrix();
        if (!in.atEnd()) {
            // Some writers leave a few stray bytes here; a transform that does not fit is none.
            try {
                place.colorTransform = in.colorTransform(false);
            } catch (const FormatError&) {
            }
        }
        return place;
    }
    // Version 2 has one flags byte; for it `more` is zero, so none of the version 3 fields are
    // read.
    const std::uint8_t flags = in.u8();
    const std::uint8_t more = placeVersion >= 3 ? in.u8() : 0;
    const bool hasClipActions = flags & 0x80;
    place.move = flags & 0x01;
    const bool hasCharacter = flags & 0x02;
    place.hasImage = more & 0x10;
    place.depth = in.u16();
    // The fields follow in the order of their flag bits, so these reads must keep this order. A
    // class name comes with flag 0x08 of the second byte, or with an image that also names a
    // character.
    if ((more & 0x08) || (place.hasImage && hasCharacter)) place.className = in.string();
    if (hasCharacter) place.characterId = in.u16();
    if (flags & 0x04) place.matrix = in.matrix();
    if (flags & 0x08) place.colorTransform = in.colorTransform(true);
    if (flags & 0x10) place.ratio = in.u16();
    if (flags & 0x20) place.name = in.string();
    if (flags & 0x40) place.clipDepth = in.u16();
    if (more & 0x01) place.filters = readFilterList(in);
    if (more & 0x02) place.blendMode = blendModeOf(in.u8());
    if (more & 0x04) {
        // Some writers set the flag and leave out its byte.
        place.cacheAsBitmap = in.atEnd() && !hasClipActions ? true : in.u8() != 0;
    }
    if (more & 0x20) place.visible = in.u8() != 0;
    if (more & 0x40) place.opaqueBackground = in.rgba();
    if (hasClipActions) readClipActions(in, place, context);
    return place;
}

// Version 1 names both the character and the depth; version 2 names only the depth.
RemoveObject readRemoveObject(Reader& in, int removeVersion) {
    RemoveObject remove;
    if (removeVersion == 1) remove.characterId = in.u16();
    remove.depth = in.u16();
    return remove;
}

FrameLabel readFrameLabel(Reader& in, const TagContext& context) {
    FrameLabel label;
    label.name = in.string();
    // From version 6, a trailing byte of 1 makes the label a named anchor, and any other value
    // sets it false; when the byte is absent, the field is not touched.
    if (context.swfVersion >= 6 && !in.atEnd()) label.namedAnchor = in.u8() == 1;
    return label;
}

std::vector<Export> readExportAssets(Reader& in) {
    const std::uint16_t count = in.u16();
    std::vector<Export> exports;
    // Each export takes at least three bytes (a two-byte id and a terminated name), so a count
    // larger than the tag can hold does not reserve a large vector.
    exports.reserve(std::min<std::size_t>(count, in.remaining() / 3));
    for (unsigned i = 0; i < count; ++i) {
        Export e;
        e.id = in.u16();
        e.name = in.string();
        exports.push_back(std::move(e));
    }
    return exports;
}

}  // namespace player::format
