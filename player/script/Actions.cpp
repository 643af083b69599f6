/*
 * Splits action bytecode into records and reads the fields of a record's payload. decodeAction
 * finds one record at a time; the caller starts at offset 0 and passes each record's next back in.
 * A PayloadReader then reads that record's payload from the front, little-endian, checking every
 * read against the bytes that are left.
 */
#include "player/script/Actions.h"

#include <cstring>

namespace player::script {

bool decodeAction(std::span<const std::uint8_t> code, std::size_t offset, Action& out) {
    if (offset >= code.size()) return false;
    out.code = code[offset];
    // Codes below 0x80 are a single byte with no length field.
    if (out.code < 0x80) {
        out.payload = {};
        out.next = offset + 1;
        return true;
    }
    // Longer codes carry a 16-bit little-endian length after the code byte; e.g. 0x96 0x03 0x00
    // followed by three bytes gives a three-byte payload and next = offset + 6.
    if (code.size() - offset < 3) return false;
    std::size_t length = code[offset + 1] | (code[offset + 2] << 8);
    // Compared by subtraction: the check above keeps it from wrapping, and offset + 3 + length is
    // never formed until it is known to fit.
    if (code.size() - offset - 3 < length) return false;
    out.payload = code.subspan(offset + 3, length);
    out.next = offset + 3 + length;
    return true;
}

bool PayloadReader::need(std::size_t n) {
    // Once a read fails, failed_ stays set, so every later read also answers zero.
    if (failed_ || bytes_.size() - at_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t PayloadReader::u8() { return need(1) ? bytes_[at_++] : 0; }

std::uint16_t PayloadReader::u16() {
    if (!need(2)) return 0;
    std::uint16_t v = bytes_[at_] | (bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
}

std::uint32_t PayloadReader::u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    // Built from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at_ + i];
    at_ += 4;
    return v;
}

float PayloadReader::f32() {
    std::uint32_t bits = u32();
    float f;
    // A failed read leaves bits at 0, so f32 gives 0.0f.
    std::memcpy(&f, &bits, 4);
    return f;
}

double PayloadReader::f64() {
    std::uint64_t high = u32();
    std::uint64_t low = u32();
    std::uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::string_view PayloadReader::string() {
    // At the end of the payload this gives an empty view without setting failed_.
    if (failed_) return {};
    const auto* start = bytes_.data() + at_;
    std::size_t left = bytes_.size() - at_;
    const void* zero = std::memchr(start, 0, left);
    // With no zero byte the rest is taken, and at_ moves to the end.
    std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - start : left;
    at_ += zero ? length + 1 : length;
    return {reinterpret_cast<const char*>(start), length};
}

}  // namespace player::script
