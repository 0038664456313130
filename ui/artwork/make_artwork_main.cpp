// Writes the window's pictures as PNG files into a folder, so that the files
// kept beside the sources can be made again from the code that draws them.

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "ui/artwork/artwork.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kelvane-make-artwork FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "kelvane-make-artwork: no folder %s\n", argv[1]);
        return 1;
    }

    struct Output {
        const char* name;
        QImage image;
    };
    const Output outputs[] = {
        {"decorative-picture.png", kelvane::DecorativePicture()},
        {"start-glyph.png", kelvane::StartGlyph()},
        {"end-glyph.png", kelvane::EndGlyph()},
        {"kelvane-icon.png", kelvane::ApplicationIcon()},
    };
    for (const Output& output : outputs) {
        const QString path = folder.filePath(QString::fromLatin1(output.name));
        if (!output.image.save(path, "PNG")) {
            std::fprintf(stderr, "kelvane-make-artwork: cannot write %s\n",
                         path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
