/*
 * Tests WriteProjectorImage, which writes the file ProjectorImageName in the current folder as the
 * "player" resource, then a named movie resource, then an 8-byte trailer. Each test runs inside a
 * ScratchFolder, reads the result back with ReadAll, and compares slices against raw RCDATA
 * resources loaded through Resource. Failure tests check the thrown exception's message and what
 * the file holds afterwards. Tests that assert fixed byte counts are guarded by the skip macro,
 * because those counts depend on the exact resources built in.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "assets/EmbeddedFiles.h"
#include "launcher/ProjectorImage.h"
#include "support/ScratchFolder.h"
#include "winkit/Exceptions.h"
#include "winkit/Handles.h"
#include "winkit/Streams.h"
#include "winkit/SysUtils.h"
#include "winkit/Module.h"

using testsupport::ReadAll;
using testsupport::ScratchFolder;
using winkit::HInstance;
using winkit::TResourceStream;

namespace {

// The sizes below are the stand-ins'; a build with the builder's own player
// or movies skips the tests that rely on them.
constexpr std::size_t PlayerSize = JATEKOK_PLAYER_IMAGE_SIZE;

// Checks "player" plus each named resource and skips the test at the first one the check rejects.
// "player" is always included because every image starts with it.
#define SKIP_UNLESS_STAND_INS(...)                       \
    for (const char* resource : {"player", __VA_ARGS__}) \
        if (!IsStandIn(resource)) GTEST_SKIP() << resource << " is the builder's own"

// Copies the whole RCDATA resource of that name from the test module into a vector, so it can be
// compared byte for byte with a slice of the written file.
std::vector<unsigned char> Resource(const char* name) {
    TResourceStream stream(HInstance(), name, RT_RCDATA);
    auto bytes = static_cast<const unsigned char*>(stream.Memory());
    return {bytes, bytes + stream.Size()};
}

// Returns the last count bytes. count must not exceed bytes.size(), or the start iterator falls
// before begin.
std::vector<unsigned char> Tail(const std::vector<unsigned char>& bytes, std::size_t count) {
    return {bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end()};
}

// Returns bytes [from, from + count), and the caller keeps from + count within size. For example,
// Slice(image, PlayerSize, 12'012) is the movie part of a Mumu image.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// The message a failed creation must carry for the file in the current folder.
std::string CannotCreateMessage(DWORD error) {
    // ExpandFileName turns the bare name into the full path in the current folder, so the expected
    // text matches a message built from the full path.
    return "Cannot create file \"" + winkit::ExpandFileName(ProjectorImageName) + "\". " +
           winkit::SysErrorMessage(error);
}

// Shared body for creation failures. It snapshots the file, expects EFCreateError with the given
// system error, and then requires the old bytes to be unchanged, so the failed create must not
// have truncated the file.
void ExpectCreateErrorKeepsOldFile(DWORD expectedError) {
    const auto before = ReadAll(ProjectorImageName);
    try {
        WriteProjectorImage("Mumu");
        FAIL() << "no exception";
    } catch (const winkit::EFCreateError& e) {
        EXPECT_EQ(e.Message(), CannotCreateMessage(expectedError));
    }
    EXPECT_EQ(ReadAll(ProjectorImageName), before);
}

TEST(ProjectorImage, IsPlayerThenMovieThenSignatureAndSize) {
    SKIP_UNLESS_STAND_INS("Mumu");
    ScratchFolder folder;
    WriteProjectorImage("Mumu");
    const auto image = ReadAll(ProjectorImageName);
    // 12'012 is the Mumu movie's length and 8 is the trailer, so an image with no padding is
    // exactly player + 12'012 + 8 bytes.
    ASSERT_EQ(image.size(), PlayerSize + 12'012 + 8);
    EXPECT_EQ(Slice(image, 0, PlayerSize), Resource("player"));
    EXPECT_EQ(Slice(image, PlayerSize, 12'012), Resource("Mumu"));
    EXPECT_EQ(Tail(image, 8), (std::vector<unsigned char>{0x56, 0x34, 0x12, 0xFA, 0xEC, 0x2E, 0x00, 0x00}));
}

TEST(ProjectorImage, TrailerCarriesTheStoredSizeNotTheMoviesOwnLength) {
    SKIP_UNLESS_STAND_INS("Bile2");
    ScratchFolder folder;
    // The written length follows the resource's stored 261'268 bytes, not the larger 472,265 that
    // the movie announces.
    WriteProjectorImage("Bile2");  // its header announces 472,265 bytes
    const auto image = ReadAll(ProjectorImageName);
    EXPECT_EQ(image.size(), PlayerSize + 261'268 + 8);
    // Only the trailer's last four bytes are checked here. They must follow the stored length
    // rather than the header's figure.
    EXPECT_EQ(Tail(image, 4), (std::vector<unsigned char>{0x94, 0xFC, 0x03, 0x00}));
}

TEST(ProjectorImage, EachLaunchReplacesTheWholeFile) {
    SKIP_UNLESS_STAND_INS("GBall", "Mumu");
    ScratchFolder folder;
    WriteProjectorImage("GBall");
    // GBall is far longer than Mumu, so if the second write did not truncate, leftover bytes would
    // push the size past the Mumu total.
    WriteProjectorImage("Mumu");
    const auto image = ReadAll(ProjectorImageName);
    EXPECT_EQ(image.size(), PlayerSize + 12'012 + 8);
    EXPECT_EQ(Slice(image, PlayerSize, 12'012), Resource("Mumu"));
}

TEST(ProjectorImage, MissingMovieLeavesThePlayerAlone) {
    ScratchFolder folder;
    WriteProjectorImage("GBall");
    try {
        WriteProjectorImage("Numbles");
        FAIL() << "no exception";
    } catch (const winkit::EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource Numbles not found");
    }
    // The failed call still recreated the file and wrote the player before the movie lookup threw.
    // The earlier GBall image is therefore replaced by the player bytes alone.
    EXPECT_EQ(ReadAll(ProjectorImageName), Resource("player"));
}

TEST(ProjectorImage, FileHeldElsewhereIsNotTouched) {
    ScratchFolder folder;
    WriteProjectorImage("Mumu");
    const auto before = ReadAll(ProjectorImageName);
    // Share mode 0 denies every other open, so the writer's create fails with
    // ERROR_SHARING_VIOLATION while this handle is alive.
    winkit::FileHandle held(
        ::CreateFileA(ProjectorImageName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    try {
        WriteProjectorImage("GBall");
        FAIL() << "no exception";
    } catch (const winkit::EFCreateError& e) {
        EXPECT_EQ(e.Message(), CannotCreateMessage(ERROR_SHARING_VIOLATION));
    }
    // Released before ReadAll, whose own open would otherwise also be refused by share mode 0.
    held.reset();
    EXPECT_EQ(ReadAll(ProjectorImageName), before);
}

// As root, Wine overwrites read-only files: the rig runs this as an
// unprivileged user and says so in JATEKOK_RIG_UNPRIVILEGED.
TEST(ProjectorImageUnprivileged, ReadOnlyFileIsNotReplaced) {
    if (!testsupport::EnvironmentFlag("JATEKOK_RIG_UNPRIVILEGED")) GTEST_SKIP() << "needs an unprivileged user";
    ScratchFolder folder;
    WriteProjectorImage("Mumu");
    // With the read-only attribute set, creating the file for writing fails with
    // ERROR_ACCESS_DENIED, and the helper checks that the Mumu image survives.
    ASSERT_TRUE(::SetFileAttributesA(ProjectorImageName, FILE_ATTRIBUTE_READONLY));
    ExpectCreateErrorKeepsOldFile(ERROR_ACCESS_DENIED);
}

// The rig runs this with the current folder on a 2 MiB file system: the
// player fits, the movie does not.
TEST(ProjectorImageDiskFull, ShortWriteRaisesAndKeepsWhatWasWritten) {
    SKIP_UNLESS_STAND_INS("GBall");
    // Anything over 4 MiB means the small file system is not in place, so the write would succeed
    // and the test would prove nothing.
    if (testsupport::CurrentFileSystemSize() > 4 * 1024 * 1024) GTEST_SKIP() << "needs a small file system";
    try {
        WriteProjectorImage("GBall");
        FAIL() << "no exception";
    } catch (const winkit::EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    const auto image = ReadAll(ProjectorImageName);
    // The player fits in full but the movie does not, so the size lies strictly between the player
    // alone and the player plus GBall's 1'041'345 bytes.
    EXPECT_GT(image.size(), PlayerSize);
    EXPECT_LT(image.size(), PlayerSize + 1'041'345);
    EXPECT_EQ(Slice(image, 0, PlayerSize), Resource("player"));
    ::DeleteFileA(ProjectorImageName);
}

}  // namespace
