#pragma once
// Starting without a display is a user's mistake, not a crash: say so in one
// line and exit with a non-zero status instead of letting the toolkit abort.

namespace kelvane {

// Call before the application object is made. Exits with status 1 and one line
// on stderr when no display is named, and arranges that a display which is named
// but cannot be reached ends the same way.
void ExitUnlessDisplayOpens();

// Call once the application object exists: the toolkit's messages go their
// usual way again.
void DisplayOpened();

}  // namespace kelvane
