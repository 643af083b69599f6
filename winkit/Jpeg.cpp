/*
 * Decodes JPEG data with 8-bit samples and one or three components, from baseline, extended
 * sequential (0xC1) or progressive Huffman-coded frames, into a top-down BGRX pixel array,
 * optionally reduced to 1/2, 1/4 or 1/8 size. Decoder::Run walks the markers, keeping Huffman and
 * quantisation tables and decoding each scan through BitReader into per-component coefficient
 * blocks, each with a mask of its non-zero coefficients. Output must come after Run: it turns each
 * block straight into samples on the reduced picture grid through ScaledIdct, then converts them
 * to colour. Coefficient and mask buffers are borrowed from a Workspace and handed back by the
 * decoder's destructor, and sample planes stay in it, so a reused workspace keeps its allocations.
 */
#include "winkit/Jpeg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

namespace winkit::jpeg {
namespace {

// Far beyond any picture the program shows, and small enough that the
// coefficients and pixels of the largest fit a 32-bit process.
constexpr int MaxSide = 8192;
// 1 << 24 is 16,777,216 pixels: 8192 x 2048 is exactly at the limit, while 8192 x 8192 passes
// MaxSide but fails here.
constexpr long long MaxPixels = 1LL << 24;
// With factors of at most 2, a component block is drawn over at most 8 * 2 / 1 = 16 points per
// side, which is the size ScaledIdct's arrays hold.
constexpr int MaxSampling = 2;

// Every error leaves as a JpegError whose message starts "JPEG: "; [[noreturn]] lets callers such
// as Decode end in a call to Fail with no return.
[[noreturn]] void Fail(const char* why) { throw JpegError(std::string("JPEG: ") + why); }

// Position k of the zig-zag sequence is coefficient ZigZag[k] of the 8 x 8
// block in row order.
constexpr std::array<std::uint8_t, 64> ZigZag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A marker segment's body; every read checks what is left.
class Segment {
public:
    // Only points into the caller's buffer, which must outlive the segment.
    Segment(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t U8() {
        // An overlong read throws rather than touching bytes past the segment's declared length.
        if (at_ >= size_) Fail("a marker segment is shorter than its contents");
        return data_[at_++];
    }
    // Big-endian; the high byte is read in its own statement because the order of the two calls in
    // "U8() << 8 | U8()" is unspecified.
    int U16() {
        const int high = U8();
        return high << 8 | U8();
    }
    // Headers use it to reject trailing bytes; table segments use it to loop over several tables.
    bool AtEnd() const { return at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Codes of up to 9 bits resolve with one lookup in a 512-entry table; longer ones use the
// canonical search.
constexpr int FastBits = 9;

// A Huffman table in the canonical form of the standard's annex C, with a
// direct lookup for the short codes that make up nearly all of the data.
struct HuffmanTable {
    // Set by Build; CheckScan rejects scans that use a slot never defined.
    bool defined = false;
    std::array<std::uint16_t, 1 << FastBits> fast{};  // length << 8 | value; 0: longer code
    std::array<int, 18> maxCode{};                    // largest code of each length, -1 when none
    // For each length, the index in values of its first code and that code's numeric value.
    std::array<int, 17> firstIndex{}, minCode{};
    std::array<std::uint8_t, 256> values{};
    int count = 0;

    // Precondition: the segment is positioned just after the 16 counts, and count values are read
    // from it. Example: counts {0, 2, 1, ...} give no 1-bit codes (maxCode[1] = -1), 2-bit codes
    // 00 and 01 (minCode 0, maxCode 1), then code becomes (0 + 2) << 1 = 4, so the 3-bit code is
    // 100.
    void Build(const std::array<std::uint8_t, 16>& counts, Segment& segment) {
        count = 0;
        for (const std::uint8_t n : counts) count += n;
        // values holds 256 entries; more codes would write past it.
        if (count > 256) Fail("a Huffman table has more than 256 codes");
        for (int i = 0; i < count; ++i) values[i] = segment.U8();
        // A later DHT segment may rebuild the same slot, so old entries are cleared.
        fast.fill(0);
        int code = 0, index = 0;
        for (int length = 1; length <= 16; ++length) {
            const int n = counts[length - 1];
            firstIndex[length] = index;
            minCode[length] = code;
            // n codes of this length must fit in what the shorter codes left; otherwise codes
            // would overflow their length and the fast table index would pass 512.
            if (code + n > (1 << length)) Fail("a Huffman table's code lengths do not fit");
            // Each code of at most 9 bits fills all 2^(9 - length) entries that begin with it: the
            // 2-bit code 01 fills the 128 entries 128 to 255. A zero entry can mean "longer code"
            // because every stored entry has a length of at least 1 in its high byte.
            for (int i = 0; i < n && length <= FastBits; ++i) {
                const int shift = FastBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    fast[((code + i) << shift) | fill] = static_cast<std::uint16_t>(length << 8 | values[index + i]);
            }
            code += n;
            index += n;
            // -1 makes every code of an empty length compare as too large.
            maxCode[length] = n ? code - 1 : -1;
            // Canonical coding: the next length's codes start at the doubled successor of this
            // length's last code.
            code <<= 1;
        }
        maxCode[17] = 0x7FFFFFFF;
        defined = true;
    }
};

// The entropy-coded data of one scan: bytes with their stuffed zeros taken
// out, read most significant bit first. At a marker or the data's end it
// supplies zero bits, and the scan fails if it ever uses one of them.
class BitReader {
public:
    // at is the first byte of coded data, just after the scan header.
    BitReader(const std::uint8_t* data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}

    // buffer_ keeps bits_ valid bits left-aligned, so the next bit is always bit 31.
    int Bit() {
        if (bits_ < 1) Fill();
        const int bit = static_cast<int>(buffer_ >> 31);
        Skip(1);
        return bit;
    }
    // n (0 to 16) bits as an unsigned number.
    int Receive(int n) {
        if (n == 0) return 0;
        // Fill leaves at least 25 bits, enough for any n up to 16.
        if (bits_ < n) Fill();
        const int value = static_cast<int>(buffer_ >> (32 - n));
        Skip(n);
        return value;
    }
    // n bits as the signed difference the standard's EXTEND gives them.
    int ReceiveSigned(int n) {
        const int value = Receive(n);
        // EXTEND: a value whose top bit is clear is negative. With n = 3, raw 2 (010) gives 2 - 8
        // + 1 = -5, while raw 5 stays 5.
        return n && value < (1 << (n - 1)) ? value - (1 << n) + 1 : value;
    }
    // Looks at the next 16 bits without taking them; only the code's own length is skipped.
    int Decode(const HuffmanTable& table) {
        if (bits_ < 16) Fill();
        const std::uint16_t fast = table.fast[buffer_ >> (32 - FastBits)];
        if (fast) {
            Skip(fast >> 8);
            return fast & 0xFF;
        }
        // Codes of 10 to 16 bits are compared length by length with the largest code of that
        // length, as in the canonical tables.
        for (int length = FastBits + 1; length <= 16; ++length) {
            const int code = static_cast<int>(buffer_ >> (32 - length));
            if (code <= table.maxCode[length]) {
                const int index = table.firstIndex[length] + code - table.minCode[length];
                // Rejects an index outside the table's values, which a malformed table could
                // otherwise produce.
                if (index < 0 || index >= table.count) break;
                Skip(length);
                return table.values[index];
            }
        }
        Fail("the coded data holds a code its Huffman table does not have");
    }

    // At the end of a restart interval: the RSTn marker that must follow.
    void Restart() {
        CheckNotOverrun();
        const std::size_t marker = NextMarker();
        if (marker + 1 >= size_ || data_[marker + 1] < 0xD0 || data_[marker + 1] > 0xD7)
            Fail("a restart marker is missing");
        at_ = marker + 2;
        buffer_ = 0;
        bits_ = 0;
        padding_ = 0;
        // Fill stopped at the restart marker; clearing this lets it read the next interval.
        atMarker_ = false;
    }
    // At the scan's end: where the next marker begins.
    std::size_t Finish() {
        // A scan whose blocks used zero bits supplied past the data fails here instead of
        // producing a silently damaged picture.
        CheckNotOverrun();
        return NextMarker();
    }

private:
    // Tops the buffer up until more than 24 bits are valid. 0xFF 0x00 is a stuffed 0xFF: the 0xFF
    // is kept and the zero skipped. 0xFF followed by anything else is a marker: reading stops
    // there until Restart, and zero bytes are supplied and counted instead.
    void Fill() {
        while (bits_ <= 24) {
            std::uint32_t byte = 0;
            if (!atMarker_ && at_ < size_) {
                byte = data_[at_];
                if (byte == 0xFF) {
                    if (at_ + 1 < size_ && data_[at_ + 1] == 0) {
                        at_ += 2;
                    } else {
                        atMarker_ = true;
                        byte = 0;
                        ++padding_;
                    }
                } else {
                    ++at_;
                }
            } else {
                ++padding_;
            }
            // With bits_ at most 24 the shift is never negative: at bits_ = 0 the byte lands in
            // bits 31 to 24, just below nothing.
            buffer_ |= byte << (24 - bits_);
            bits_ += 8;
        }
    }
    void Skip(int n) {
        buffer_ <<= n;
        bits_ -= n;
    }
    void CheckNotOverrun() const {
        // Supplied zero bytes are the last bits appended, so as long as padding_ * 8 does not
        // exceed the bits still unread, none were consumed. Example: one padded byte with 12 bits
        // left is fine; with 5 left, 3 padding bits were used and the scan fails.
        if (padding_ * 8 > bits_) Fail("the coded data ends before its last block");
    }
    // The first 0xFF that starts a marker at or after the read position.
    std::size_t NextMarker() const {
        // Skips coded bytes up to a 0xFF that is not a stuffed zero, then past any fill 0xFF
        // bytes, so the result is the 0xFF right before the marker code.
        std::size_t at = at_;
        while (at + 1 < size_ && !(data_[at] == 0xFF && data_[at + 1] != 0)) ++at;
        while (at + 1 < size_ && data_[at + 1] == 0xFF) ++at;  // fill bytes before the marker
        return at;
    }

    const std::uint8_t* data_;
    std::size_t size_, at_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
    // Counted rather than flagged so CheckNotOverrun can tell how many supplied bits are still
    // unread.
    long long padding_ = 0;  // zero bytes supplied past a marker or the end
    bool atMarker_ = false;
};

struct Component {
    int id = 0, h = 1, v = 1, quantTable = 0;
    // The extra blocks past the picture's edge stay zero when only single-component scans cover
    // the component.
    int blocksWide = 0, blocksHigh = 0;  // whole MCUs' worth
    std::vector<std::int16_t> coefficients;
    // Per block, bit k set when zig-zag coefficient k is non-zero: the
    // refinement scans step over the non-zero ones by it, and the inverse
    // transform leaves out the frequencies a block does not have.
    std::vector<std::uint64_t> nonZero;
    // Copied at the component's first scan, so a later DQT that redefines the slot does not change
    // blocks already bound to it.
    std::array<std::uint16_t, 64> quant{};  // row order, taken with the component's first scan
    bool quantTaken = false;
    // Running sum of DC differences, reset at each scan's start and at each restart.
    int dcPrediction = 0;
    // Set from each scan header; point into the decoder's table arrays.
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;

    // Row-major over the component's whole-MCU block grid.
    std::size_t BlockIndex(int row, int column) const { return static_cast<std::size_t>(row) * blocksWide + column; }
};

// Bits first to last (inclusive) of a 64-bit mask; none when last < first.
std::uint64_t Band(int first, int last) {
    if (last < first) return 0;
    const std::uint64_t upTo = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << first) - 1);
}

// The shift is done unsigned so negative values shift without undefined behaviour; narrowing then
// gives back the signed result, e.g. -3 shifted by 2 is -12.
std::int16_t Shifted(int value, int shift) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) << shift);
}

}  // namespace

// Reads one JPEG stream held in data; Run parses it into coefficients, and Output renders them.
class Decoder {
public:
    // The data and the workspace must outlive the decoder.
    Decoder(const std::uint8_t* data, std::size_t size, Workspace& workspace)
        : data_(data), size_(size), workspace_(workspace) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    // The buffers go back to the workspace, whether the picture was read or not.
    ~Decoder() {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            workspace_.coefficients_[i] = std::move(components_[i].coefficients);
            workspace_.nonZero_[i] = std::move(components_[i].nonZero);
        }
    }

    // Walks the markers after SOI (0xFF 0xD8) until EOI (0xD9), acting on frame, table, restart
    // and scan segments and skipping application data and comments.
    void Run() {
        if (size_ < 2 || data_[0] != 0xFF || data_[1] != 0xD8) Fail("no start-of-image marker");
        at_ = 2;
        for (;;) {
            if (at_ >= size_ || data_[at_] != 0xFF) Fail("a marker is missing");
            while (at_ < size_ && data_[at_] == 0xFF) ++at_;
            if (at_ >= size_) Fail("the data ends inside a marker");
            const int marker = data_[at_++];
            if (marker == 0xD9) break;
            switch (marker) {
            case 0xC0:
            case 0xC1:
            // 0xC0, 0xC1 and 0xC2 are the Huffman-coded 8-bit frame types; only 0xC2 is
            // progressive.
            case 0xC2: ReadFrame(TakeSegment(), marker == 0xC2); break;
            case 0xC4: ReadHuffmanTables(TakeSegment()); break;
            case 0xDB: ReadQuantTables(TakeSegment()); break;
            case 0xDD: ReadRestartInterval(TakeSegment()); break;
            case 0xDA: DecodeScan(TakeSegment()); break;
            default:
                if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
                    TakeSegment();  // application data and comments
                    break;
                }
                // The remaining frame types in this range, such as arithmetic-coded, lossless or
                // hierarchical ones, are refused.
                if (marker >= 0xC3 && marker <= 0xCF) Fail("the coding process is not one this decoder knows");
                Fail("an unexpected marker");
            }
        }
        // Without a scan, Output would render only zero coefficients.
        if (!scanSeen_) Fail("no picture data before the end marker");
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    Image Output(int reduction);

private:
    // The two length bytes count themselves: 00 43 gives 67, a body of 65 bytes (one 8-bit
    // quantisation table, 1 + 64), and at_ moves past all 67.
    Segment TakeSegment() {
        if (at_ + 2 > size_) Fail("the data ends inside a marker segment");
        const std::size_t length = static_cast<std::size_t>(data_[at_] << 8 | data_[at_ + 1]);
        if (length < 2 || at_ + length > size_) Fail("a marker segment runs past the data's end");
        Segment segment(data_ + at_ + 2, length - 2);
        at_ += length;
        return segment;
    }

    // Reads precision, height, width and each component's identifier, sampling factors and
    // quantisation slot, then sizes the coefficient buffers to whole MCUs.
    void ReadFrame(Segment segment, bool progressive) {
        if (frameSeen_) Fail("a second frame header");
        frameSeen_ = true;
        progressive_ = progressive;
        if (segment.U8() != 8) Fail("only 8-bit samples are supported");
        height_ = segment.U16();
        width_ = segment.U16();
        if (width_ == 0 || height_ == 0) Fail("the picture has no size");
        if (width_ > MaxSide || height_ > MaxSide || static_cast<long long>(width_) * height_ > MaxPixels)
            Fail("the picture is too large");
        const int count = segment.U8();
        if (count != 1 && count != 3) Fail("only one or three components are supported");
        components_.resize(count);
        for (Component& component : components_) {
            component.id = segment.U8();
            const int sampling = segment.U8();
            // High nibble horizontal, low nibble vertical factor.
            component.h = sampling >> 4;
            component.v = sampling & 15;
            component.quantTable = segment.U8();
            if (component.h < 1 || component.h > MaxSampling || component.v < 1 || component.v > MaxSampling)
                Fail("a component's sampling factors are not supported");
            if (component.quantTable > 3) Fail("a component names a quantisation table that cannot exist");
            hMax_ = std::max(hMax_, component.h);
            vMax_ = std::max(vMax_, component.v);
        }
        if (!segment.AtEnd()) Fail("the frame header is longer than its components");
        for (std::size_t i = 0; i < components_.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (components_[i].id == components_[j].id) Fail("two components have the same identifier");
        // Width 100 with hMax_ 2 gives 16-pixel MCUs and (100 + 15) / 16 = 7 MCUs, 112 pixels
        // across.
        mcusWide_ = (width_ + 8 * hMax_ - 1) / (8 * hMax_);
        mcusHigh_ = (height_ + 8 * vMax_ - 1) / (8 * vMax_);
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& component = components_[i];
            // In that example a luma component with h 2 has 14 blocks across, and a chroma one
            // with h 1 has 7 blocks covering 56 chroma samples, the same 112 pixels.
            component.blocksWide = mcusWide_ * component.h;
            component.blocksHigh = mcusHigh_ * component.v;
            const auto blocks = static_cast<std::size_t>(component.blocksWide) * component.blocksHigh;
            // All coefficients start at zero because progressive scans build them bit by bit and
            // blocks no scan reaches must render flat.
            component.coefficients = std::move(workspace_.coefficients_[i]);
            component.coefficients.assign(blocks * 64, 0);
            component.nonZero = std::move(workspace_.nonZero_[i]);
            component.nonZero.assign(blocks, 0);
        }
    }

    // One segment may define several tables; each redefinition replaces its slot, and components
    // already pointing at it see the new table.
    void ReadHuffmanTables(Segment segment) {
        do {
            const int kind = segment.U8();
            const int tableClass = kind >> 4, slot = kind & 15;
            if (tableClass > 1 || slot > 3) Fail("a Huffman table's class or slot is out of range");
            std::array<std::uint8_t, 16> counts;
            for (std::uint8_t& n : counts) n = segment.U8();
            (tableClass == 0 ? dcTables_ : acTables_)[slot].Build(counts, segment);
        } while (!segment.AtEnd());
    }

    // Entries arrive in zig-zag order and are stored in row order through ZigZag; precision 1
    // means 16-bit entries.
    void ReadQuantTables(Segment segment) {
        do {
            const int kind = segment.U8();
            const int precision = kind >> 4, slot = kind & 15;
            if (precision > 1 || slot > 3) Fail("a quantisation table's precision or slot is out of range");
            for (int k = 0; k < 64; ++k)
                quantTables_[slot][ZigZag[k]] = static_cast<std::uint16_t>(precision ? segment.U16() : segment.U8());
            quantDefined_[slot] = true;
        } while (!segment.AtEnd());
    }

    void ReadRestartInterval(Segment segment) {
        // Counted in MCUs, or in blocks for a single-component scan; 0 turns restarts off.
        restartInterval_ = segment.U16();
        if (!segment.AtEnd()) Fail("the restart interval segment has the wrong length");
    }

    struct Scan {
        std::vector<Component*> components;
        // start and end bound the zig-zag band; high and low are the previous and current bit
        // positions of successive approximation.
        int start = 0, end = 63, high = 0, low = 0;  // spectral selection, successive approximation
    };

    // Parses the scan header, binds each named component to its tables, then decodes the coded
    // data that follows at at_.
    void DecodeScan(Segment segment) {
        if (!frameSeen_) Fail("a scan before the frame header");
        Scan scan;
        const int count = segment.U8();
        if (count < 1 || count > static_cast<int>(components_.size())) Fail("a scan's component count is wrong");
        for (int i = 0; i < count; ++i) {
            const int id = segment.U8();
            const int tables = segment.U8();
            Component* found = nullptr;
            for (Component& component : components_)
                if (component.id == id) found = &component;
            // Naming the same component twice in one scan is refused with the same message.
            if (!found || std::find(scan.components.begin(), scan.components.end(), found) != scan.components.end())
                Fail("a scan names a component the frame does not have");
            if ((tables >> 4) > 3 || (tables & 15) > 3) Fail("a scan names a Huffman table that cannot exist");
            found->dc = &dcTables_[tables >> 4];
            found->ac = &acTables_[tables & 15];
            scan.components.push_back(found);
        }
        scan.start = segment.U8();
        scan.end = segment.U8();
        const int approximation = segment.U8();
        scan.high = approximation >> 4;
        scan.low = approximation & 15;
        if (!segment.AtEnd()) Fail("the scan header is longer than its components");
        CheckScan(scan);
        for (Component* component : scan.components) {
            if (component->quantTaken) continue;
            if (!quantDefined_[component->quantTable]) Fail("a component's quantisation table is missing");
            component->quant = quantTables_[component->quantTable];
            component->quantTaken = true;
        }
        scanSeen_ = true;
        DecodeScanData(scan);
    }

    // Progressive scans: a DC scan covers only position 0, an AC scan has one component, and a
    // refinement lowers the bit position by exactly one. Sequential scans must cover 0 to 63 with
    // no approximation.
    void CheckScan(const Scan& scan) const {
        if (progressive_) {
            if (scan.start > scan.end || scan.end > 63 || (scan.start == 0 && scan.end != 0) ||
                (scan.start > 0 && scan.components.size() != 1) || scan.high > 13 || scan.low > 13 ||
                (scan.high && scan.high != scan.low + 1))
                Fail("a progressive scan's parameters are out of range");
        } else if (scan.start != 0 || scan.end != 63 || scan.high || scan.low) {
            Fail("a sequential scan's parameters are out of range");
        }
        int blocksPerMcu = 0;
        for (const Component* component : scan.components) {
            blocksPerMcu += component->h * component->v;
            // DC refinement reads raw bits only, so it needs no DC table; any scan reaching past
            // position 0 needs an AC table.
            const bool needsDc = scan.start == 0 && scan.high == 0;
            if ((needsDc && !component->dc->defined) || (scan.end > 0 && !component->ac->defined))
                Fail("a scan uses a Huffman table that is not defined");
        }
        // The standard allows at most 10 blocks in an interleaved MCU.
        if (scan.components.size() > 1 && blocksPerMcu > 10) Fail("a scan's MCU holds too many blocks");
    }

    // Decodes every block of the scan in coding order, handling restart intervals, and leaves at_
    // at the marker after the data.
    void DecodeScanData(const Scan& scan) {
        BitReader reader(data_, size_, at_);
        for (Component* component : scan.components) component->dcPrediction = 0;
        eobRun_ = 0;
        int untilRestart = restartInterval_;
        // Counts down one per MCU; after the scan's last MCU no RST is expected, since the next
        // marker ends the scan.
        auto restartIfDue = [&](bool last) {
            if (!restartInterval_ || last) return;
            if (--untilRestart > 0) return;
            reader.Restart();
            for (Component* component : scan.components) component->dcPrediction = 0;
            eobRun_ = 0;
            untilRestart = restartInterval_;
        };
        if (scan.components.size() == 1) {
            // One component alone: its blocks in rows, only those that cover the picture.
            Component& component = *scan.components[0];
            // Only blocks covering the component's own samples are coded. Width 100, hMax_ 2:
            // chroma with h 1 has 50 samples, so (50 + 7) / 8 = 7 blocks; luma with h 2 has 100
            // samples, 13 blocks, although blocksWide is 14.
            const int wide = ((width_ * component.h + hMax_ - 1) / hMax_ + 7) / 8;
            const int high = ((height_ * component.v + vMax_ - 1) / vMax_ + 7) / 8;
            for (int row = 0; row < high; ++row)
                for (int column = 0; column < wide; ++column) {
                    DecodeBlock(reader, scan, component, component.BlockIndex(row, column));
                    restartIfDue(row == high - 1 && column == wide - 1);
                }
        } else {
            // Each interleaved MCU holds h x v blocks of each scan component in turn, row by row
            // inside the component.
            for (int mcuRow = 0; mcuRow < mcusHigh_; ++mcuRow)
                for (int mcuColumn = 0; mcuColumn < mcusWide_; ++mcuColumn) {
                    for (Component* component : scan.components)
                        for (int v = 0; v < component->v; ++v)
                            for (int h = 0; h < component->h; ++h)
                                DecodeBlock(reader, scan, *component,
                                            component->BlockIndex(mcuRow * component->v + v, mcuColumn * component->h + h));
                    restartIfDue(mcuRow == mcusHigh_ - 1 && mcuColumn == mcusWide_ - 1);
                }
        }
        // Run continues its marker loop from here.
        at_ = reader.Finish();
    }

    void DecodeBlock(BitReader& reader, const Scan& scan, Component& component, std::size_t index) {
        std::int16_t* block = &component.coefficients[index * 64];
        std::uint64_t& nonZero = component.nonZero[index];
        // Sequential: each block carries its DC difference and then all 63 AC coefficients at full
        // precision.
        if (!progressive_) {
            DecodeDcFirst(reader, component, block, 0);
            DecodeAcFirst(reader, component, block, nonZero, 1, 63, 0);
        } else if (scan.start == 0) {
            // DC first scan, or DC refinement, which only ORs one raw bit in at bit low.
            if (scan.high == 0)
                DecodeDcFirst(reader, component, block, scan.low);
            else if (reader.Bit())
                block[0] = static_cast<std::int16_t>(block[0] | (1 << scan.low));
        } else if (scan.high == 0) {
            DecodeAcFirst(reader, component, block, nonZero, scan.start, scan.end, scan.low);
        } else {
            DecodeAcRefine(reader, component, block, nonZero, scan.start, scan.end, scan.low);
        }
    }

    // The decoded size is how many bits follow for the DC difference; with 8-bit samples it never
    // needs more than 11.
    void DecodeDcFirst(BitReader& reader, Component& component, std::int16_t* block, int low) {
        const int size = reader.Decode(*component.dc);
        if (size > 11) Fail("a DC difference is larger than 8-bit samples allow");
        component.dcPrediction += reader.ReceiveSigned(size);
        // Progressive DC first scans store the value shifted to its bit position; refinements fill
        // the lower bits.
        block[0] = Shifted(component.dcPrediction, low);
    }

    void DecodeAcFirst(BitReader& reader, Component& component, std::int16_t* block, std::uint64_t& nonZero, int start,
                       int end, int low) {
        // Inside an end-of-band run this block's band stays zero.
        if (eobRun_ > 0) {
            --eobRun_;
            return;
        }
        for (int k = start; k <= end; ++k) {
            const int symbol = reader.Decode(*component.ac);
            // High nibble: zero coefficients to skip; low nibble: bits of the next non-zero value.
            const int run = symbol >> 4, size = symbol & 15;
            if (size) {
                k += run;
                if (k > end) Fail("a run of zeros passes the end of the block");
                const std::int16_t value = Shifted(reader.ReceiveSigned(size), low);
                block[ZigZag[k]] = value;
                if (value) nonZero |= std::uint64_t{1} << k;
            } else if (run == 15) {
                k += 15;
            } else {
                // EOBn: the run r with r extra bits counts blocks after this one, e.g. r 2 with
                // bits 01 gives 3 + 1 = 4 more. In sequential mode this is just the end of the
                // block.
                if (progressive_) eobRun_ = (1 << run) - 1 + reader.Receive(run);
                break;
            }
        }
    }

    // The standard's successive approximation of the AC coefficients: the
    // next bit of those already non-zero, and new ones of magnitude one.
    void DecodeAcRefine(BitReader& reader, Component& component, std::int16_t* block, std::uint64_t& nonZero,
                        int start, int end, int low) {
        // plus is the value of the bit being refined; minus is its negative for negative
        // coefficients.
        const int plus = 1 << low, minus = -plus;
        // A correction bit for each non-zero coefficient among `which`, in order.
        auto refine = [&](std::uint64_t which) {
            // Visits the set bits lowest first, i.e. in zig-zag order, as the correction bits were
            // coded.
            for (which &= nonZero; which; which &= which - 1) {
                std::int16_t& coefficient = block[ZigZag[std::countr_zero(which)]];
                // A correction adds one at this bit position away from zero, and only where that
                // bit is not yet set.
                if (reader.Bit() && (coefficient & plus) == 0)
                    coefficient = static_cast<std::int16_t>(coefficient + (coefficient >= 0 ? plus : minus));
            }
        };
        int k = start;
        // Outside an end-of-band run, symbols are read until the band ends or an EOB starts a run.
        if (eobRun_ == 0) {
            for (; k <= end; ++k) {
                const int symbol = reader.Decode(*component.ac);
                const int run = symbol >> 4, size = symbol & 15;
                int value = 0;
                if (size) {
                    if (size != 1) Fail("a refinement scan holds a coefficient larger than one");
                    value = reader.Bit() ? plus : minus;
                } else if (run != 15) {
                    // No -1 here: the run counts this block too, whose remaining band is refined
                    // and counted in the branch below.
                    eobRun_ = (1 << run) + reader.Receive(run);
                    break;
                }
                // Pass `run` coefficients that are still zero, refining the
                // non-zero ones on the way; the new value lands on the next zero.
                std::uint64_t zeros = ~nonZero & Band(k, end);
                for (int skipped = 0; skipped < run && zeros; ++skipped) zeros &= zeros - 1;
                const int landing = zeros ? std::countr_zero(zeros) : end + 1;
                refine(Band(k, landing - 1));
                if (landing <= end && value) {
                    block[ZigZag[landing]] = static_cast<std::int16_t>(value);
                    nonZero |= std::uint64_t{1} << landing;
                }
                k = landing;
            }
        }
        // Refines what is left of this block's band from where the symbols stopped, and counts the
        // block against the run.
        if (eobRun_ > 0) {
            refine(Band(k, end));
            --eobRun_;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    Workspace& workspace_;
    std::size_t at_ = 0;
    // Indexed by table slot; components hold pointers into them.
    std::array<HuffmanTable, 4> dcTables_, acTables_;
    std::array<std::array<std::uint16_t, 64>, 4> quantTables_{};
    std::array<bool, 4> quantDefined_{};
    int restartInterval_ = 0;
    bool frameSeen_ = false, scanSeen_ = false, progressive_ = false;
    int width_ = 0, height_ = 0, hMax_ = 1, vMax_ = 1, mcusWide_ = 0, mcusHigh_ = 0;
    std::vector<Component> components_;
    // Blocks still to skip in a first scan, or to refine only in a refinement scan; carried from
    // block to block within a scan.
    int eobRun_ = 0;
};

namespace {

// The inverse transform from a block's lowest frequencies straight to
// wide x high pixels: the same basis functions sampled at that many points
// instead of 8. Fewer points shrink the block; sixteen stretch a chroma
// block over the twice as many pixels it covers, which brings it up to the
// picture's grid as smoothly as the transform itself interpolates (the way
// the reference codec does it), with no separate upsampling step.
class ScaledIdct {
public:
    // A block has only 8 frequencies per side; fewer output points use only the lowest ones.
    ScaledIdct(int wide, int high) : wide_(wide), high_(high), usedX_(std::min(wide, 8)), usedY_(std::min(high, 8)) {
        Fill(basisX_, wide);
        Fill(basisY_, high);
    }

    // Writes the block's pixels at out, rows `stride` apart. The block's
    // non-zero coefficients lie within its first `rows` rows and `columns`
    // columns: the frequencies beyond add nothing and are left out.
    void Run(const std::int16_t* block, const std::uint16_t* quant, std::uint8_t* out, std::size_t stride, int rows,
             int columns) const {
        // Frequencies beyond the block's non-zero rows and columns add nothing, so they are left
        // out of both passes.
        const int usedY = std::min(usedY_, rows), usedX = std::min(usedX_, columns);
        // Only DC: level 128.5 + (sqrt(0.5) / 2)^2 * DC * quant = 128.5 + DC * quant / 8, so a
        // dequantised DC of 80 gives 138.5, stored as 138, at any output size.
        if (usedX == 1 && usedY == 1) {  // a flat block: one value throughout
            const float row = basisX_[0] * static_cast<float>(block[0] * quant[0]);
            const std::uint8_t value = Sample(128.5f + basisY_[0] * row);
            for (int y = 0; y < high_; ++y) std::fill_n(out + y * stride, wide_, value);
            return;
        }
        // 8 frequency rows by up to 16 output columns.
        float transformed[8 * 16];  // [v][x]: each row of frequencies transformed
        for (int v = 0; v < usedY; ++v) {
            float frequencies[8];
            bool any = false;
            for (int u = 0; u < usedX; ++u) {
                frequencies[u] = static_cast<float>(block[v * 8 + u] * quant[v * 8 + u]);
                any = any || frequencies[u] != 0;
            }
            // A row whose frequencies are all zero is written as zeros without summing.
            for (int x = 0; x < wide_; ++x) {
                float sum = 0;
                if (any)
                    for (int u = 0; u < usedX; ++u) sum += basisX_[x * 8 + u] * frequencies[u];
                transformed[v * 16 + x] = sum;
            }
        }
        for (int y = 0; y < high_; ++y)
            for (int x = 0; x < wide_; ++x) {
                // 128 undoes the level shift; the extra 0.5 makes Sample's truncation round to the
                // nearest level.
                float sum = 128.5f;
                for (int v = 0; v < usedY; ++v) sum += basisY_[y * 8 + v] * transformed[v * 16 + x];
                out[y * stride + x] = Sample(sum);
            }
    }

private:
    // The level rounded down and clamped; below zero, truncation rounds the
    // same way once clamped.
    static std::uint8_t Sample(float level) {
        // Clamping first also keeps the float-to-int conversion in range.
        if (level <= 0) return 0;
        if (level >= 255) return 255;
        return static_cast<std::uint8_t>(static_cast<int>(level));
    }

    // basis[x * 8 + u]: frequency u's weight at point x of n.
    static void Fill(std::array<float, 16 * 8>& basis, int n) {
        // The usual IDCT weights, 1/2 per dimension with sqrt(1/2) for frequency 0, sampled at n
        // points; at n 8 it is the standard 8 x 8 transform.
        const double pi = std::acos(-1.0);
        for (int x = 0; x < n; ++x)
            for (int u = 0; u < std::min(n, 8); ++u)
                basis[x * 8 + u] =
                    static_cast<float>((u == 0 ? std::sqrt(0.5) : 1.0) / 2 * std::cos((2 * x + 1) * u * pi / (2 * n)));
    }

    int wide_, high_, usedX_, usedY_;
    std::array<float, 16 * 8> basisX_{}, basisY_{};
};

// Masks of the zig-zag positions in each row (or column) of the block.
using LineMasks = std::array<std::uint64_t, 8>;
// masks[r] gets bit k when zig-zag position k lies in row r (or column r when columns is set).
constexpr LineMasks ZigZagLines(bool columns) {
    LineMasks masks{};
    for (int k = 0; k < 64; ++k) masks[columns ? ZigZag[k] % 8 : ZigZag[k] / 8] |= std::uint64_t{1} << k;
    return masks;
}
constexpr LineMasks RowsOfZigZag = ZigZagLines(false), ColumnsOfZigZag = ZigZagLines(true);

// How many leading rows (or columns) hold every non-zero AC coefficient; at
// least one, for the DC coefficient.
int BandExtent(std::uint64_t nonZero, const LineMasks& lines) {
    for (int line = 7; line > 0; --line)
        if (nonZero & lines[line]) return line + 1;
    return 1;
}

// Colour conversion can overshoot 0 to 255, so each channel is clamped.
std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// reduction r draws each luma block over n = 8 >> r points per side.
Image Decoder::Output(int reduction) {
    if (reduction < 0 || reduction > 3) Fail("the reduction must be 1/1, 1/2, 1/4 or 1/8");
    const int n = 8 >> reduction;
    Image image;
    // Rounded up: width 100 with reduction 2 gives (100 + 3) >> 2 = 25.
    image.width = (width_ + (1 << reduction) - 1) >> reduction;
    image.height = (height_ + (1 << reduction) - 1) >> reduction;

    // Each component's samples straight on the picture's grid, reduced.
    struct Plane {
        const std::uint8_t* samples;
        std::size_t stride;
    };
    std::vector<Plane> planes;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component& component = components_[i];
        // With n 4 and hMax_ 2, a luma block (h 2) spans 4 points and a chroma block (h 1) spans
        // 8, so both planes land on the same reduced grid.
        const int wide = n * hMax_ / component.h, high = n * vMax_ / component.v;
        const ScaledIdct idct(wide, high);
        Plane plane;
        // The stride covers every block, including padding blocks past the picture, so rows up to
        // image.height always exist.
        plane.stride = static_cast<std::size_t>(component.blocksWide) * wide;
        std::vector<std::uint8_t>& samples = workspace_.samples_[i];
        samples.resize(plane.stride * component.blocksHigh * high);  // every sample is written below
        plane.samples = samples.data();
        for (int row = 0; row < component.blocksHigh; ++row)
            for (int column = 0; column < component.blocksWide; ++column) {
                const std::size_t index = component.BlockIndex(row, column);
                const std::uint64_t nonZero = component.nonZero[index];
                // BandExtent limits the transform to the rows and columns the block's non-zero
                // coefficients occupy.
                idct.Run(&component.coefficients[index * 64], component.quant.data(),
                         &samples[row * high * plane.stride + column * wide], plane.stride,
                         BandExtent(nonZero, RowsOfZigZag), BandExtent(nonZero, ColumnsOfZigZag));
            }
        planes.push_back(plane);
    }

    // Four bytes per pixel: blue, green, red and a zero byte.
    image.bgrx.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* out = &image.bgrx[static_cast<std::size_t>(y) * image.width * 4];
        const std::uint8_t* luma = &planes[0].samples[y * planes[0].stride];
        if (planes.size() == 1) {
            for (int x = 0; x < image.width; ++x, out += 4) {
                // One component: grey, its sample in all three channels.
                out[0] = out[1] = out[2] = luma[x];
                out[3] = 0;
            }
            continue;
        }
        const std::uint8_t* blue = &planes[1].samples[y * planes[1].stride];
        const std::uint8_t* red = &planes[2].samples[y * planes[2].stride];
        for (int x = 0; x < image.width; ++x, out += 4) {
            // Chroma is stored centred on 128.
            const int cb = blue[x] - 128, cr = red[x] - 128;
            // Fixed-point weights scaled by 65536, with 32768 added to round; with cb and cr 0
            // each channel is just the luma.
            out[0] = Clamp(luma[x] + ((116130 * cb + 32768) >> 16));
            out[1] = Clamp(luma[x] + ((-22554 * cb - 46802 * cr + 32768) >> 16));
            out[2] = Clamp(luma[x] + ((91881 * cr + 32768) >> 16));
            out[3] = 0;
        }
    }
    return image;
}

namespace {

// The decoder is local, so its destructor returns the buffers to the workspace even when decoding
// throws. A negative reduction means choose it from the picture's size.
Image DecodeWith(Workspace& workspace, const std::uint8_t* data, std::size_t size, int atLeastWidth,
                 int atLeastHeight, int reduction) {
    Decoder decoder(data, size, workspace);
    decoder.Run();
    if (reduction < 0) reduction = ReductionFor(decoder.Width(), decoder.Height(), atLeastWidth, atLeastHeight);
    return decoder.Output(reduction);
}

}  // namespace

// Picks the largest reduction from 3 down to 1 that still meets both minimums. 1000 x 800 needing
// 300 x 200: 3 gives 125 x 100, 2 gives 250 x 200 (too narrow), 1 gives 500 x 400, so 1. Returns
// 0, full size, when none does.
int ReductionFor(int width, int height, int atLeastWidth, int atLeastHeight) {
    for (int reduction = 3; reduction > 0; --reduction) {
        const int wide = (width + (1 << reduction) - 1) >> reduction;
        const int high = (height + (1 << reduction) - 1) >> reduction;
        if (wide >= atLeastWidth && high >= atLeastHeight) return reduction;
    }
    return 0;
}

// A temporary workspace, so every buffer is freed after this decode.
Image Decode(const std::uint8_t* data, std::size_t size, int reduction) {
    Workspace workspace;
    return Decode(data, size, reduction, workspace);
}

Image Decode(const std::uint8_t* data, std::size_t size, int reduction, Workspace& workspace) {
    // Checked here because inside DecodeWith a negative value means "choose".
    if (reduction < 0 || reduction > 3) Fail("the reduction must be 1/1, 1/2, 1/4 or 1/8");
    return DecodeWith(workspace, data, size, 0, 0, reduction);
}

Image DecodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastWidth, int atLeastHeight) {
    Workspace workspace;
    return DecodeAtLeast(data, size, atLeastWidth, atLeastHeight, workspace);
}

Image DecodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastWidth, int atLeastHeight,
                    Workspace& workspace) {
    // -1 makes DecodeWith pick the reduction once the frame's size is known.
    return DecodeWith(workspace, data, size, atLeastWidth, atLeastHeight, -1);
}

}  // namespace winkit::jpeg
