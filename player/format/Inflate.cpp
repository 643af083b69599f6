/*
 * Inflates a zlib stream into a byte vector that never grows past `limit`, and sets `complete`
 * once the stream's end is reached. InflateStream owns the z_stream, so inflateEnd runs on every
 * way out of inflateZlib, throws included. The output grows in chunks that start at 64 KiB and
 * double up to 4 MiB. A stream that is cut short returns what was decoded without setting
 * `complete`; corrupt data throws FormatError named by `what`.
 */
#include "player/format/Inflate.h"

#include "player/format/Reader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

namespace player::format {
namespace {

class InflateStream {
public:
    explicit InflateStream(const char* what) {
        if (inflateInit(&stream_) != Z_OK) throw FormatError(std::string(what) + ": zlib did not start");
    }
    ~InflateStream() { inflateEnd(&stream_); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

}  // namespace

Inflated inflateZlib(std::span<const std::uint8_t> compressed, std::size_t limit, const char* what) {
    InflateStream stream(what);
    z_stream* z = stream.get();
    // zlib counts in uInt; a movie is far smaller than 4 GiB (its trailer says so).
    z->next_in = const_cast<Bytef*>(compressed.data());
    // avail_in is clamped to UINT_MAX so the narrowing cast cannot wrap.
    z->avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size(), UINT_MAX));

    Inflated out;
    std::size_t chunk = 64u << 10;
    while (out.bytes.size() < limit) {
        const std::size_t filled = out.bytes.size();
        // The room never passes the limit: with a limit of 100 and a chunk of 64 KiB, only 100
        // bytes are offered.
        const std::size_t room = std::min(chunk, limit - filled);
        out.bytes.resize(filled + room);
        z->next_out = out.bytes.data() + filled;
        z->avail_out = static_cast<uInt>(room);
        const int result = inflate(z, Z_NO_FLUSH);
        // Drops the part of the chunk that inflate left unfilled.
        out.bytes.resize(filled + room - z->avail_out);
        if (result == Z_STREAM_END) {
            out.complete = true;
            break;
        }
        // A buffer error with no input left means no more progress is possible.
        if (result == Z_BUF_ERROR && z->avail_in == 0) break;  // cut short
        if (result != Z_OK)
            throw FormatError(std::string(what) + ": zlib: " + (z->msg ? z->msg : "error " + std::to_string(result)));
        // The input is used up while output room is still left, so the stream ended without its
        // end marker.
        if (z->avail_in == 0 && z->avail_out != 0) break;  // cut short
        chunk = std::min<std::size_t>(chunk * 2, 4u << 20);
    }
    out.bytes.shrink_to_fit();
    return out;
}

}  // namespace player::format
