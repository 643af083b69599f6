#pragma once
// A movie as plain typed records, read from its bytes in one pass
// (player/format/Movie.h). The display list and the renderer code against
// these types; nothing here knows about Win32.
//
// Units, unless a field says otherwise:
// - coordinates and lengths in twips (1/20 pixel), as the format stores them;
// - 16.16 fixed-point values (matrix scales and skews) as double, exact;
// - 8.8 fixed-point values as double where they are used as numbers (focal
//   point, miter limit), raw where the format's integer is the fact (frame rate);
// - colours straight (not premultiplied) RGBA; decoded bitmaps premultiplied;
// - strings as the bytes stored, without the terminating zero: UTF-8 from
//   version 6 on, the author's ANSI code page before.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace player::format {

using CharacterId = std::uint16_t;
using Depth = std::uint16_t;

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Rgba&) const = default;
};

// Twips. xMin may exceed xMax in a damaged file; consumers clamp.
struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const Rect&) const = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty. From the format's MATRIX:
// a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY (16.16 as double),
// tx/ty = translation in twips. Composition is parent ∘ child.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
    bool operator==(const Matrix&) const = default;
};

// The format's CXFORM / CXFORMWITHALPHA terms as signed integers: multiply
// terms in 8.8 fixed point (256 = 1.0), add terms as given. Applied per
// channel as c' = clamp(c·mult/256 + add, 0, 255); composed parent ∘ child.
// A CXFORM without alpha leaves alphaMult 256, alphaAdd 0.
struct ColorTransform {
    std::int32_t redMult = 256, greenMult = 256, blueMult = 256, alphaMult = 256;
    std::int32_t redAdd = 0, greenAdd = 0, blueAdd = 0, alphaAdd = 0;
    bool operator==(const ColorTransform&) const = default;
};

// Bytes kept from the movie without a copy: a view into the movie's own
// storage (the file, or the inflated body of a compressed one), which this
// object keeps alive. Where the format needed the bytes rebuilt (JPEG tables
// merged, an alpha plane inflated) the storage is a buffer of their own.
class Payload {
public:
    Payload() = default;
    Payload(std::shared_ptr<const std::vector<std::uint8_t>> storage, std::span<const std::uint8_t> view)
        : storage_(std::move(storage)), view_(view) {}
    explicit Payload(std::vector<std::uint8_t> own)
        : storage_(std::make_shared<const std::vector<std::uint8_t>>(std::move(own))), view_(*storage_) {}

    std::span<const std::uint8_t> bytes() const { return view_; }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> storage_;
    std::span<const std::uint8_t> view_;
};

// ---------------------------------------------------------------- header

enum class Compression : std::uint8_t { None, Zlib };  // "FWS", "CWS"

struct Header {
    Compression compression = Compression::None;
    std::uint8_t version = 0;
    std::uint32_t declaredLength = 0;  // the whole file uncompressed, as the header claims it
    Rect frameRect;                    // the stage, twips (need not start at 0,0)
    std::uint16_t frameRate = 0;       // 8.8 fixed point, raw (0x0C00 = 12 fps; 0 is legal)
    std::uint16_t frameCount = 0;      // as declared; the tag stream may hold fewer
};

// ---------------------------------------------------------------- styles

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Rgb = 0, LinearRgb = 1 };

struct GradientStop {
    std::uint8_t ratio = 0;  // 0..255 along the gradient
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Rgb;
    std::vector<GradientStop> stops;  // in file order (ratios normally ascending)
    double focalPoint = 0;            // focal gradients only: -1..1 along the x axis (8.8)
};

// Values as the format's fill style type byte.
enum class FillKind : std::uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingBitmapHard = 0x42,  // not smoothed
    ClippedBitmapHard = 0x43,    // not smoothed
};

inline bool isGradient(FillKind k) {
    return k == FillKind::LinearGradient || k == FillKind::RadialGradient || k == FillKind::FocalGradient;
}
inline bool isBitmap(FillKind k) { return static_cast<std::uint8_t>(k) >= 0x40; }
inline bool isRepeating(FillKind k) { return k == FillKind::RepeatingBitmap || k == FillKind::RepeatingBitmapHard; }
inline bool isSmoothed(FillKind k) { return k == FillKind::RepeatingBitmap || k == FillKind::ClippedBitmap; }

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;  // Solid
    // Gradients: maps the gradient square (-16384..16384 on both axes; a
    // linear gradient runs along x, a radial one has radius 16384) to shape
    // twips. Bitmaps: maps bitmap pixels to shape twips (so a bitmap shown at
    // its own size has a = d = 20).
    Matrix matrix;
    Gradient gradient;         // gradients
    CharacterId bitmapId = 0;  // bitmaps; 0xFFFF (or an id not in the dictionary) means none
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

// LINESTYLE (shapes 1-3) and LINESTYLE2 (shape 4); the shape 4 fields keep
// their defaults for older shapes (round caps and joins, scaled both ways).
struct LineStyle {
    std::uint16_t width = 0;  // twips; 0 is a hairline (one pixel whatever the scale)
    Rgba color;               // unless fill is set
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;  // join == Miter only (8.8)
    bool noHScale = false;  // the width does not scale horizontally
    bool noVScale = false;
    bool pixelHinting = false;
    bool noClose = false;           // a closed path gets caps, not a join, where it meets itself
    std::optional<FillStyle> fill;  // the stroke is painted with this fill instead of color
};

using FillStyles = std::vector<FillStyle>;
using LineStyles = std::vector<LineStyle>;

// ---------------------------------------------------------------- shapes

// A style change. Style indices are 1-based into the current fill or line
// style array (0 = none); a record with newStyles replaces the current
// arrays for the records that follow it, and its indices refer to the new
// arrays. The position is absolute (twips in the shape's space).
struct StyleChange {
    std::optional<std::int32_t> moveX, moveY;  // both set or neither: pen moved to (moveX, moveY)
    std::optional<std::uint32_t> fill0;
    std::optional<std::uint32_t> fill1;
    std::optional<std::uint32_t> line;
    bool newStyles = false;
    FillStyles fills;  // newStyles only
    LineStyles lines;  // newStyles only
};
// fill0 and fill1 are the fills on the two sides of the edges that follow
// (which side is which matters only to the direction of the outline; an
// area's fill is the one its enclosing edges name on its side); an edge with
// both set separates two areas. An unset index keeps
// its previous value; indices beyond the array are to be drawn as no fill.

// A straight or quadratic curved edge with absolute points in twips: from
// (fromX, fromY) where the pen was, through control (curves only) to (toX, toY).
struct Edge {
    bool curved = false;
    std::int32_t fromX = 0, fromY = 0;
    std::int32_t controlX = 0, controlY = 0;  // curved only; equal to the mid point of a straight edge
    std::int32_t toX = 0, toY = 0;
};

using ShapeRecord = std::variant<StyleChange, Edge>;
using ShapeRecords = std::vector<ShapeRecord>;

struct Shape {
    std::uint8_t version = 1;          // DefineShape 1..4
    Rect bounds;                       // including the strokes
    Rect edgeBounds;                   // shape 4: without the strokes; older shapes: same as bounds
    bool usesFillWindingRule = false;  // shape 4: non-zero winding instead of even-odd
    bool usesNonScalingStrokes = false;
    bool usesScalingStrokes = false;
    FillStyles fills;  // the initial arrays
    LineStyles lines;
    ShapeRecords records;
};

// DefineMorphShape 1 and 2: every style comes as a pair with the same kind
// and the same number of gradient stops; the shape at ratio r (0..65535)
// interpolates start and end by r/65535. Edges pair up by their order in
// startRecords and endRecords; a straight edge paired with a curve is drawn
// as a curve through its own mid point (which its controlX/Y hold).
struct MorphFillStyle {
    FillStyle start, end;
};
struct MorphLineStyle {
    LineStyle start, end;  // widths and colours (or fills) differ; caps, joins and flags are start's
};

struct MorphShape {
    std::uint8_t version = 1;
    Rect startBounds, endBounds;
    Rect startEdgeBounds, endEdgeBounds;  // version 2; otherwise the bounds
    bool usesNonScalingStrokes = false;
    bool usesScalingStrokes = false;
    std::vector<MorphFillStyle> fills;
    std::vector<MorphLineStyle> lines;
    ShapeRecords startRecords;  // style changes and edges
    ShapeRecords endRecords;    // edges, and style changes that only move the pen
};

// ---------------------------------------------------------------- bitmaps

enum class BitmapEncoding : std::uint8_t {
    Pixels,  // lossless, decoded: pixels holds width·height premultiplied RGBA
    Jpeg,    // encoded holds one complete JPEG stream (tables merged, stray markers removed)
    Png,     // a DefineBitsJPEG2/3/4 whose data is a PNG file
    Gif,     // ... or a GIF89a file
};

struct Bitmap {
    BitmapEncoding encoding = BitmapEncoding::Pixels;
    // Pixels: the size in pixels. Encoded: 0 until the platform's decoder tells.
    std::uint32_t width = 0, height = 0;
    // Pixels: rows top to bottom, 4 bytes a pixel (R, G, B, A premultiplied), no padding.
    std::vector<std::uint8_t> pixels;
    Payload encoded;  // Jpeg, Png, Gif
    // DefineBitsJPEG3/4 with a JPEG: one straight alpha byte a pixel, rows top
    // to bottom, width·height of the decoded image (empty when the tag has none).
    // The colour decoded from the JPEG is then to be multiplied by it.
    std::vector<std::uint8_t> alpha;
    double deblocking = 0;        // DefineBitsJPEG4 (8.8); 0 = none
    std::uint8_t tagVersion = 1;  // 1 = DefineBits, 2/3/4 = JPEG2/3/4, 5/6 = Lossless/Lossless2
};

// ---------------------------------------------------------------- fonts and text

struct Glyph {
    // Outline in the font's em square (see Font::emSquare), y down, the
    // baseline at 0. Fill index 1 is the glyph's colour; there are no style arrays.
    ShapeRecords shape;
    std::uint16_t code = 0;    // the character: UCS-2, or ANSI / Shift-JIS by the font's flags
    std::int16_t advance = 0;  // layout fonts: in em-square units
    Rect bounds;               // layout fonts: in em-square units
};

struct KerningPair {
    std::uint16_t left = 0, right = 0;  // codes
    std::int16_t adjustment = 0;        // em-square units, added to left's advance
};

struct Font {
    std::uint8_t version = 1;  // DefineFont 1..3
    // Glyph coordinates are in units of an em square this wide: 1024 for
    // DefineFont and DefineFont2, 20480 for DefineFont3 (twenty times finer).
    // A glyph drawn at text height h (twips) is scaled by h / emSquare.
    std::int32_t emSquare = 1024;
    std::string name;  // DefineFont2/3, or DefineFontInfo for version 1
    bool hasLayout = false;
    bool shiftJis = false;
    bool smallText = false;
    bool ansi = false;
    bool wideCodes = false;
    bool italic = false;
    bool bold = false;
    std::uint8_t languageCode = 0;
    std::int16_t ascent = 0;  // layout fonts, em-square units
    std::int16_t descent = 0;
    std::int16_t leading = 0;
    std::vector<Glyph> glyphs;
    std::vector<KerningPair> kerning;
};

// One run of DefineText / DefineText2 with its state resolved: font, colour,
// height and start position carry over from earlier records as the format
// says, so every record states them all.
struct TextGlyph {
    std::uint32_t index = 0;   // into the font's glyphs
    std::int32_t advance = 0;  // twips to the next glyph's origin
};

struct TextRecord {
    CharacterId fontId = 0;
    Rgba color;          // DefineText: alpha 255
    std::int32_t x = 0;  // the first glyph's origin on the baseline, twips in the text's space
    std::int32_t y = 0;
    std::uint16_t height = 0;  // the font's em size, twips
    std::vector<TextGlyph> glyphs;
};

struct StaticText {
    std::uint8_t version = 1;  // DefineText 1 or 2 (with alpha)
    Rect bounds;
    Matrix matrix;  // text space to character space
    std::vector<TextRecord> records;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
    Rect bounds;
    bool wordWrap = false;
    bool multiline = false;
    bool password = false;
    bool readOnly = false;
    bool autoSize = false;
    bool noSelect = false;
    bool border = false;
    bool wasStatic = false;
    bool html = false;
    bool useOutlines = false;  // draw with the embedded font's glyphs
    std::optional<CharacterId> fontId;
    std::optional<std::string> fontClass;
    std::optional<std::uint16_t> fontHeight;  // twips; with fontId or fontClass
    std::optional<Rgba> textColor;
    std::optional<std::uint16_t> maxLength;
    // Layout (all or none in the file).
    bool hasLayout = false;
    TextAlign align = TextAlign::Left;
    std::uint16_t leftMargin = 0;  // twips
    std::uint16_t rightMargin = 0;
    std::uint16_t indent = 0;
    std::int16_t leading = 0;
    std::string variableName;
    std::optional<std::string> initialText;
    // From a CSMTextSettings tag naming this text, when one came.
    struct Rendering {
        bool advanced = false;       // the advanced anti-aliasing
        std::uint8_t gridFit = 0;    // 0 none, 1 pixel, 2 subpixel
        float thickness = 0, sharpness = 0;
    };
    std::optional<Rendering> rendering;
};

// ---------------------------------------------------------------- actions and clip events

// CLIPEVENTFLAGS as one 32-bit value, each event at the bit the format's
// 32-bit form gives it (a version 5 movie's 16-bit form fills the low 16 bits).
namespace clip_event {
inline constexpr std::uint32_t Load = 0x0001, EnterFrame = 0x0002, Unload = 0x0004, MouseMove = 0x0008;
inline constexpr std::uint32_t MouseDown = 0x0010, MouseUp = 0x0020, KeyDown = 0x0040, KeyUp = 0x0080;
inline constexpr std::uint32_t Data = 0x0100, Initialize = 0x0200, Press = 0x0400, Release = 0x0800;
inline constexpr std::uint32_t ReleaseOutside = 0x1000, RollOver = 0x2000, RollOut = 0x4000, DragOver = 0x8000;
inline constexpr std::uint32_t DragOut = 0x010000, KeyPress = 0x020000, Construct = 0x040000;
}  // namespace clip_event

struct ClipAction {
    std::uint32_t events = 0;  // clip_event bits
    std::uint8_t keyCode = 0;  // with KeyPress
    Payload actions;           // action records, raw, ended by ActionEndFlag
};

// ---------------------------------------------------------------- display list tags

enum class BlendMode : std::uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14,
};

// A bitmap filter of PlaceObject3 or a button record, applied in list order
// to the picture of the object. Blur sizes and distances in pixels, angles in
// radians, as stored.
enum class FilterKind : std::uint8_t {
    DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel
};

struct Filter {
    FilterKind kind = FilterKind::Blur;
    // Drop shadow and glow: one colour. Bevel: shadow then highlight.
    // Gradient glow and bevel: the gradient's colours with their ratios.
    std::vector<Rgba> colors;
    std::vector<std::uint8_t> ratios;
    double blurX = 0, blurY = 0;
    double angle = 0, distance = 0;
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    std::uint8_t passes = 1;  // box blur passes (the quality)
    // Colour matrix: 20 values, rows R, G, B, A of (r, g, b, a, offset).
    // Convolution: columns × rows values, then divisor and bias.
    std::vector<float> matrix;
    std::uint8_t columns = 0, rows = 0;
    float divisor = 1, bias = 0;
    Rgba defaultColor;
    bool clamp = true, preserveAlpha = true;
};

// PlaceObject, PlaceObject2 and PlaceObject3 in one form. PlaceObject
// (version 1) always places a new character (move false) with a matrix.
// move false: a new character at an empty depth. move true: modify what is
// at depth, or with characterId, replace its character keeping the rest.
struct PlaceObject {
    std::uint8_t version = 1;
    bool move = false;
    Depth depth = 0;
    std::optional<CharacterId> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::uint16_t> ratio;  // morphs: 0..65535
    std::optional<std::string> name;
    std::optional<Depth> clipDepth;        // a mask over depths (depth, clipDepth]
    std::optional<BlendMode> blendMode;    // version 3; 0 and unknown values read as Normal
    std::optional<bool> cacheAsBitmap;     // version 3
    std::optional<std::string> className;  // version 3
    bool hasImage = false;                 // version 3
    std::optional<std::vector<Filter>> filters;  // version 3
    std::optional<bool> visible;                 // version 3 (a later player's field)
    std::optional<Rgba> opaqueBackground;        // version 3 (likewise)
    std::uint32_t allClipEvents = 0;       // union of the clipActions' events
    std::vector<ClipAction> clipActions;   // version 2/3, raw
};

struct RemoveObject {
    Depth depth = 0;
    std::optional<CharacterId> characterId;  // RemoveObject (version 1) names it
};

struct SetBackgroundColor {
    Rgba color;  // alpha 255
};

struct FrameLabel {
    std::string name;
    bool namedAnchor = false;
};

struct DoAction {
    Payload actions;  // action records, raw
};

// Only in the root timeline; run once, before the first frame actions of
// the frame it is in, for the sprite it names.
struct DoInitAction {
    CharacterId spriteId = 0;
    Payload actions;
};

// ---------------------------------------------------------------- sounds

enum class SoundFormat : std::uint8_t {
    PcmNative = 0,  // uncompressed, the writer's byte order: little-endian on every machine of the era
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

// A sound's shape as DefineSound and the stream heads give it.
struct SoundShape {
    std::uint8_t format = 0;   // a SoundFormat, or another value the format does not know
    std::uint8_t rateCode = 0;  // 0..3: 5512.5, 11025, 22050, 44100 Hz
    bool sixteenBit = false;
    bool stereo = false;
    bool operator==(const SoundShape&) const = default;
};

struct DefineSound {
    SoundShape shape;
    std::uint32_t sampleCount = 0;  // per channel
    std::int16_t seekSamples = 0;   // MP3 only: samples of the first frames to leave out
    Payload data;                   // the coded samples (for MP3, the frames after the seek count)
};

struct SoundEnvelopePoint {
    std::uint32_t position44 = 0;  // in samples at 44.1 kHz from the sound's start
    std::uint16_t left = 0, right = 0;  // 0..32768
};

struct SoundInfo {
    bool syncStop = false;
    bool syncNoMultiple = false;
    std::optional<std::uint32_t> inPoint, outPoint;  // in samples at 44.1 kHz
    std::uint16_t loops = 1;                         // 0 plays once too
    std::vector<SoundEnvelopePoint> envelope;
};

// StartSound names the sound by id; StartSound2 by its exported class name.
struct StartSound {
    CharacterId soundId = 0;
    std::string className;  // StartSound2
    SoundInfo info;
};

// A timeline's stream sound: the shape of its blocks, one block a frame.
struct SoundStreamHead {
    SoundShape shape;
    std::uint16_t samplesPerFrame = 0;
    std::int16_t latencySeek = 0;  // MP3 only
};

struct SoundStreamBlock {
    // MP3: the samples this block holds and those of its first frame to leave out.
    std::uint16_t sampleCount = 0;
    std::int16_t seekSamples = 0;
    Payload data;
};

// The four transitions DefineButtonSound gives a sound to, in the tag's order.
enum class ButtonSoundSlot : std::uint8_t { OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp };

struct ButtonSound {
    CharacterId soundId = 0;
    SoundInfo info;
};

// ---------------------------------------------------------------- timelines

using ControlTag = std::variant<PlaceObject, RemoveObject, SetBackgroundColor, FrameLabel, DoAction, DoInitAction,
                                StartSound, SoundStreamBlock>;

// The control tags up to a ShowFrame, in file order.
struct Frame {
    std::vector<ControlTag> tags;
};

// One frame a ShowFrame. Tags after the last ShowFrame form one more frame
// when the stream ends with its End tag, and always in a sprite (its tag
// bounds its stream); in a movie cut short they are no frame (the reference
// player shows no frame the file's length cuts) and wait in unfinished, for
// what reads a movie's facts rather than plays it. declaredFrameCount may
// differ from frames.size().
struct Timeline {
    std::uint16_t declaredFrameCount = 0;
    std::vector<Frame> frames;
    Frame unfinished;
    std::optional<SoundStreamHead> streamHead{};  // the timeline's first SoundStreamHead or SoundStreamHead2
    // A sprite whose frames do not end with a ShowFrame followed by End
    // stays on its last frame, as one still loading does, instead of going
    // round to its first.
    bool loops = true;
};

// ---------------------------------------------------------------- sprites and buttons

struct Sprite {
    Timeline timeline;
};

struct ButtonRecord {
    bool up = false, over = false, down = false, hitTest = false;  // the states it shows in
    CharacterId characterId = 0;
    Depth depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;       // DefineButton2; DefineButton: identity
    std::optional<BlendMode> blendMode;  // version 8 records
    std::vector<Filter> filters;         // version 8 records
};

// BUTTONCONDACTION's conditions as one 16-bit value: the first byte of the
// file's field in the high byte. KeyPress codes sit in bits 1..7 (keyCode).
namespace button_condition {
inline constexpr std::uint16_t IdleToOverDown = 0x8000, OutDownToIdle = 0x4000, OutDownToOverDown = 0x2000;
inline constexpr std::uint16_t OverDownToOutDown = 0x1000, OverDownToOverUp = 0x0800, OverUpToOverDown = 0x0400;
inline constexpr std::uint16_t OverUpToIdle = 0x0200, IdleToOverUp = 0x0100, OverDownToIdle = 0x0001;
}  // namespace button_condition

struct ButtonAction {
    std::uint16_t conditions = 0;  // button_condition bits
    std::uint8_t keyCode = 0;      // 0 = none; else the key (1..6 special keys, 8.. ASCII)
    Payload actions;               // action records, raw
};

struct Button {
    std::uint8_t version = 1;  // DefineButton 1 or 2
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    // DefineButton's single action list comes as one entry with OverDownToOverUp (a release).
    std::vector<ButtonAction> actions;
    // DefineButtonCxform, for a version 1 button: applies to all its records.
    std::optional<ColorTransform> colorTransform;
    // DefineButtonSound, by ButtonSoundSlot.
    std::array<std::optional<ButtonSound>, 4> sounds;
};

// ---------------------------------------------------------------- the movie

// Extensible: a new kind of character is one more alternative.
using Character = std::variant<Shape, MorphShape, Bitmap, Font, StaticText, EditText, Sprite, Button, DefineSound>;

struct Export {
    CharacterId id = 0;
    std::string name;
};

// What the movie asks of its scripts' limits; 0 leaves the player's own.
struct ScriptLimits {
    std::uint16_t maxRecursionDepth = 0;
    std::uint16_t timeoutSeconds = 0;
};

struct Movie {
    Header header;
    // The first SetBackgroundColor of the root timeline (it also stays in its frame).
    std::optional<Rgba> background;
    std::unordered_map<CharacterId, Character> dictionary;  // the first definition of an id wins
    Timeline root;
    std::vector<Export> exports;  // ExportAssets, in file order
    std::optional<ScriptLimits> scriptLimits;  // the root's first ScriptLimits
    // Tags read but not kept (unknown or not played: metadata...), by code, with how many.
    std::map<std::uint16_t, std::uint32_t> skippedTags;
    bool truncated = false;  // the tag stream ended before its End tag
    // Tags dropped because their contents did not fit the format, each with why.
    std::vector<std::string> problems;

    template <class T>
    const T* find(CharacterId id) const {
        const auto it = dictionary.find(id);
        return it == dictionary.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

}  // namespace player::format
