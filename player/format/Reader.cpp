/*
 * Implements the bounded reads. Each byte read first ends any bit field in progress and then
 * checks its count against what is left. Every shortfall or bad field goes through fail as a
 * FormatError prefixed with the record's name. ub takes bit fields most significant bit first,
 * with at_ already past the byte being read and bit_ counting that byte's unread bits; sb, fb,
 * rect, matrix and colorTransform build on it.
 */
#include "player/format/Reader.h"

#include <cstring>

namespace player::format {

void Reader::fail(const std::string& problem) const { throw FormatError(what_ + ": " + problem); }

std::uint8_t Reader::u8() {
    align();
    if (at_ >= bytes_.size()) fail("ends early");
    return bytes_[at_++];
}

std::uint16_t Reader::u16() {
    const auto b = bytes(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t Reader::u32() {
    const auto b = bytes(4);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

std::span<const std::uint8_t> Reader::bytes(std::size_t count) {
    align();
    if (count > remaining()) fail("ends early");
    const auto view = bytes_.subspan(at_, count);
    at_ += count;
    return view;
}

std::span<const std::uint8_t> Reader::rest() {
    align();
    return bytes(remaining());
}

// Example: "ab\0c" yields "ab" and moves past the zero, 3 bytes in all; with no zero, the rest of
// the record is the text.
std::string Reader::string() {
    align();
    if (atEnd()) return {};
    const auto* begin = bytes_.data() + at_;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, remaining()));
    const std::size_t length = zero ? static_cast<std::size_t>(zero - begin) : remaining();
    std::string text(reinterpret_cast<const char*>(begin), length);
    at_ += zero ? length + 1 : length;
    return text;
}

Rgba Reader::rgb() {
    const auto b = bytes(3);
    return {b[0], b[1], b[2], 255};
}

Rgba Reader::rgba() {
    const auto b = bytes(4);
    return {b[0], b[1], b[2], b[3]};
}

Rgba Reader::argb() {
    const auto b = bytes(4);
    return {b[1], b[2], b[3], b[0]};
}

// Example: byte 0xB4 (10110100) gives ub(3) = 5, leaving 5 bits, then ub(4) = 10, leaving 1. ub(0)
// returns 0 without touching any byte.
std::uint32_t Reader::ub(unsigned count) {
    if (count > 32) fail("has a bit field wider than 32 bits");
    std::uint32_t value = 0;
    while (count > 0) {
        if (bit_ == 0) {
            if (at_ >= bytes_.size()) fail("ends early");
            ++at_;
            bit_ = 8;  // counts down: bits still unread of bytes_[at_ - 1]
        }
        const unsigned take = count < bit_ ? count : bit_;
        const unsigned shift = bit_ - take;
        const std::uint32_t chunk = (bytes_[at_ - 1] >> shift) & ((1u << take) - 1);
        value = (value << take) | chunk;  // take is at most 8
        bit_ -= take;
        count -= take;
    }
    return value;
}

std::int32_t Reader::sb(unsigned count) {
    if (count == 0) return 0;
    const std::uint32_t raw = ub(count);
    // Sign extension: sb(5) of 11110 (30) has its top bit set, so the bits above 5 are filled,
    // giving -2. A 32-bit field is already signed.
    if (count < 32 && (raw >> (count - 1)) & 1u) return static_cast<std::int32_t>(raw | ~((1u << count) - 1));
    return static_cast<std::int32_t>(raw);
}

Rect Reader::rect() {
    align();
    const unsigned bits = ub(5);
    Rect r;
    r.xMin = sb(bits);
    r.xMax = sb(bits);
    r.yMin = sb(bits);
    r.yMax = sb(bits);
    align();
    return r;
}

Matrix Reader::matrix() {
    align();
    Matrix m;
    if (ub(1)) {
        const unsigned bits = ub(5);
        m.a = fb(bits);
        m.d = fb(bits);
    }
    if (ub(1)) {
        const unsigned bits = ub(5);
        m.b = fb(bits);
        m.c = fb(bits);
    }
    const unsigned bits = ub(5);
    m.tx = sb(bits);
    m.ty = sb(bits);
    align();
    return m;
}

ColorTransform Reader::colorTransform(bool withAlpha) {
    align();
    // The add flag comes first in the bits, but the multiply terms are read first. Without alpha,
    // the alpha terms keep 256 and 0.
    const bool hasAdd = ub(1);
    const bool hasMult = ub(1);
    const unsigned bits = ub(4);
    ColorTransform t;
    if (hasMult) {
        t.redMult = sb(bits);
        t.greenMult = sb(bits);
        t.blueMult = sb(bits);
        if (withAlpha) t.alphaMult = sb(bits);
    }
    if (hasAdd) {
        t.redAdd = sb(bits);
        t.greenAdd = sb(bits);
        t.blueAdd = sb(bits);
        if (withAlpha) t.alphaAdd = sb(bits);
    }
    align();
    return t;
}

// bytes advances this reader past the whole span before the sub-reader exists; the sub-reader
// starts at its own byte 0 with no bits in progress.
Reader Reader::sub(std::size_t count, std::string what) { return Reader(bytes(count), std::move(what)); }

}  // namespace player::format
