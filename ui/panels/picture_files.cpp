/*
 * Encodes a picture or a drawing callback completely in memory, then hands the bytes to one
 * writer, so encoding never works on the target file itself. SavePicture encodes PNG directly and
 * passes SVG on to SaveDrawing as a callback that paints the image. The name's ending is checked
 * before anything is drawn or opened, so a refused name leaves the disk untouched.
 */
#include "ui/panels/picture_files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QSvgGenerator>

#include <stdexcept>
#include <string>

namespace kelvane {

namespace {

enum class PictureFormat { Png, Svg };

PictureFormat FormatByName(const QString& path) {
    // Only the part after the last dot counts, in either case: "a.svg.PNG" is a PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    throw std::runtime_error("Cannot save " + path.toStdString() +
                             ": the name must end in .png or .svg");
}

[[noreturn]] void CannotWrite(const QString& path, const QString& why) {
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + why.toStdString());
}

QByteArray SvgOf(QSize size, const std::function<void(QPainter&)>& draw) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // The same 96 per inch as PanelCanvas, so a 9-point font is 12 units high here too.
    svg.setResolution(96);
    QPainter painter(&svg);
    draw(painter);
    // The generator writes the document out when painting ends, so the buffer must not be read
    // earlier.
    painter.end();
    return buffer.data();
}

QByteArray PngOf(const QImage& picture) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

}  // namespace

void WriteWholeFile(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        CannotWrite(path, file.errorString());
    // A short write skips commit(), and the QSaveFile then drops its temporary file, leaving an
    // existing target as it was.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        CannotWrite(path, file.errorString());
}

void SavePicture(const QImage& picture, const QString& path) {
    if (FormatByName(path) == PictureFormat::Png) {
        const QByteArray png = PngOf(picture);
        WriteWholeFile(path,
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        return;
    }
    SaveDrawing(
        picture.size(), [&](QPainter& p) { p.drawImage(0, 0, picture); }, path);
}

void SaveDrawing(QSize size, const std::function<void(QPainter&)>& draw, const QString& path) {
    QByteArray bytes;
    if (FormatByName(path) == PictureFormat::Svg) {
        bytes = SvgOf(size, draw);
    } else {
        QImage picture(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so whatever `draw` leaves uncovered needs this
        // white.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        bytes = PngOf(picture);
    }
    WriteWholeFile(path,
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kelvane
