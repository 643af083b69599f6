// Our JPEG decoder against the platform's own codec on the stored pictures,
// its reduced-size decoding against its own full decoding, and malformed
// data, which must end in its error and never in a crash.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "winkit/ComPtr.h"
#include "winkit/Jpeg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using winkit::jpeg::Image;
using winkit::jpeg::JpegError;

// The pictures are stored in this test program as resources named Image1 to Image14.
constexpr int PictureCount = 14;

Bytes PictureBytes(int n) {
    const std::string name = "Image" + std::to_string(n);
    const HMODULE module = ::GetModuleHandleA(nullptr);
    // Looks the resource up by name with type 10 in the running executable; a missing picture
    // gives an empty vector, which each test asserts against.
    const HRSRC found = ::FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10));
    if (!found) return {};
    const auto* data = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
    return Bytes(data, data + ::SizeofResource(module, found));
}

// Turns a failed platform call into an exception, so the test stops instead of comparing a picture
// that was never filled.
void Check(HRESULT result) {
    if (FAILED(result)) throw std::runtime_error("the platform's codec failed");
}

// The platform's decoding, in the same 32-bit layout as ours.
Image PlatformDecode(const Bytes& jpeg) {
    // COM is started and ended on each call; if CoInitializeEx fails, Check throws before
    // uninitialize exists, so no unmatched CoUninitialize runs.
    Check(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    struct Uninitialize {
        ~Uninitialize() { ::CoUninitialize(); }
    } uninitialize;
    // The COM pointers are declared after uninitialize, so they are released before CoUninitialize
    // runs.
    winkit::ComPtr<IWICImagingFactory> factory;
    Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out())));
    winkit::ComPtr<IWICStream> stream;
    Check(factory->CreateStream(stream.out()));
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size())));
    winkit::ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out()));
    winkit::ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.out()));
    winkit::ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.out()));
    // Converting to 32bppBGR gives four bytes per pixel, blue, green, red and one unused byte, the
    // order that Image::bgrx holds.
    Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height));
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bgrx.resize(static_cast<std::size_t>(width) * height * 4);
    // Each row is width * 4 bytes with no padding, matching the buffer sized above.
    Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.bgrx.size()), image.bgrx.data()));
    return image;
}

struct Difference {
    double mean = 0;
    int max = 0;
};

// Per colour channel, over every pixel.
Difference Compare(const Image& a, const Image& b) {
    // Both pictures must have the same size; the callers assert the widths and heights first.
    Difference difference;
    long long total = 0;
    for (std::size_t i = 0; i < a.bgrx.size(); ++i) {
        // Every fourth byte is the unused one and is not compared.
        if (i % 4 == 3) continue;
        const int d = std::abs(a.bgrx[i] - b.bgrx[i]);
        total += d;
        difference.max = std::max(difference.max, d);
    }
    // The mean is over colour values: a 2 x 1 picture has 8 bytes, 6 of which are compared, so the
    // total is divided by 6.
    difference.mean = static_cast<double>(total) / (a.bgrx.size() / 4 * 3);
    return difference;
}

// The full-size picture averaged over factor x factor squares (the last
// ones cut by the picture's edge).
Image BoxReduced(const Image& full, int factor) {
    Image reduced;
    // Rounded up so a partial square at the edge still makes a pixel: 799 wide at factor 4 gives
    // (799 + 3) / 4 = 200.
    reduced.width = (full.width + factor - 1) / factor;
    reduced.height = (full.height + factor - 1) / factor;
    reduced.bgrx.resize(static_cast<std::size_t>(reduced.width) * reduced.height * 4);
    for (int y = 0; y < reduced.height; ++y)
        for (int x = 0; x < reduced.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int dy = 0; dy < factor && y * factor + dy < full.height; ++dy)
                    for (int dx = 0; dx < factor && x * factor + dx < full.width; ++dx, ++count)
                        sum += full.bgrx[((y * factor + dy) * full.width + x * factor + dx) * 4 + c];
                // Adding count / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives 12
                // / 4 = 3.
                reduced.bgrx[(y * reduced.width + x) * 4 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
            }
    return reduced;
}

TEST(JpegDecode, StoredPicturesMatchThePlatformCodec) {
    for (int n = 1; n <= PictureCount; ++n) {
        SCOPED_TRACE("Image" + std::to_string(n));
        const Bytes jpeg = PictureBytes(n);
        ASSERT_FALSE(jpeg.empty());
        // Reduction 0 decodes at full size.
        const Image ours = winkit::jpeg::Decode(jpeg.data(), jpeg.size(), 0);
        const Image platform = PlatformDecode(jpeg);
        ASSERT_EQ(ours.width, platform.width);
        ASSERT_EQ(ours.height, platform.height);
        const Difference difference = Compare(ours, platform);
        // A mean under one level and no channel off by more than 4 leave room for small rounding
        // differences between the two decoders.
        EXPECT_LT(difference.mean, 1.0);
        EXPECT_LE(difference.max, 4);
    }
}

// The reduced decodings drop the finer frequencies: they must look like the
// full picture averaged down, not merely be the right size.
TEST(JpegDecode, ReducedDecodingLooksLikeTheFullPictureAveraged) {
    const Bytes jpeg = PictureBytes(1);
    ASSERT_FALSE(jpeg.empty());
    const Image full = winkit::jpeg::Decode(jpeg.data(), jpeg.size(), 0);
    // Reductions 1 to 3 are compared with boxes of 1 << reduction, that is 2, 4 and 8 pixels
    // across.
    for (int reduction = 1; reduction <= 3; ++reduction) {
        SCOPED_TRACE(reduction);
        const Image reduced = winkit::jpeg::Decode(jpeg.data(), jpeg.size(), reduction);
        const Image expected = BoxReduced(full, 1 << reduction);
        ASSERT_EQ(reduced.width, expected.width);
        ASSERT_EQ(reduced.height, expected.height);
        EXPECT_LT(Compare(reduced, expected).mean, 4.0);
    }
}

TEST(JpegDecode, ReductionLeavesThePictureAtLeastAsLargeAsAsked) {
    struct Case {
        int width, height, atLeastWidth, atLeastHeight, reduction;
    };
    const Case cases[] = {
        {799, 599, 145, 130, 2},    // 200 x 150; 1/8 would be 100 x 75
        {363, 309, 145, 130, 1},    // 182 x 155; 1/4 would be 91 x 78
        {580, 520, 145, 130, 2},    // exactly the tile at 1/4
        {580, 516, 145, 130, 1},    // the height alone decides: 129 at 1/4
        {2000, 2000, 145, 130, 3},  // no reduction beyond 1/8
        {100, 100, 145, 130, 0},    // smaller than asked: full size
        {800, 600, 0, 0, 3},
    };
    // Each case expects the largest reduction, at most 3, whose rounded-up size still meets both
    // minimums: 580 x 516 at 1/4 is 145 x 129, under 130, so the answer is 1.
    for (const Case& c : cases)
        EXPECT_EQ(winkit::jpeg::ReductionFor(c.width, c.height, c.atLeastWidth, c.atLeastHeight), c.reduction)
            << c.width << " x " << c.height;
}

// Offset of the first marker `code` after the start of image, found by
// walking the segments.
std::size_t SegmentAt(const Bytes& jpeg, std::uint8_t code) {
    // Starts just past the two-byte start of image; at points at a segment's 0xFF byte, at + 1
    // holds its code, and the big-endian length at at + 2 counts its own two bytes, so the next
    // segment starts at at + 2 + length.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at + 1] != code) at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    return at;
}

TEST(JpegDecode, MalformedDataIsRejectedWithItsOwnError) {
    const Bytes good = PictureBytes(1);
    ASSERT_FALSE(good.empty());
    const std::size_t frame = SegmentAt(good, 0xC2), huffman = SegmentAt(good, 0xC4), scan = SegmentAt(good, 0xDA);
    ASSERT_LT(scan, good.size());
    struct Case {
        const char* name;
        Bytes data;
    };
    // Copies the good picture and applies one change, so each case differs from it only in the
    // bytes named.
    auto changed = [&](auto change) {
        Bytes data = good;
        change(data);
        return data;
    };
    // Offsets count from the frame segment's 0xFF byte: +2 is its length, +4 the sample precision,
    // +5 to +8 the height and then the width, and +11 the first component's sampling.
    const Case cases[] = {
        {"empty", {}},
        {"no start of image", changed([](Bytes& d) { d[1] = 0xD9; })},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + static_cast<long>(frame) + 6)},
        {"cut inside the first scan", Bytes(good.begin(), good.begin() + static_cast<long>(scan) + 200)},
        {"cut halfway", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"no end of image", Bytes(good.begin(), good.end() - 2)},
        {"a byte where a marker belongs", changed([&](Bytes& d) { d[frame] = 0x12; })},
        {"an unknown marker", changed([&](Bytes& d) { d[frame + 1] = 0x01; })},
        {"arithmetic coding", changed([&](Bytes& d) { d[frame + 1] = 0xCA; })},
        {"segment longer than the data", changed([&](Bytes& d) { d[frame + 2] = 0xFF; })},
        {"huge dimensions",
         changed([&](Bytes& d) { d[frame + 5] = d[frame + 6] = d[frame + 7] = d[frame + 8] = 0xFF; })},
        {"no width", changed([&](Bytes& d) { d[frame + 7] = d[frame + 8] = 0; })},
        {"12-bit samples", changed([&](Bytes& d) { d[frame + 4] = 12; })},
        {"sampling 4 x 4", changed([&](Bytes& d) { d[frame + 11] = 0x44; })},
        {"Huffman code lengths that overflow", changed([&](Bytes& d) { d[huffman + 5] = 3; })},
        {"Huffman table slot out of range", changed([&](Bytes& d) { d[huffman + 4] = 0x27; })},
        {"scan names no frame component", changed([&](Bytes& d) { d[scan + 5] = 0x77; })},
        {"scan data overwritten with one code", changed([&](Bytes& d) {
             // Fills from 20 bytes past the scan marker up to the last two bytes, which stay, so
             // the data still ends as before.
             std::fill(d.begin() + static_cast<long>(scan) + 20, d.end() - 2, std::uint8_t{0xFE});
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reduction 3 is asked, and each case must throw JpegError; a return or any other
        // exception fails the case.
        EXPECT_THROW(winkit::jpeg::Decode(c.data.data(), c.data.size(), 3), JpegError);
    }
}

// One workspace through many pictures, as the picture worker uses it:
// larger and smaller ones in turn, a failed one in between, every reduction;
// nothing of one picture may show in the next.
TEST(JpegDecode, AWorkspaceCarriesNothingFromOnePictureToTheNext) {
    winkit::jpeg::Workspace workspace;
    const Bytes damaged = [] {
        Bytes data = PictureBytes(4);
        // Picture 4 cut in half, which every pass expects to throw.
        data.resize(data.size() / 2);
        return data;
    }();
    for (int n = 1; n <= PictureCount; ++n) {
        SCOPED_TRACE("Image" + std::to_string(n));
        const Bytes jpeg = PictureBytes(n);
        ASSERT_FALSE(jpeg.empty());
        // n % 4 cycles through reductions 1, 2, 3, 0 as n runs.
        const int reduction = n % 4;
        const Image reused = winkit::jpeg::Decode(jpeg.data(), jpeg.size(), reduction, workspace);
        const Image fresh = winkit::jpeg::Decode(jpeg.data(), jpeg.size(), reduction);
        EXPECT_EQ(reused.width, fresh.width);
        EXPECT_EQ(reused.height, fresh.height);
        // EXPECT_TRUE on == reports only that the buffers differ, without printing every byte of
        // both.
        EXPECT_TRUE(reused.bgrx == fresh.bgrx);
        // The failed decode runs between pictures, so the next pass also checks that a failure
        // leaves nothing behind in the workspace.
        EXPECT_THROW(winkit::jpeg::Decode(damaged.data(), damaged.size(), 1, workspace), JpegError);
    }
}

// Damage anywhere: each result is a picture or the decoder's error, and the
// decoder never reads outside the data (the data ends at an allocation's end).
TEST(JpegDecode, DamagedBytesGiveAPictureOrTheDecodersError) {
    const Bytes good = PictureBytes(2);
    ASSERT_FALSE(good.empty());
    // A fixed seed makes every run damage the same bytes.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 80; ++round) {
        Bytes data = good;
        // Between 1 and 4 bytes are overwritten, each with the top byte of the next value.
        for (int flips = 1 + next() % 4; flips > 0; --flips)
            data[next() % data.size()] = static_cast<std::uint8_t>(next() >> 24);
        // One round in four also cuts the data to a random shorter length, possibly to nothing.
        data.resize(next() % 4 == 0 ? next() % data.size() : data.size());
        try {
            const Image image = winkit::jpeg::Decode(data.data(), data.size(), 3);
            // A picture that does decode must have exactly four bytes for each of its pixels.
            EXPECT_EQ(image.bgrx.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        } catch (const JpegError&) {
        }
    }
}

}  // namespace
