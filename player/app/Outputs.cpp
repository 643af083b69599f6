#include "player/app/Outputs.h"

#include "player/PlayerError.h"
#include "player/audio/Wav.h"
#include "player/app/StageFit.h"
#include "player/render/Png.h"
#include "winkit/TextConversion.h"

#include <algorithm>

#include <windows.h>

namespace player::app {
namespace {

[[noreturn]] void cannotWrite(const std::wstring& path) {
    throw PlayerError(Failure::CannotWriteOutput, "Cannot write " + winkit::Utf8(path) + " (error " +
                                                      std::to_string(GetLastError()) + ").");
}

winkit::FileHandle create(const std::wstring& path) {
    winkit::FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) cannotWrite(path);
    return file;
}

// A short write is a failure too: a full disk can report success for part of it.
void writeAll(HANDLE file, const void* data, std::size_t size, const std::wstring& path) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, ask, &written, nullptr) || written != ask) cannotWrite(path);
        bytes += written;
        size -= written;
    }
}

}  // namespace

TraceFile::TraceFile(const std::wstring& path) : file_(create(path)), path_(path) {}

// A carriage return inside the text (the paragraph end of text fields) is a
// line end of the output like any other, written as the one the file uses.
void TraceFile::line(std::string_view text) {
    std::string bytes(text);
    std::replace(bytes.begin(), bytes.end(), '\r', '\n');
    bytes += '\n';
    writeAll(file_.get(), bytes.data(), bytes.size(), path_);
}

void writeSnapshot(display::MoviePlayer& player, const std::wstring& path) {
    const format::Rect& stage = player.stage();
    const StageFit fit = stageAtOwnSize(stage);
    render::Canvas canvas(fit.width, fit.height);
    player.render(canvas, stageToCanvas(stage, fit));
    const std::vector<std::uint8_t> png = render::encodePng(canvas);
    const winkit::FileHandle file = create(path);
    writeAll(file.get(), png.data(), png.size(), path);
}

}  // namespace player::app

namespace player::app {

void writeAudio(std::span<const std::int16_t> stereo, const std::wstring& path) {
    const std::vector<std::uint8_t> wav = audio::wavFile(stereo);
    const winkit::FileHandle file = create(path);
    writeAll(file.get(), wav.data(), wav.size(), path);
}

}  // namespace player::app
