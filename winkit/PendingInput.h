#pragma once
// Input given to a window that was not listening (while a game ran) must not
// act once it listens again; input given after that must.
#include <windows.h>

namespace winkit {

// True when a message stamped time (MSG::time) arrived no later than until
// (both GetTickCount readings; right across the counter's wrap as well).
bool ArrivedBy(DWORD time, DWORD until);

// Throws away the mouse and keyboard input waiting for this thread that
// arrived no later than until, and only that: a click made once the wait was
// over, even while this runs, stays for the message loop, and so do paints,
// timers and all other messages. Input waits in the order it arrived, so
// each kind is taken from the front until the first later one.
void DiscardInputUntil(DWORD until);

}  // namespace winkit
