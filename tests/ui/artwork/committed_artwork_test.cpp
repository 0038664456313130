// The PNG files kept beside the sources must be exactly what the code draws
// now; scripts/make_artwork.sh writes them again after a change.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <functional>
#include <string>

#include "ui/artwork/artwork.h"

namespace kelvane {
namespace {

// Loads each picture file from KELVANE_ARTWORK_DIR and compares it pixel by pixel with a fresh
// drawing. Each CommittedCase ties a file name to its drawing function and states whether the file
// must hold a palette image; the list at the end supplies the cases.
struct CommittedCase {
    std::string file;
    std::function<QImage()> draw;
    bool indexed;  // kept as a palette image, as the program's pictures are
};

void PrintTo(const CommittedCase& c, std::ostream* os) { *os << c.file; }

class CommittedArtworkTest : public ::testing::TestWithParam<CommittedCase> {};

TEST_P(CommittedArtworkTest, EqualsWhatTheCodeDraws) {
    const QString path =
        QStringLiteral(KELVANE_ARTWORK_DIR "/") + QString::fromStdString(GetParam().file);
    const QImage committed(path);
    ASSERT_FALSE(committed.isNull()) << "cannot read " << path.toStdString();
    if (GetParam().indexed) {
        // Looked at before the conversion below, which would hide the stored format.
        EXPECT_EQ(committed.format(), QImage::Format_Indexed8);
    }

    // In one common format, differences in palette order or pixel layout do not count; colour and
    // alpha still do.
    const QImage drawn = GetParam().draw().convertToFormat(QImage::Format_ARGB32);
    const QImage kept = committed.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(kept.size(), drawn.size());
    // Counted, so that a stale file gives one failure and not one for each pixel.
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += kept.pixel(x, y) != drawn.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << GetParam().file
                            << " is out of date: run scripts/make_artwork.sh and commit it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommittedArtworkTest,
    ::testing::Values(CommittedCase{"decorative-picture.png", DecorativePicture, true},
                      CommittedCase{"start-glyph.png", StartGlyph, false},
                      CommittedCase{"end-glyph.png", EndGlyph, false},
                      CommittedCase{"kelvane-icon.png", ApplicationIcon, true}),
    [](const auto& info) {
        // GoogleTest does not accept dashes or dots in these names, so "start-glyph.png" becomes
        // "startglyph".
        std::string name;
        for (char c : info.param.file) {
            if (c == '.')
                break;
            if (c != '-')
                name += c;
        }
        return name;
    });

}  // namespace
}  // namespace kelvane
