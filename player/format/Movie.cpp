// The container: signature, zlib body, movie header, and the tag stream of
// the root timeline and of each sprite, dispatched to the tag readers.

#include "player/format/Movie.h"

#include "player/PlayerError.h"
#include "player/format/Inflate.h"
#include "player/format/Tags.h"

#include <algorithm>
#include <string_view>

namespace player::format {
namespace {

// All eight bytes are stored plain even in a CWS file; only what follows them is zlib data, so the
// body always begins at this offset.
constexpr std::size_t kFileHeaderSize = 8;  // signature, version, length
// The longest movie header: a RECT of 5 + 4·31 bits, then rate and count.
constexpr std::size_t kLongestMovieHeader = 17 + 4;
// A bound on what a compressed movie may inflate to, whatever its header claims.
constexpr std::size_t kMaxInflatedBody = 64u << 20;

// Codes as carried in the upper ten bits of a tag's two-byte header; readTimeline and its helpers
// dispatch on them, and tagName names them.
enum TagCode : std::uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kDefineButton = 7,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDoAction = 12,
    kDefineFontInfo = 13,
    kDefineSound = 14,
    kStartSound = 15,
    kDefineButtonSound = 17,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kDefineButtonCxform = 23,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineButton2 = 34,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kSoundStreamHead2 = 45,
    kFrameLabel = 43,
    kDefineMorphShape = 46,
    kDefineFont2 = 48,
    kExportAssets = 56,
    kDoInitAction = 59,
    kDefineFontInfo2 = 62,
    kScriptLimits = 65,
    kPlaceObject3 = 70,
    kCsmTextSettings = 74,
    kDefineFont3 = 75,
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kStartSound2 = 89,
    kDefineBitsJpeg4 = 90,
};

// Reached both by a file shorter than its eight-byte file header and by a movie header that does
// not fit its body; both are reported as SwfTruncated, not NotSwf.
[[noreturn]] void throwTruncatedHeader() {
    throw PlayerError(Failure::SwfTruncated, "The movie ends inside its SWF header.");
}

// Names each tag's sub-reader, so a FormatError message starts with the tag's name. A code not
// listed, such as 77, becomes "tag 77". End needs no case because readTimeline stops before naming
// it.
std::string tagName(std::uint16_t code) {
    switch (code) {
    case kShowFrame: return "ShowFrame";
    case kDefineShape: return "DefineShape";
    case kPlaceObject: return "PlaceObject";
    case kRemoveObject: return "RemoveObject";
    case kDefineBits: return "DefineBits";
    case kDefineButton: return "DefineButton";
    case kJpegTables: return "JPEGTables";
    case kSetBackgroundColor: return "SetBackgroundColor";
    case kDefineFont: return "DefineFont";
    case kDefineText: return "DefineText";
    case kDoAction: return "DoAction";
    case kDefineFontInfo: return "DefineFontInfo";
    case kDefineSound: return "DefineSound";
    case kStartSound: return "StartSound";
    case kDefineButtonSound: return "DefineButtonSound";
    case kSoundStreamHead: return "SoundStreamHead";
    case kSoundStreamBlock: return "SoundStreamBlock";
    case kSoundStreamHead2: return "SoundStreamHead2";
    case kStartSound2: return "StartSound2";
    case kDefineBitsLossless: return "DefineBitsLossless";
    case kDefineBitsJpeg2: return "DefineBitsJPEG2";
    case kDefineShape2: return "DefineShape2";
    case kDefineButtonCxform: return "DefineButtonCxform";
    case kPlaceObject2: return "PlaceObject2";
    case kRemoveObject2: return "RemoveObject2";
    case kDefineShape3: return "DefineShape3";
    case kDefineText2: return "DefineText2";
    case kDefineButton2: return "DefineButton2";
    case kDefineBitsJpeg3: return "DefineBitsJPEG3";
    case kDefineBitsLossless2: return "DefineBitsLossless2";
    case kDefineEditText: return "DefineEditText";
    case kDefineSprite: return "DefineSprite";
    case kFrameLabel: return "FrameLabel";
    case kDefineMorphShape: return "DefineMorphShape";
    case kDefineFont2: return "DefineFont2";
    case kExportAssets: return "ExportAssets";
    case kDoInitAction: return "DoInitAction";
    case kDefineFontInfo2: return "DefineFontInfo2";
    case kScriptLimits: return "ScriptLimits";
    case kPlaceObject3: return "PlaceObject3";
    case kCsmTextSettings: return "CSMTextSettings";
    case kDefineFont3: return "DefineFont3";
    case kDefineShape4: return "DefineShape4";
    case kDefineMorphShape2: return "DefineMorphShape2";
    case kDefineBitsJpeg4: return "DefineBitsJPEG4";
    default: return "tag " + std::to_string(code);
    }
}

// One reader per parse, shared by the root timeline and every sprite, since DefineSprite reads its
// stream through readTimeline with root false. DefineBits bitmaps are collected while reading, and
// finish gives them the JPEG tables afterwards.
class MovieReader {
public:
    MovieReader(Movie& movie, TagContext context) : movie_(movie), context_(std::move(context)) {}

    // Reads a tag stream into timeline. Only the root's stream may define characters.
    void readTimeline(std::span<const std::uint8_t> stream, Timeline& timeline, bool root) {
        Reader in(stream, root ? "tag stream" : "sprite's tag stream");
        Frame frame;
        bool ended = false;
        // Each tag header needs two bytes. A single stray byte at the end is ignored, and because
        // no End was seen the root is marked truncated.
        while (in.remaining() >= 2) {
            const std::uint16_t codeAndLength = in.u16();
            const std::uint16_t code = codeAndLength >> 6;
            // Example: header 0x09FF gives code 0x09FF >> 6 = 39 (DefineSprite) and length 0x3F,
            // the escape meaning a 32-bit length follows. Header 0x0040 gives ShowFrame with
            // length 0.
            std::size_t length = codeAndLength & 0x3F;
            if (length == 0x3F) {
                if (in.remaining() < 4) break;
                length = in.u32();
            }
            // End is checked before its length is bounded, so an End claiming more bytes than
            // remain still ends the stream normally.
            if (code == kEnd) {
                ended = true;
                break;
            }
            if (length > in.remaining()) break;  // cut inside this tag: play what came before it
            // sub moves in past the whole tag first, so a tag reader that stops early or throws
            // never shifts where the next tag header is read.
            Reader tag = in.sub(length, tagName(code));
            if (code == kShowFrame) {
                timeline.frames.push_back(std::move(frame));
                frame = Frame{};
                continue;
            }
            try {
                // Control tags are tried first and definitions only in the root, so a definition
                // inside a sprite is counted in skippedTags like an unknown code.
                if (!readControl(code, tag, frame, timeline, root) && !(root && readDefinition(code, tag)))
                    ++movie_.skippedTags[code];
            } catch (const FormatError& error) {
                // Only this tag is dropped: the frame's earlier tags stay, and reading goes on
                // with the next tag header.
                movie_.problems.push_back(error.what());
            }
        }
        // A sprite loops only when it ended with End and no tags followed its last ShowFrame.
        if (!root) timeline.loops = ended && frame.tags.empty();
        if (!frame.tags.empty())
            (ended || !root ? timeline.frames.emplace_back() : timeline.unfinished) = std::move(frame);
        if (root && !ended) movie_.truncated = true;
    }

    void finish() {
        // Runs after the whole root stream, so the first JPEGTables tag reaches every DefineBits
        // bitmap wherever in the stream it came.
        for (Bitmap* bitmap : jpegsWithoutTables_) mergeJpegTables(*bitmap, jpegTables_);
    }

private:
    // Returns true when code is a control tag it read into frame or timeline; false hands the tag
    // on to readDefinition. ScriptLimits and DoInitAction count as control tags only in the root.
    bool readControl(std::uint16_t code, Reader& tag, Frame& frame, Timeline& timeline, bool root) {
        switch (code) {
        case kStartSound: frame.tags.push_back(readStartSound(tag, 1)); return true;
        case kStartSound2: frame.tags.push_back(readStartSound(tag, 2)); return true;
        case kSoundStreamHead:
        case kSoundStreamHead2: {
            const SoundStreamHead head = readSoundStreamHead(tag);
            if (!timeline.streamHead) timeline.streamHead = head;
            return true;
        }
        case kSoundStreamBlock:
            // fail throws, so the dereference below runs only when a head exists; a block before
            // any head is dropped with a problem.
            if (!timeline.streamHead) tag.fail("comes before its timeline's stream head");
            frame.tags.push_back(readSoundStreamBlock(tag, timeline.streamHead->shape, context_));
            return true;
        case kPlaceObject: frame.tags.push_back(readPlaceObject(tag, 1, context_)); return true;
        case kPlaceObject2: frame.tags.push_back(readPlaceObject(tag, 2, context_)); return true;
        case kPlaceObject3: frame.tags.push_back(readPlaceObject(tag, 3, context_)); return true;
        case kRemoveObject: frame.tags.push_back(readRemoveObject(tag, 1)); return true;
        case kRemoveObject2: frame.tags.push_back(readRemoveObject(tag, 2)); return true;
        case kFrameLabel: frame.tags.push_back(readFrameLabel(tag, context_)); return true;
        case kDoAction: frame.tags.push_back(DoAction{context_.payload(tag.rest())}); return true;
        case kSetBackgroundColor: {
            const SetBackgroundColor color{tag.rgb()};
            // The background is taken from the root only, and only from its first
            // SetBackgroundColor; the tag itself stays in its frame, in sprites too.
            if (root && !movie_.background) movie_.background = color.color;
            frame.tags.push_back(color);
            return true;
        }
        case kScriptLimits: {
            if (!root) return false;
            ScriptLimits limits;
            // Both fields are read before anything is stored, so a short tag leaves scriptLimits
            // unset.
            limits.maxRecursionDepth = tag.u16();
            limits.timeoutSeconds = tag.u16();
            if (!movie_.scriptLimits) movie_.scriptLimits = limits;
            return true;
        }
        case kDoInitAction: {
            if (!root) return false;
            DoInitAction init;
            init.spriteId = tag.u16();
            init.actions = context_.payload(tag.rest());
            frame.tags.push_back(std::move(init));
            return true;
        }
        default: return false;
        }
    }

    // The id comes first in every definition; read it before the rest.
    template <class ReadRest>
    void define(Reader& tag, ReadRest readRest) {
        const CharacterId id = tag.u16();
        // emplace keeps an existing entry, so a repeated id's later character is still read, and
        // may fail, but is then discarded.
        movie_.dictionary.emplace(id, readRest());
    }

    // Returns true for each definition code it handles, including tags whose target is missing and
    // that change nothing; false makes the caller count the tag as skipped.
    bool readDefinition(std::uint16_t code, Reader& tag) {
        switch (code) {
        case kDefineShape: define(tag, [&] { return readDefineShape(tag, 1); }); return true;
        case kDefineShape2: define(tag, [&] { return readDefineShape(tag, 2); }); return true;
        case kDefineShape3: define(tag, [&] { return readDefineShape(tag, 3); }); return true;
        case kDefineShape4: define(tag, [&] { return readDefineShape(tag, 4); }); return true;
        case kDefineMorphShape: define(tag, [&] { return readDefineMorphShape(tag, 1); }); return true;
        case kDefineMorphShape2: define(tag, [&] { return readDefineMorphShape(tag, 2); }); return true;
        case kDefineBitsLossless: define(tag, [&] { return readDefineBitsLossless(tag, 1); }); return true;
        case kDefineBitsLossless2: define(tag, [&] { return readDefineBitsLossless(tag, 2); }); return true;
        case kDefineBitsJpeg2: define(tag, [&] { return readDefineBitsJpeg(tag, 2, context_); }); return true;
        case kDefineBitsJpeg3: define(tag, [&] { return readDefineBitsJpeg(tag, 3, context_); }); return true;
        case kDefineBitsJpeg4: define(tag, [&] { return readDefineBitsJpeg(tag, 4, context_); }); return true;
        case kDefineBits: {
            const CharacterId id = tag.u16();
            // A repeated id is not added, so no pointer to the discarded bitmap is kept.
            const auto [at, added] = movie_.dictionary.emplace(id, readDefineBitsJpeg(tag, 1, context_));
            // Node-based map: the bitmap stays where it is until the tables are merged in.
            if (added) jpegsWithoutTables_.push_back(&std::get<Bitmap>(at->second));
            return true;
        }
        case kJpegTables:
            // Only the first JPEGTables is kept. The span views the storage that context_ holds,
            // so it stays valid until finish.
            if (jpegTables_.empty()) jpegTables_ = tag.rest();
            return true;
        case kDefineFont: define(tag, [&] { return readDefineFont(tag); }); return true;
        case kDefineFont2: define(tag, [&] { return readDefineFont23(tag, 2); }); return true;
        case kDefineFont3: define(tag, [&] { return readDefineFont23(tag, 3); }); return true;
        case kDefineFontInfo:
        case kDefineFontInfo2: {
            // The font must already be defined under that id; any other character, or none, drops
            // the tag.
            const auto it = movie_.dictionary.find(tag.u16());
            Font* font = it == movie_.dictionary.end() ? nullptr : std::get_if<Font>(&it->second);
            if (!font) tag.fail("names no font");
            Font updated = *font;  // all or nothing
            readDefineFontInfo(tag, code == kDefineFontInfo ? 1 : 2, updated);
            *font = std::move(updated);
            return true;
        }
        case kDefineText: define(tag, [&] { return readDefineText(tag, 1); }); return true;
        case kDefineText2: define(tag, [&] { return readDefineText(tag, 2); }); return true;
        case kDefineEditText: define(tag, [&] { return readDefineEditText(tag); }); return true;
        case kCsmTextSettings: {
            // Settings for a text not (yet) defined, or for static text, change nothing we keep.
            const auto it = movie_.dictionary.find(tag.u16());
            EditText* edit = it == movie_.dictionary.end() ? nullptr : std::get_if<EditText>(&it->second);
            // With no edit text under the id, the rest of the tag is not read, yet the tag still
            // counts as handled.
            if (edit) edit->rendering = readCsmTextSettings(tag);
            return true;
        }
        case kDefineButton: define(tag, [&] { return readDefineButton(tag, context_); }); return true;
        case kDefineButton2: define(tag, [&] { return readDefineButton2(tag, context_); }); return true;
        case kDefineButtonCxform: {
            const auto it = movie_.dictionary.find(tag.u16());
            Button* button = it == movie_.dictionary.end() ? nullptr : std::get_if<Button>(&it->second);
            if (!button) tag.fail("names no button");
            button->colorTransform = tag.colorTransform(false);
            return true;
        }
        case kDefineSound: define(tag, [&] { return readDefineSound(tag, context_); }); return true;
        case kDefineButtonSound: {
            const auto it = movie_.dictionary.find(tag.u16());
            Button* button = it == movie_.dictionary.end() ? nullptr : std::get_if<Button>(&it->second);
            if (!button) tag.fail("names no button");
            readDefineButtonSound(tag, *button);
            return true;
        }
        case kDefineSprite: {
            const CharacterId id = tag.u16();
            Sprite sprite;
            sprite.timeline.declaredFrameCount = tag.u16();
            // The nested stream is read with root false, so the sprite can neither define
            // characters nor hold another sprite. The sprite is stored only after its whole
            // timeline is read.
            readTimeline(tag.rest(), sprite.timeline, false);
            movie_.dictionary.emplace(id, std::move(sprite));
            return true;
        }
        case kExportAssets: {
            std::vector<Export> exports = readExportAssets(tag);
            movie_.exports.insert(movie_.exports.end(), std::make_move_iterator(exports.begin()),
                                  std::make_move_iterator(exports.end()));
            return true;
        }
        default: return false;
        }
    }

    Movie& movie_;
    TagContext context_;
    // A view of the first JPEGTables tag's bytes; empty until one is read.
    std::span<const std::uint8_t> jpegTables_;
    std::vector<Bitmap*> jpegsWithoutTables_;
};

// owner holds bytes when the caller handed them over; without it an
// uncompressed movie's bytes are copied once, to outlive the call.
Movie parse(std::span<const std::uint8_t> bytes, std::shared_ptr<const std::vector<std::uint8_t>> owner) {
    // A file too short to show its whole signature is truncated as long as what is there fits.
    const std::string_view magic(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(3, bytes.size()));
    // Matching the signature as a prefix lets a 1- or 2-byte file such as "FW" pass here and be
    // reported truncated below; an empty file matches both and is reported truncated too.
    const bool uncompressed = std::string_view("FWS").starts_with(magic);
    const bool compressed = std::string_view("CWS").starts_with(magic);
    if (!uncompressed && !compressed)
        throw PlayerError(Failure::NotSwf, "The movie is not an SWF file (no FWS or CWS signature).");
    if (bytes.size() < kFileHeaderSize) throwTruncatedHeader();

    Movie movie;
    movie.header.compression = compressed ? Compression::Zlib : Compression::None;
    movie.header.version = bytes[3];
    movie.header.declaredLength = std::uint32_t{bytes[4]} | std::uint32_t{bytes[5]} << 8 |
                                  std::uint32_t{bytes[6]} << 16 | std::uint32_t{bytes[7]} << 24;
    // The declared length bounds the tag stream (the reference player plays
    // no further), but never the movie header itself.
    const std::size_t declaredBody =
        movie.header.declaredLength > kFileHeaderSize ? movie.header.declaredLength - kFileHeaderSize : 0;

    TagContext context;
    context.swfVersion = movie.header.version;
    std::span<const std::uint8_t> body = bytes.subspan(kFileHeaderSize);
    if (compressed) {
        // Example: a declared length of 10 gives body 2 but limit 21, so the header can always
        // inflate; a declared length of 1 GiB is capped at 64 MiB.
        const std::size_t limit = std::min(std::max(declaredBody, kLongestMovieHeader), kMaxInflatedBody);
        try {
            // The complete flag is not checked: a stream cut short keeps what it gave, and the tag
            // stream then ends wherever those bytes end.
            auto inflated = std::make_shared<std::vector<std::uint8_t>>(inflateZlib(body, limit, "movie body").bytes);
            context.storage = inflated;
        } catch (const FormatError& error) {
            // zlib's rejection becomes the movie's failure, with the inflater's message kept in
            // brackets.
            throw PlayerError(Failure::SwfInflateFailed,
                              std::string("The movie cannot be decompressed (") + error.what() + ").");
        }
        // The inflated bytes are the body alone, so, unlike the uncompressed case, no header
        // offset is skipped.
        body = *context.storage;
    } else {
        if (!owner) owner = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        context.storage = std::move(owner);
        // The body is taken again from storage, so payload views point into the kept bytes rather
        // than into the caller's span.
        body = std::span<const std::uint8_t>(*context.storage).subspan(kFileHeaderSize);
    }

    Reader header(body, "movie header");
    std::size_t headerEnd = 0;
    try {
        movie.header.frameRect = header.rect();
        movie.header.frameRate = header.u16();
        movie.header.frameCount = header.u16();
        headerEnd = header.position();
    } catch (const FormatError&) {
        // Any short or damaged movie header, whichever field it breaks in, is reported as a
        // truncated file.
        throwTruncatedHeader();
    }
    movie.root.declaredFrameCount = movie.header.frameCount;

    // Example: a 100-byte body, declaredBody 60 and header end 13 give a 47-byte stream. A
    // declared length of 8 gives an empty stream, so the root is marked truncated.
    const std::size_t streamEnd = std::max(headerEnd, std::min(declaredBody, body.size()));
    MovieReader reader(movie, context);
    reader.readTimeline(body.subspan(headerEnd, streamEnd - headerEnd), movie.root, true);
    reader.finish();
    return movie;
}

}  // namespace

Movie parseMovie(std::vector<std::uint8_t> file) {
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
    // The file moves into shared storage, which parse receives both as the bytes and as their
    // owner, so an uncompressed movie is not copied.
    return parse(*owner, owner);
}

Movie parseMovie(std::span<const std::uint8_t> file) { return parse(file, nullptr); }

}  // namespace player::format
