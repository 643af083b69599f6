#include "launcher/LaunchGame.h"

#include "launcher/ProcessStart.h"
#include "launcher/ProjectorImage.h"
#include "winkit/SysUtils.h"

void LaunchGame(const char* movie) {
    WriteProjectorImage(movie);
    // The full path of the file just written: a bare name would go through
    // the executable search, which prefers a Proba.exe lying in the
    // launcher's own folder over the one in the current folder.
    RunAndWait(winkit::ExpandFileName(ProjectorImageName));
}
