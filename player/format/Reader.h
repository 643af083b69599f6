#pragma once
// A bounded reader over one record of a movie: little-endian integers, the
// format's bit fields (most significant bit first) and its compound
// records. Every read checks what is left; running out throws FormatError
// naming the record being read, never reads past the end.

#include "player/format/Records.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace player::format {

// A record that does not fit its bytes or breaks the format's rules. The
// movie reader turns it into a PlayerError (header) or drops the tag.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    // what names the record for messages ("DefineShape3 12").
    Reader(std::span<const std::uint8_t> bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

    [[noreturn]] void fail(const std::string& problem) const;

    const std::string& what() const { return what_; }
    std::size_t position() const { return at_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    // Byte reads start at the next whole byte (a bit field in progress ends).
    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::span<const std::uint8_t> bytes(std::size_t count);
    std::span<const std::uint8_t> rest();
    void skip(std::size_t count) { bytes(count); }
    // Up to the terminating zero, which is consumed; the rest of the record
    // when there is none (a few writers leave it off at a record's end).
    std::string string();
    double fixed8() { return s16() / 256.0; }
    Rgba rgb();
    Rgba rgba();
    Rgba argb();

    // Bit fields.
    std::uint32_t ub(unsigned count);
    std::int32_t sb(unsigned count);
    double fb(unsigned count) { return sb(count) / 65536.0; }
    void align() { bit_ = 0; }

    Rect rect();
    Matrix matrix();
    ColorTransform colorTransform(bool withAlpha);

    // A sub-reader over the next count bytes, which this reader then skips.
    Reader sub(std::size_t count, std::string what);

private:
    std::span<const std::uint8_t> bytes_;
    std::string what_;
    std::size_t at_ = 0;  // the next whole byte
    unsigned bit_ = 0;    // bits already used of bytes_[at_ - 1]; 0 = none in progress
};

}  // namespace player::format
