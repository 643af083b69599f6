#pragma once

// Writes the projector image for movie, starts it and waits, without a time
// limit, until the player has ended. A failed start returns silently;
// failures while writing propagate.
void LaunchGame(const char* movie);
