#include "player/Swf.h"

#include "player/PlayerError.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace player {
namespace {

constexpr std::size_t kFileHeaderSize = 8;  // magic, version, length
// A bound on what a compressed movie may inflate to, whatever its header claims.
constexpr std::size_t kMaxInflatedBody = 64u << 20;
constexpr std::uint16_t kEndTag = 0;
constexpr std::uint16_t kSetBackgroundColorTag = 9;
constexpr std::uint16_t kFrameLabelTag = 43;

std::uint16_t readLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

[[noreturn]] void throwTruncated() {
    throw PlayerError(Failure::SwfTruncated, "The attached movie ends inside its SWF header.");
}

// Most significant bit first, as SWF packs its RECT.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t unsignedBits(unsigned count) {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t byte = position_ / 8;
            if (byte >= bytes_.size()) throwTruncated();
            const unsigned bit = 7 - position_ % 8;
            value = value << 1 | ((bytes_[byte] >> bit) & 1u);
            ++position_;
        }
        return value;
    }

    std::int64_t signedBits(unsigned count) {
        const std::int64_t value = unsignedBits(count);
        if (count > 0 && (value >> (count - 1)) & 1) return value - (std::int64_t{1} << count);
        return value;
    }

    std::size_t bytesUsed() const { return (position_ + 7) / 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

class InflateStream {
public:
    InflateStream() {
        if (inflateInit(&stream_) != Z_OK)
            throw PlayerError(Failure::SwfInflateFailed,
                              "The attached movie cannot be decompressed (zlib did not start).");
    }
    ~InflateStream() { inflateEnd(&stream_); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream* operator->() { return &stream_; }
    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

// A stream that stops short (input used up before its end) keeps what it
// gave; only data zlib rejects is an error.
std::vector<std::uint8_t> inflateBody(std::span<const std::uint8_t> compressed, std::size_t limit) {
    InflateStream stream;
    // zlib counts input in uInt; a movie comes from a trailer's 32-bit size.
    stream->next_in = const_cast<Bytef*>(compressed.data());
    stream->avail_in = static_cast<uInt>(compressed.size());

    constexpr std::size_t kChunk = 256u << 10;
    std::vector<std::uint8_t> body;
    while (body.size() < limit) {
        const std::size_t filled = body.size();
        const std::size_t room = std::min(kChunk, limit - filled);
        body.resize(filled + room);
        stream->next_out = body.data() + filled;
        stream->avail_out = static_cast<uInt>(room);
        const int result = inflate(stream.get(), Z_NO_FLUSH);
        body.resize(filled + room - stream->avail_out);
        if (result == Z_STREAM_END) break;
        if (result == Z_BUF_ERROR && stream->avail_in == 0) break;
        if (result != Z_OK)
            throw PlayerError(Failure::SwfInflateFailed,
                              std::string("The attached movie cannot be decompressed (zlib: ") +
                                  (stream->msg ? stream->msg : "error " + std::to_string(result)) + ").");
        if (stream->avail_in == 0 && stream->avail_out != 0) break;
    }
    return body;
}

void readTags(std::span<const std::uint8_t> tags, SwfMovie& movie) {
    bool haveBackground = false;
    std::size_t at = 0;
    while (!(haveBackground && movie.frameLabel) && tags.size() - at >= 2) {
        const std::uint16_t codeAndLength = readLe16(&tags[at]);
        at += 2;
        const std::uint16_t code = codeAndLength >> 6;
        std::size_t length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            if (tags.size() - at < 4) return;
            length = readLe32(&tags[at]);
            at += 4;
        }
        if (code == kEndTag || length > tags.size() - at) return;
        const auto content = tags.subspan(at, length);
        if (code == kSetBackgroundColorTag && !haveBackground && length >= 3) {
            movie.background = {content[0], content[1], content[2]};
            haveBackground = true;
        } else if (code == kFrameLabelTag && !movie.frameLabel) {
            const auto end = std::find(content.begin(), content.end(), std::uint8_t{0});
            movie.frameLabel.emplace(content.begin(), end);
        }
        at += length;
    }
}

int twipsToPixels(std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::max<std::int64_t>(0, (high - low) / 20));
}

}  // namespace

SwfMovie parseSwf(std::span<const std::uint8_t> bytes) {
    // A movie too short to show its whole magic is truncated as long as what is there fits.
    const std::string_view magic(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(3, bytes.size()));
    const bool uncompressed = std::string_view("FWS").starts_with(magic);
    const bool compressed = std::string_view("CWS").starts_with(magic);
    if (!uncompressed && !compressed)
        throw PlayerError(Failure::NotSwf, "The attached movie is not an SWF file (no FWS or CWS signature).");
    if (bytes.size() < kFileHeaderSize) throwTruncated();

    SwfMovie movie;
    movie.compressed = compressed;
    movie.version = bytes[3];
    movie.declaredLength = readLe32(&bytes[4]);

    const std::size_t declaredBody =
        movie.declaredLength > kFileHeaderSize ? movie.declaredLength - kFileHeaderSize : 0;
    const auto stored = bytes.subspan(kFileHeaderSize);
    std::vector<std::uint8_t> inflated;
    std::span<const std::uint8_t> body;
    if (compressed) {
        inflated = inflateBody(stored, std::min(declaredBody, kMaxInflatedBody));
        body = inflated;
    } else {
        body = stored.first(std::min(declaredBody, stored.size()));
    }

    BitReader bits(body);
    const unsigned fieldBits = bits.unsignedBits(5);
    const std::int64_t xMin = bits.signedBits(fieldBits);
    const std::int64_t xMax = bits.signedBits(fieldBits);
    const std::int64_t yMin = bits.signedBits(fieldBits);
    const std::int64_t yMax = bits.signedBits(fieldBits);
    const std::size_t rateAt = bits.bytesUsed();
    if (body.size() < rateAt + 4) throwTruncated();
    movie.stageWidth = twipsToPixels(xMin, xMax);
    movie.stageHeight = twipsToPixels(yMin, yMax);
    movie.frameRate = readLe16(&body[rateAt]);
    movie.frameCount = readLe16(&body[rateAt + 2]);

    readTags(body.subspan(rateAt + 4), movie);
    return movie;
}

}  // namespace player
