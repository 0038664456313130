#!/usr/bin/env bash
# Draws the window's pictures again and writes them over the PNG files kept in
# ui/artwork/, which the tests compare with the code. Run it after changing how
# a picture is drawn, look at the result, and commit the PNG files with the code.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target kelvane-make-artwork
./build/release/ui/artwork/kelvane-make-artwork ui/artwork
echo "make_artwork: wrote ui/artwork/{decorative-picture,start-glyph,end-glyph,kelvane-icon}.png"
