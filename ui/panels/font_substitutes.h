#pragma once
// Free fonts that stand in for the fonts the window is designed with, where
// the system lacks those.

namespace kelvane {

// Registers the substitutes with the toolkit; a family that is installed is
// still used itself. Call once, after the application object exists and before
// any text is drawn.
void InstallFontSubstitutes();

}  // namespace kelvane
