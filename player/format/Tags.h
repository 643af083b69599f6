#pragma once
// Readers of the individual tags, each over its own bounded contents. They
// throw FormatError when the contents do not fit; the movie reader then
// drops the tag.

#include "player/format/Reader.h"
#include "player/format/Records.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace player::format {

// What every tag reader may need beyond its own bytes.
struct TagContext {
    std::uint8_t swfVersion = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> storage;  // what payload views point into

    Payload payload(std::span<const std::uint8_t> view) const { return Payload(storage, view); }
};

// Shapes.cpp. shapeVersion 1..4; glyph outlines are read as version 1 without style arrays.
FillStyle readFillStyle(Reader& in, int shapeVersion);
LineStyle readLineStyle(Reader& in, int shapeVersion);
ShapeRecords readShapeRecords(Reader& in, int shapeVersion, unsigned fillBits, unsigned lineBits);
ShapeRecords readGlyphShape(Reader& in);  // SHAPE: bit counts, then records
Shape readDefineShape(Reader& in, int shapeVersion);
MorphShape readDefineMorphShape(Reader& in, int morphVersion);

// Bitmaps.cpp.
Bitmap readDefineBitsLossless(Reader& in, int losslessVersion);
// tagVersion 1 (DefineBits, its bytes to be merged with the movie's
// JPEGTables later by mergeJpegTables), 2, 3 or 4.
Bitmap readDefineBitsJpeg(Reader& in, int tagVersion, const TagContext& context);
void mergeJpegTables(Bitmap& bitmap, std::span<const std::uint8_t> tables);
// One well-formed JPEG stream from the format's variants: a stray EOI/SOI
// pair before the image, or tables and image as two streams back to back.
// Returns the bytes unchanged (empty result) when nothing needs mending.
std::vector<std::uint8_t> mendJpeg(std::span<const std::uint8_t> jpeg);

// Text.cpp.
Font readDefineFont(Reader& in);
void readDefineFontInfo(Reader& in, int infoVersion, Font& font);
Font readDefineFont23(Reader& in, int fontVersion);
StaticText readDefineText(Reader& in, int textVersion);
EditText readDefineEditText(Reader& in);
// CSMTextSettings after its character id.
EditText::Rendering readCsmTextSettings(Reader& in);

// Buttons.cpp.
Button readDefineButton(Reader& in, const TagContext& context);
Button readDefineButton2(Reader& in, const TagContext& context);
BlendMode blendModeOf(std::uint8_t value);  // 0, 1 and values beyond the known ones: Normal

// Filters.cpp.
std::vector<Filter> readFilterList(Reader& in);

// Controls.cpp.
PlaceObject readPlaceObject(Reader& in, int placeVersion, const TagContext& context);
RemoveObject readRemoveObject(Reader& in, int removeVersion);
FrameLabel readFrameLabel(Reader& in, const TagContext& context);
std::vector<Export> readExportAssets(Reader& in);

// Sounds.cpp. startVersion 1 (by id) or 2 (by class name).
DefineSound readDefineSound(Reader& in, const TagContext& context);
SoundInfo readSoundInfo(Reader& in);
StartSound readStartSound(Reader& in, int startVersion);
SoundStreamHead readSoundStreamHead(Reader& in);
// A block is read as its timeline's head says (an MP3 block starts with its counts).
SoundStreamBlock readSoundStreamBlock(Reader& in, const SoundShape& shape, const TagContext& context);
// The sounds of the button's four transitions; all or nothing.
void readDefineButtonSound(Reader& in, Button& button);

}  // namespace player::format
