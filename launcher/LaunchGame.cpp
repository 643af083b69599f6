#include "launcher/LaunchGame.h"

#include "launcher/ProcessStart.h"
#include "launcher/ProjectorImage.h"
#include "winkit/PendingInput.h"
#include "winkit/SysUtils.h"
#include "winkit/TextConversion.h"

void LaunchGame(const char* movie) {
    WriteProjectorImage(movie);
    // The full path of the file just written: a bare name would go through
    // the executable search, which prefers a Proba.exe lying in the
    // launcher's own folder over the one in the current folder. Wide, so a
    // folder named outside the 8-bit code page keeps its name.
    if (!RunAndWait(winkit::ExpandFileName(winkit::Widen(ProjectorImageName, winkit::Encoding::Ansi)))) return;
    // Clicks and keys given while the game ran were meant for no one; one
    // given the moment it ended (the next tile) is meant for the launcher.
    winkit::DiscardInputUntil(::GetTickCount());
}
