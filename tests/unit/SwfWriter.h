#pragma once
// A few bytes of SWF at a time, for the format layer's tests: bit fields,
// the format's compound records, tags and whole movies.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace swfw {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes u8(unsigned v) { return {static_cast<std::uint8_t>(v)}; }
inline Bytes u16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
inline Bytes u32(std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }
inline Bytes str(const std::string& s) { return Bytes(s.begin(), s.end()) + u8(0); }
// The literal's bytes, zeros inside it included, without the terminating one.
template <std::size_t N>
Bytes raw(const char (&s)[N]) {
    return Bytes(s, s + N - 1);
}

// Most significant bit first; bytes() pads the last byte with zeros.
class Bits {
public:
    Bits& u(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
        return *this;
    }
    Bits& s(std::int32_t value, int count) { return u(static_cast<std::uint32_t>(value), count); }
    Bytes bytes() const {
        Bytes out((bits_.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> bits_;
};

// Fewest bits holding every value as a signed field.
inline int signedBits(std::initializer_list<std::int32_t> values) {
    int bits = 1;
    for (std::int32_t v : values) {
        int need = 1;
        while (v < -(std::int64_t{1} << (need - 1)) || v >= (std::int64_t{1} << (need - 1))) ++need;
        bits = std::max(bits, need);
    }
    return bits;
}

inline Bytes rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
    const int n = signedBits({xMin, xMax, yMin, yMax});
    return Bits().u(n, 5).s(xMin, n).s(xMax, n).s(yMin, n).s(yMax, n).bytes();
}

// Scales and skews in 16.16 units, translation in twips.
inline Bytes matrix(std::int32_t a = 65536, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 65536,
                    std::int32_t tx = 0, std::int32_t ty = 0) {
    Bits bits;
    const bool scale = a != 65536 || d != 65536;
    bits.u(scale, 1);
    if (scale) {
        const int n = signedBits({a, d});
        bits.u(n, 5).s(a, n).s(d, n);
    }
    const bool rotate = b != 0 || c != 0;
    bits.u(rotate, 1);
    if (rotate) {
        const int n = signedBits({b, c});
        bits.u(n, 5).s(b, n).s(c, n);
    }
    const int n = tx || ty ? signedBits({tx, ty}) : 0;
    bits.u(n, 5);
    if (n) bits.s(tx, n).s(ty, n);
    return bits.bytes();
}

// Multiply terms then add terms (3 or 4 of each, by withAlpha); empty = not present.
inline Bytes cxform(std::vector<std::int32_t> mult, std::vector<std::int32_t> add) {
    Bits bits;
    bits.u(!add.empty(), 1).u(!mult.empty(), 1).u(10, 4);
    for (std::int32_t v : mult) bits.s(v, 10);
    for (std::int32_t v : add) bits.s(v, 10);
    return bits.bytes();
}

inline Bytes tag(unsigned code, const Bytes& body, bool longForm = false) {
    if (body.size() < 0x3F && !longForm) return u16(code << 6 | static_cast<unsigned>(body.size())) + body;
    return u16(code << 6 | 0x3F) + u32(static_cast<std::uint32_t>(body.size())) + body;
}
inline Bytes showFrame() { return tag(1, {}); }
inline Bytes end() { return u16(0); }

inline Bytes deflate(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

// A 550 x 400 stage at 12 fps, one frame declared; the tags as given
// (add end() yourself). The length field says the true uncompressed length.
inline Bytes movie(std::uint8_t version, const Bytes& tags, bool compressed = false) {
    const Bytes body = rect(0, 11000, 0, 8000) + u16(12 << 8) + u16(1) + tags;
    const Bytes head = raw(compressed ? "CWS" : "FWS") + u8(version) + u32(static_cast<std::uint32_t>(8 + body.size()));
    return head + (compressed ? deflate(body) : body);
}

inline Bytes withLength(Bytes movie, std::uint32_t declared) {
    for (int i = 0; i < 4; ++i) movie[4 + i] = static_cast<std::uint8_t>(declared >> (8 * i));
    return movie;
}

}  // namespace swfw
