#include "player/app/SystemPlatform.h"

#include "player/app/AcmMp3.h"

#include "winkit/ComPtr.h"
#include "winkit/Handles.h"
#include "winkit/TextConversion.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace player::app {
namespace {

// The largest picture either service makes: a damaged movie can ask for any size.
constexpr std::uint64_t kMostPixels = 64u << 20;

// A top-down 32-bit DIB section (bytes B, G, R, x) and a memory DC that draws on it.
class DibCanvas {
public:
    DibCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<const std::uint8_t*>(bits);
        if (dc_ && bitmap_) old_ = SelectObject(dc_.get(), bitmap_.get());
    }
    ~DibCanvas() {
        if (old_) SelectObject(dc_.get(), old_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    explicit operator bool() const { return old_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_.get(); }
    const std::uint8_t* bits() const { return bits_; }

private:
    winkit::MemoryDc dc_;
    winkit::Bitmap bitmap_;
    const std::uint8_t* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

std::uint32_t packRgba(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

// The bytes of an edit text as GDI takes them: one "\r\n" for each of the
// format's line breaks ("\r", "\n" or both together). A field that is not
// multiline still breaks its lines there (multiline only lets typing make
// them), as the reference player lays out and scrolls such a field.
std::wstring linesForGdi(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

SystemPlatform::SystemPlatform() = default;
SystemPlatform::~SystemPlatform() {
    if (factory_) factory_->Release();
}

IWICImagingFactory* SystemPlatform::factory() {
    if (!factory_ && !factoryFailed_) {
        factoryFailed_ = FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IWICImagingFactory, reinterpret_cast<void**>(&factory_)));
        if (factoryFailed_) factory_ = nullptr;
    }
    return factory_;
}

std::optional<display::Image> SystemPlatform::decodeImage(std::span<const std::uint8_t> encoded) {
    IWICImagingFactory* wic = factory();
    if (!wic || encoded.empty() || encoded.size() > UINT_MAX) return std::nullopt;
    winkit::ComPtr<IWICStream> stream;
    if (FAILED(wic->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()), static_cast<DWORD>(encoded.size()))))
        return std::nullopt;
    winkit::ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(wic->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())))
        return std::nullopt;
    winkit::ComPtr<IWICBitmapFrameDecode> frame;
    winkit::ComPtr<IWICFormatConverter> converter;
    if (FAILED(decoder->GetFrame(0, frame.out())) || FAILED(wic->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    UINT width = 0, height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 ||
        std::uint64_t{width} * height > kMostPixels)
        return std::nullopt;
    display::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(std::size_t{width} * height);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(image.pixels.data()))))
        return std::nullopt;
    // B, G, R, A in memory to R, G, B, A: swap the first and third bytes.
    for (std::uint32_t& p : image.pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    return image;
}

std::wstring systemFontFace(const std::wstring& name) {
    if (name.empty() || name == L"_serif") return L"Times New Roman";
    if (name == L"_sans") return L"Arial";
    if (name == L"_typewriter") return L"Courier New";
    return name;
}

namespace {

constexpr std::size_t kTextsKept = 16;
constexpr int kGutter = 2;  // pixels the field keeps clear inside its box

winkit::Font requestFont(const display::TextRequest& request) {
    const winkit::Encoding encoding = request.utf8 ? winkit::Encoding::Utf8 : winkit::Encoding::Ansi;
    const std::wstring face = systemFontFace(winkit::Widen(request.font, encoding));
    LOGFONTW logFont{};
    logFont.lfHeight = -std::max(1L, std::lround(request.size));
    logFont.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = request.italic;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = ANTIALIASED_QUALITY;  // grey coverage, which becomes the text's alpha
    face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return winkit::Font(CreateFontIndirectW(&logFont));
}

// Everything a request's picture depends on, as one string.
std::string textKey(const display::TextRequest& r) {
    std::string key = r.text;
    key += '\0';
    key += r.font;
    key += '\0';
    const auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(r.utf8), add(r.bold), add(r.italic), add(r.size), add(r.color.red), add(r.color.green), add(r.color.blue);
    add(r.color.alpha), add(r.align), add(r.wordWrap), add(r.multiline), add(r.width), add(r.height);
    add(r.leftMargin), add(r.rightMargin), add(r.indent), add(r.leading), add(r.scrollX), add(r.scrollY);
    return key;
}

}  // namespace

std::optional<display::Image> SystemPlatform::drawText(const display::TextRequest& request) {
    std::string key = textKey(request);
    for (auto it = drawn_.begin(); it != drawn_.end(); ++it) {
        if (it->first != key) continue;
        drawn_.splice(drawn_.begin(), drawn_, it);
        return drawn_.front().second;
    }
    drawn_.emplace_front(std::move(key), typeset(request));
    if (drawn_.size() > kTextsKept) drawn_.pop_back();
    return drawn_.front().second;
}

std::optional<display::Image> SystemPlatform::typeset(const display::TextRequest& request) {
    const int width = request.width, height = request.height;
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > kMostPixels) return std::nullopt;
    DibCanvas canvas(width, height);
    if (!canvas) return std::nullopt;

    const winkit::Encoding encoding = request.utf8 ? winkit::Encoding::Utf8 : winkit::Encoding::Ansi;
    const winkit::Font font = requestFont(request);
    if (!font) return std::nullopt;

    // White on black: the brightness of each pixel is how much text covers it.
    const RECT all{0, 0, width, height};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const winkit::SelectObjectGuard selected(canvas.dc(), font.get());
    SetTextColor(canvas.dc(), RGB(255, 255, 255));
    SetBkMode(canvas.dc(), TRANSPARENT);
    // The field's two-pixel gutter, then its margins; the indent moves the first line only,
    // which GDI cannot do, so it moves them all.
    // Scrolled, the text moves and the picture shows the part that lands on it.
    const int scrollX = static_cast<int>(std::lround(request.scrollX));
    const int scrollY = static_cast<int>(std::lround(request.scrollY));
    RECT box{kGutter + static_cast<int>(std::lround(request.leftMargin + request.indent)) - scrollX, kGutter - scrollY,
             width - kGutter - static_cast<int>(std::lround(request.rightMargin)) - scrollX, height - kGutter - scrollY};
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP;
    switch (request.align) {
    case format::TextAlign::Right: format |= DT_RIGHT; break;
    case format::TextAlign::Center: format |= DT_CENTER; break;
    default: format |= DT_LEFT; break;
    }
    if (request.wordWrap) format |= DT_WORDBREAK;
    const std::wstring text = linesForGdi(winkit::Widen(request.text, encoding));
    DrawTextW(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &box, format);
    GdiFlush();

    display::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height);
    const auto& c = request.color;
    const std::uint8_t* bits = canvas.bits();
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const unsigned coverage = std::max({bits[4 * i], bits[4 * i + 1], bits[4 * i + 2]});
        if (coverage == 0) continue;
        const unsigned alpha = (coverage * c.alpha + 127) / 255;
        image.pixels[i] =
            packRgba((c.red * alpha + 127) / 255, (c.green * alpha + 127) / 255, (c.blue * alpha + 127) / 255, alpha);
    }
    return image;
}

// The lines DrawText makes of the text (broken at line ends and, with word
// wrap, after the last space that fits), each aligned as it draws them.
std::unique_ptr<audio::Mp3Codec> SystemPlatform::openMp3(const audio::Mp3Frame& first) { return openAcmMp3(first); }

std::vector<display::TextStop> SystemPlatform::textStops(const display::TextRequest& request) {
    const winkit::Encoding encoding = request.utf8 ? winkit::Encoding::Utf8 : winkit::Encoding::Ansi;
    const std::wstring text = winkit::Widen(request.text, encoding);
    const winkit::MemoryDc dc(CreateCompatibleDC(nullptr));
    const winkit::Font font = requestFont(request);
    if (!dc || !font) return {};
    const winkit::SelectObjectGuard selected(dc.get(), font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const double lineHeight = metrics.tmHeight;
    const double left = kGutter + std::lround(request.leftMargin + request.indent);
    const double right = request.width - kGutter - std::lround(request.rightMargin);
    const auto widthOf = [&](std::size_t from, std::size_t to) {
        SIZE size{};
        if (to > from) GetTextExtentPoint32W(dc.get(), text.data() + from, int(to - from), &size);
        return double(size.cx);
    };

    // One stop per UTF-16 unit first; a surrogate pair's second unit is dropped after.
    std::vector<display::TextStop> stops(text.size() + 1);
    double top = kGutter;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !(text[end] == L'\r' || text[end] == L'\n')) ++end;
        // Word wrap: the longest run up to a space that fits, or one character at least.
        std::size_t cut = end;
        if (request.wordWrap && widthOf(start, end) > right - left) {
            std::size_t space = std::wstring::npos;
            for (std::size_t i = start; i < end; ++i)
                if (text[i] == L' ' && widthOf(start, i) <= right - left) space = i;
            if (space != std::wstring::npos) {
                cut = space + 1;
            } else {
                cut = start + 1;
                while (cut < end && widthOf(start, cut + 1) <= right - left) ++cut;
            }
        }
        const double width = widthOf(start, cut);
        double x = left;
        if (request.align == format::TextAlign::Right) x = right - width;
        if (request.align == format::TextAlign::Center) x = left + (right - left - width) / 2;
        for (std::size_t i = start; i <= cut && i <= text.size(); ++i) stops[i] = {x + widthOf(start, i), top, lineHeight};
        if (cut < end) {
            start = cut;
        } else {
            if (end >= text.size()) break;
            start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
            if (end + 1 < stops.size() && start > end + 1) stops[end + 1] = stops[end];
        }
        top += lineHeight;
        if (start == text.size()) {
            stops[start] = {left, top, lineHeight};
            break;
        }
    }
    std::vector<display::TextStop> points;
    points.reserve(stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        points.push_back(stops[i]);
        if (i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00) ++i;
    }
    return points;
}

}  // namespace player::app
