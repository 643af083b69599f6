#pragma once
// The platform's services for the movie: bitmaps in JPEG (and the PNG and GIF
// some bitmap tags hold) decoded by the system's imaging component, as the
// launcher's pictures are; edit texts without an embedded font drawn with a
// system font through GDI; MP3 through the system's ACM codec. All work
// without a window or a display.
//
// COM must be initialised on the calling thread (ComApartment) for as long as
// the object lives; it is used from that thread only.

#include "player/display/Platform.h"

#include <list>
#include <string>
#include <utility>

struct IWICImagingFactory;

namespace player::app {

// CoInitializeEx for one scope.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

class SystemPlatform : public display::Platform {
public:
    SystemPlatform();
    ~SystemPlatform() override;

    std::optional<display::Image> decodeImage(std::span<const std::uint8_t> encoded) override;
    std::optional<display::Image> drawText(const display::TextRequest& request) override;
    std::vector<display::TextStop> textStops(const display::TextRequest& request) override;
    std::unique_ptr<audio::Mp3Codec> openMp3(const audio::Mp3Frame& first) override;

private:
    IWICImagingFactory* factory();
    std::optional<display::Image> typeset(const display::TextRequest& request);

    IWICImagingFactory* factory_ = nullptr;  // made on first use, released once
    bool factoryFailed_ = false;
    // The texts drawn lately, most recent first: a field is drawn again every
    // frame, mostly unchanged, and GDI takes far longer than a copy.
    std::list<std::pair<std::string, std::optional<display::Image>>> drawn_;
};

// The face a font name stands for: the format's device fonts ("_sans",
// "_serif", "_typewriter") as the fonts Windows players show them in; an
// empty name as the default serif face.
std::wstring systemFontFace(const std::wstring& name);

}  // namespace player::app
