// DefineFont 1-3 with DefineFontInfo 1-2, DefineText 1-2 and DefineEditText.

#include "player/format/Tags.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace player::format {
namespace {

// The bytes become the name unchanged, with no change of character encoding.
std::string fontName(std::span<const std::uint8_t> bytes) {
    std::string name(bytes.begin(), bytes.end());
    while (!name.empty() && name.back() == '\0') name.pop_back();  // some writers count the terminator
    return name;
}

// Wide offsets are 32-bit; narrow ones are 16-bit and widened.
std::uint32_t readOffset(Reader& in, bool wide) { return wide ? in.u32() : in.u16(); }

// A glyph's outline starts at its offset from the table's start; it ends with its own end record.
ShapeRecords readGlyphAt(std::span<const std::uint8_t> table, std::uint32_t offset, const std::string& what) {
    // An offset equal to the table size passes this check and gives readGlyphShape an empty
    // reader.
    if (offset > table.size()) throw FormatError(what + ": a glyph lies beyond the font");
    Reader glyph(table.subspan(offset), what);
    return readGlyphShape(glyph);
}

}  // namespace

Font readDefineFont(Reader& in) {
    Font font;
    // The rest of the tag is the offset table followed by the outlines, and every offset counts
    // from the table's first byte.
    const auto table = in.rest();
    // An empty tag gives a font with no glyphs.
    if (table.empty()) return font;
    Reader offsets(table, in.what());
    // For example, a first offset of 8 means a table of four 16-bit offsets, so four glyphs.
    const std::size_t count = offsets.u16() / 2;  // the first offset is the table's own size
    if (count * 2 > table.size()) in.fail("has more glyph offsets than bytes");
    // The reader starts again from the table's start so that the first offset, read above only for
    // the count, is read again as glyph 0's.
    offsets = Reader(table, in.what());
    font.glyphs.resize(count);
    for (Glyph& glyph : font.glyphs) glyph.shape = readGlyphAt(table, offsets.u16(), in.what());
    return font;
}

// The codes are read one per glyph already in font.glyphs, so the font's glyphs must be set before
// this is called; with no glyphs, no codes are read.
void readDefineFontInfo(Reader& in, int infoVersion, Font& font) {
    const std::uint8_t nameLength = in.u8();
    font.name = fontName(in.bytes(nameLength));
    const std::uint8_t flags = in.u8();
    font.smallText = flags & 0x20;
    font.shiftJis = flags & 0x10;
    font.ansi = flags & 0x08;
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    // Version 2 always has 16-bit codes and a language byte, whatever the low flag says.
    font.wideCodes = infoVersion >= 2 || (flags & 0x01);
    if (infoVersion >= 2) font.languageCode = in.u8();
    for (Glyph& glyph : font.glyphs) glyph.code = font.wideCodes ? in.u16() : in.u8();
}

Font readDefineFont23(Reader& in, int fontVersion) {
    Font font;
    font.version = static_cast<std::uint8_t>(fontVersion);
    // Version 3 outlines use an em square of 20480 units; version 2 uses 1024.
    font.emSquare = fontVersion >= 3 ? 20480 : 1024;
    const std::uint8_t flags = in.u8();
    font.hasLayout = flags & 0x80;
    font.shiftJis = flags & 0x40;
    font.smallText = flags & 0x20;
    font.ansi = flags & 0x10;
    const bool wideOffsets = flags & 0x08;
    font.wideCodes = fontVersion >= 3 || (flags & 0x04);
    font.italic = flags & 0x02;
    font.bold = flags & 0x01;
    font.languageCode = in.u8();
    const std::uint8_t nameLength = in.u8();
    font.name = fontName(in.bytes(nameLength));
    const std::uint16_t count = in.u16();

    const auto table = in.rest();
    Reader offsets(table, in.what());
    // The vector is capped at one offset per two bytes of the table, so a huge count fails below
    // before anything of its size is allocated; for example, a count of 100 over 50 bytes gives 25
    // and then the failure.
    std::vector<std::uint32_t> glyphOffsets(std::min<std::size_t>(count, table.size() / 2));
    if (glyphOffsets.size() < count) in.fail("has more glyph offsets than bytes");
    for (std::uint32_t& offset : glyphOffsets) offset = readOffset(offsets, wideOffsets);
    // A font without glyphs (a system font named for text fields) may leave out the code table offset.
    const std::uint32_t codeTableOffset =
        count == 0 && offsets.atEnd() ? static_cast<std::uint32_t>(table.size()) : readOffset(offsets, wideOffsets);
    if (codeTableOffset > table.size()) in.fail("has its code table beyond its end");

    // The outlines are bounded by the code table offset, so readGlyphAt rejects a glyph offset
    // that points into the codes.
    const auto shapes = table.first(codeTableOffset);
    font.glyphs.resize(count);
    for (std::size_t i = 0; i < count; ++i) font.glyphs[i].shape = readGlyphAt(shapes, glyphOffsets[i], in.what());

    // The codes, then the layout, are read from the code table offset on.
    Reader rest(table.subspan(codeTableOffset), in.what());
    for (Glyph& glyph : font.glyphs) glyph.code = font.wideCodes ? rest.u16() : rest.u8();
    if (font.hasLayout) {
        font.ascent = rest.s16();
        font.descent = rest.s16();
        font.leading = rest.s16();
        for (Glyph& glyph : font.glyphs) glyph.advance = rest.s16();
        for (Glyph& glyph : font.glyphs) glyph.bounds = rest.rect();
        const std::uint16_t kerningCount = rest.u16();
        // A kerning pair is two codes and an s16: 4 bytes with 8-bit codes, 6 with 16-bit ones;
        // the check before the resize keeps a bad count from allocating pairs the tag cannot fill.
        const std::size_t pairBytes = font.wideCodes ? 6 : 4;
        if (std::size_t{kerningCount} * pairBytes > rest.remaining()) in.fail("has more kerning pairs than bytes");
        font.kerning.resize(kerningCount);
        for (KerningPair& pair : font.kerning) {
            pair.left = font.wideCodes ? rest.u16() : rest.u8();
            pair.right = font.wideCodes ? rest.u16() : rest.u8();
            pair.adjustment = rest.s16();
        }
    }
    return font;
}

// Font, colour, x, y and height carry over from one record to the next: a record changes only what
// its flags name, and each stored record is a copy of that state with its own glyphs.
StaticText readDefineText(Reader& in, int textVersion) {
    StaticText text;
    text.version = static_cast<std::uint8_t>(textVersion);
    text.bounds = in.rect();
    text.matrix = in.matrix();
    const unsigned glyphBits = in.u8();
    const unsigned advanceBits = in.u8();
    TextRecord state;
    state.color = {0, 0, 0, 255};
    while (!in.atEnd()) {
        const std::uint8_t flags = in.u8();
        if (flags == 0 || !(flags & 0x80)) break;  // EndOfRecordsFlag (or not a text record: the end too)
        if (flags & 0x08) state.fontId = in.u16();
        // Version 2 text records carry RGBA colours; version 1 carries RGB.
        if (flags & 0x04) state.color = textVersion >= 2 ? in.rgba() : in.rgb();
        if (flags & 0x01) state.x = in.s16();
        if (flags & 0x02) state.y = in.s16();
        // The height belongs to the same 0x08 flag as the font id but comes after the offsets.
        if (flags & 0x08) state.height = in.u16();
        const std::uint8_t count = in.u8();
        TextRecord record = state;
        record.glyphs.resize(count);
        // The pen sums up to 255 signed advances in 64 bits, so the sum cannot overflow before it
        // is clamped into the 32-bit x.
        std::int64_t pen = state.x;
        for (TextGlyph& glyph : record.glyphs) {
            glyph.index = in.ub(glyphBits);
            glyph.advance = in.sb(advanceBits);
            pen += glyph.advance;
        }
        // The glyph entries are bit-packed, and the next record starts on a byte boundary.
        in.align();
        // A record without its own x continues where the one before it ended.
        state.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(pen, std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
        text.records.push_back(std::move(record));
    }
    return text;
}

EditText readDefineEditText(Reader& in) {
    EditText edit;
    edit.bounds = in.rect();
    const std::uint8_t first = in.u8();
    const std::uint8_t second = in.u8();
    const bool hasText = first & 0x80;
    edit.wordWrap = first & 0x40;
    edit.multiline = first & 0x20;
    edit.password = first & 0x10;
    edit.readOnly = first & 0x08;
    const bool hasTextColor = first & 0x04;
    const bool hasMaxLength = first & 0x02;
    const bool hasFont = first & 0x01;
    const bool hasFontClass = second & 0x80;
    edit.autoSize = second & 0x40;
    edit.hasLayout = second & 0x20;
    edit.noSelect = second & 0x10;
    edit.border = second & 0x08;
    edit.wasStatic = second & 0x04;
    edit.html = second & 0x02;
    edit.useOutlines = second & 0x01;
    // The optional fields follow in this fixed order, each present only when its flag is set.
    if (hasFont) edit.fontId = in.u16();
    if (hasFontClass) edit.fontClass = in.string();
    // A height follows whenever either a font id or a font class was given.
    if (hasFont || hasFontClass) edit.fontHeight = in.u16();
    if (hasTextColor) edit.textColor = in.rgba();
    if (hasMaxLength) edit.maxLength = in.u16();
    if (edit.hasLayout) {
        const std::uint8_t align = in.u8();
        // Alignment codes above 3 fall back to Left.
        edit.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
        edit.leftMargin = in.u16();
        edit.rightMargin = in.u16();
        edit.indent = in.u16();
        edit.leading = in.s16();
    }
    // The variable name is always present, even when empty; the initial text follows only when its
    // flag is set.
    edit.variableName = in.string();
    if (hasText) edit.initialText = in.string();
    return edit;
}

EditText::Rendering readCsmTextSettings(Reader& in) {
    EditText::Rendering settings;
    // Only the 2-bit value 1 means advanced rendering; any other value means normal.
    settings.advanced = in.ub(2) == 1;
    // Grid fit codes above 2 are clamped to 2; the three bits after them are skipped.
    settings.gridFit = static_cast<std::uint8_t>(std::min<std::uint32_t>(in.ub(3), 2));
    in.ub(3);
    // Each float is read as a 32-bit word in the reader's byte order and its bits are copied into
    // a float with memcpy.
    const auto f32 = [&] {
        const std::uint32_t bits = in.u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    settings.thickness = f32();
    settings.sharpness = f32();
    return settings;
}

}  // namespace player::format
