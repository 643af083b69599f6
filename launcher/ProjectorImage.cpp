#include "launcher/ProjectorImage.h"

#include "launcher/Catalogue.h"
#include "winkit/Streams.h"

using winkit::HInstance;
using winkit::TFileStream;
using winkit::TResourceStream;

namespace {

void WriteLittleEndian32(winkit::TStream& stream, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    stream.WriteBuffer(bytes, sizeof bytes);
}

}  // namespace

void WriteProjectorImage(const char* movie) {
    // Created (and so truncated) before any resource is opened, and held
    // without sharing until every part is in.
    TFileStream image(ProjectorImageName);
    {
        TResourceStream player(HInstance(), PlayerResource, RT_RCDATA);
        image.CopyFrom(player);
    }
    TResourceStream game(HInstance(), movie, RT_RCDATA);
    image.CopyFrom(game);
    WriteLittleEndian32(image, ProjectorSignature);
    // The resource's own size, never the length in the movie's header.
    WriteLittleEndian32(image, static_cast<std::uint32_t>(game.Size()));
}
