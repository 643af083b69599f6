#pragma once
// A projector image: the standalone player, one movie and the trailer by
// which the player finds the movie in its own file (player/format/Projector.h).

inline constexpr char ProjectorImageName[] = "Proba.exe";

// Writes ProjectorImageName in the current folder from the embedded player
// and the named movie resource. Raises EFCreateError, EResNotFound or
// EWriteError, keeping whatever was written before the failure.
void WriteProjectorImage(const char* movie);
