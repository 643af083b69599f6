#pragma once
// A projector image: the standalone player, one movie and an 8-byte trailer
// (signature, movie size) by which the player finds the movie in its own file.
#include <cstdint>

inline constexpr char ProjectorImageName[] = "Proba.exe";
inline constexpr std::uint32_t ProjectorSignature = 0xFA123456;

// Writes ProjectorImageName in the current folder from the embedded player
// and the named movie resource. Raises EFCreateError, EResNotFound or
// EWriteError, keeping whatever was written before the failure.
void WriteProjectorImage(const char* movie);
