#include "launcher/ProjectorImage.h"

#include "launcher/Catalogue.h"
#include "player/format/Projector.h"
#include "winkit/Streams.h"
#include "winkit/Module.h"
#include "winkit/TextConversion.h"

using winkit::HInstance;
using winkit::TFileStream;
using winkit::TResourceStream;

void WriteProjectorImage(const char* movie) {
    // Created (and so truncated) before any resource is opened, and held
    // without sharing until every part is in.
    TFileStream image(winkit::Widen(ProjectorImageName, winkit::Encoding::Ansi));
    {
        TResourceStream player(HInstance(), PlayerResource, RT_RCDATA);
        image.CopyFrom(player);
    }
    TResourceStream game(HInstance(), movie, RT_RCDATA);
    image.CopyFrom(game);
    // The resource's own size, never the length in the movie's header.
    const player::Trailer trailer = player::projectorTrailer(static_cast<std::uint32_t>(game.Size()));
    image.WriteBuffer(trailer.data(), trailer.size());
}
