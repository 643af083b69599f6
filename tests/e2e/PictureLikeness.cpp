/*
 * Reduces a screen region or a JPEG file to the mean colour of each cell in a LikenessGrid by
 * LikenessGrid grid, and compares two such summaries. LikenessOf and LikenessOfJpeg both hand a
 * pixel accessor to CellMeans. The JPEG path first scales the picture to the given size and
 * converts it to 24-bit BGR through WIC. Difference averages the absolute channel differences, so
 * a caller can pick the closest of several expected pictures.
 */
#include "PictureLikeness.h"

#include <wincodec.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "winkit/ComPtr.h"
#include "winkit/TextConversion.h"

namespace e2e {
namespace {

template <typename Interface>
using Com = winkit::ComPtr<Interface>;

// Each failing COM step becomes an exception naming it; the guard in LikenessOfJpeg still
// uninitialises COM as the exception leaves.
void Check(HRESULT result, const char* what) {
    if (FAILED(result)) throw std::runtime_error(std::string(what) + " failed");
}

// Sums each cell's channels of a width x height picture given by pixel(x, y).
template <typename PixelAt>
Likeness CellMeans(int width, int height, PixelAt pixel) {
    Likeness sums{};
    std::array<int, LikenessGrid * LikenessGrid> counts{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cell comes from integer division. With width 100, x = 16 gives 96 / 100 = 0 and
            // x = 17 gives 102 / 100 = 1, so cells along a side differ in size by at most one
            // pixel.
            const int cell = (y * LikenessGrid / height) * LikenessGrid + x * LikenessGrid / width;
            const rig::Rgb rgb = pixel(x, y);
            sums[cell * 3] += rgb.red;
            sums[cell * 3 + 1] += rgb.green;
            sums[cell * 3 + 2] += rgb.blue;
            ++counts[cell];
        }
    }
    // Each channel sum is divided by its cell's pixel count. max(1, …) avoids a division by zero
    // when a region narrower than the grid leaves a cell empty, and such a cell stays 0.
    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] /= std::max(1, counts[i / 3]);
    return sums;
}

}  // namespace

Likeness LikenessOf(const rig::Image& screen, RECT bounds) {
    return CellMeans(bounds.right - bounds.left, bounds.bottom - bounds.top,
                     [&](int x, int y) { return screen.Pixel(bounds.left + x, bounds.top + y); });
}

Likeness LikenessOfJpeg(const std::wstring& path, SIZE size) {
    // A successful initialisation is paired with the guard's CoUninitialize on every later exit,
    // thrown or not.
    Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx");
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    Com<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out())),
          "creating the imaging factory");
    Com<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                             decoder.out()),
          ("opening " + winkit::Utf8(path)).c_str());
    Com<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.out()), "decoding the frame");
    Com<IWICBitmapScaler> scaler;
    Check(factory->CreateBitmapScaler(scaler.out()), "creating a scaler");
    Check(scaler->Initialize(frame.get(), static_cast<UINT>(size.cx), static_cast<UINT>(size.cy),
                             WICBitmapInterpolationModeFant),
          "scaling");
    Com<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.out()), "creating a converter");
    Check(converter->Initialize(scaler.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                WICBitmapPaletteTypeCustom),
          "converting");
    // Rows are packed at three bytes per pixel with no padding, which matches the buffer size
    // given to CopyPixels.
    const UINT stride = static_cast<UINT>(size.cx) * 3;
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.cy));
    Check(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data()), "copying pixels");
    return CellMeans(size.cx, size.cy, [&](int x, int y) {
        const BYTE* bgr = &pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
        // Reorders the converter's blue, green, red bytes into rig::Rgb order.
        return rig::Rgb{bgr[2], bgr[1], bgr[0]};
    });
}

double Difference(const Likeness& a, const Likeness& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
    // This is a mean over all 108 values, so the result stays between 0 and 255 whatever the
    // pictures.
    return total / static_cast<double>(a.size());
}

}  // namespace e2e
