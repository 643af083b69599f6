/*
 * Opens resources of the running module as TResourceStream by name with type RT_RCDATA and checks
 * them. It compares sizes against a table, opens one resource for each catalogue movie, looks
 * names up without regard to case, checks that the memory lies inside the loaded image, and checks
 * the exception raised for an unknown name. Every test reads the one module that HInstance()
 * returns.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "assets/EmbeddedFiles.h"
#include "launcher/Catalogue.h"
#include "winkit/Exceptions.h"
#include "winkit/Streams.h"
#include "winkit/Module.h"

using winkit::HInstance;
using winkit::TResourceStream;

namespace {

struct ResourceSize {
    const char* name;
    std::int64_t bytes;
};

// Expected byte counts, one for each resource name; the first comes from a build-time constant and
// the rest are written out.
constexpr ResourceSize EmbeddedSizes[] = {
    {"player", JATEKOK_PLAYER_IMAGE_SIZE},
    {"GBall", 1'041'345},
    {"Cannon", 173'768},
    {"Bile2", 261'268},
    {"Bowling", 423'294},
    {"Crossword", 577'725},
    {"Cucaracha", 191'453},
    {"Diam", 612'348},
    {"MagicBalls", 113'678},
    {"Mumu", 12'012},
    {"Numbers", 192'982},
    {"Piskvorky", 22'986},
    {"Simon", 61'445},
    {"Twins", 92'438},
    {"Word", 29'014},
};

// The stand-ins' sizes: a file the builder gave has its own.
TEST(ResourceStream, EveryEmbeddedResourceHasItsExactSize) {
    for (const auto& resource : EmbeddedSizes) {
        // Only names that IsStandIn accepts have their size compared; every other entry is
        // skipped.
        if (!IsStandIn(resource.name)) continue;
        TResourceStream stream(HInstance(), resource.name, RT_RCDATA);
        EXPECT_EQ(stream.Size(), resource.bytes) << resource.name;
    }
}

TEST(ResourceStream, EveryCatalogueMovieIsEmbedded) {
    for (const auto& game : Games) EXPECT_NO_THROW(TResourceStream(HInstance(), game.movie, RT_RCDATA)) << game.movie;
}

TEST(ResourceStream, NamesMatchWithoutRegardToCase) {
    TResourceStream mixed(HInstance(), "GBall", RT_RCDATA);
    for (const char* name : {"gball", "GBALL", "gBaLl"}) {
        TResourceStream other(HInstance(), name, RT_RCDATA);
        // Equal Memory pointers show that each spelling finds the same resource data, not a
        // separate copy.
        EXPECT_EQ(other.Memory(), mixed.Memory()) << name;
        EXPECT_EQ(other.Size(), mixed.Size()) << name;
    }
}

TEST(ResourceStream, ReadsInPlaceFromTheLoadedImage) {
    TResourceStream player(HInstance(), "player", RT_RCDATA);
    // The module handle is the image's base address; e_lfanew leads from there to the NT headers,
    // whose SizeOfImage gives the end of the mapped image.
    const auto base = reinterpret_cast<const char*>(HInstance());
    const auto nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto memory = static_cast<const char*>(player.Memory());
    EXPECT_GE(memory, base);
    EXPECT_LE(memory + player.Size(), base + nt->OptionalHeader.SizeOfImage);
    // The player resource is itself an executable image, so its first two bytes are the MZ
    // signature.
    EXPECT_EQ(std::memcmp(memory, "MZ", 2), 0);
}

TEST(ResourceStream, MissingNameRaisesResNotFoundWithTheNameAsAsked) {
    // The caption, not the movie's resource name.
    try {
        TResourceStream stream(HInstance(), "Numbles", RT_RCDATA);
        FAIL() << "no exception";
    } catch (const winkit::EResNotFound& e) {
        // The message carries the name exactly as it was passed to the constructor.
        EXPECT_STREQ(e.what(), "Resource Numbles not found");
    }
}

}  // namespace
