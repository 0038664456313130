#pragma once
// Saving what the program shows: pictures as PNG or SVG, chosen by the name's
// ending, and text files written whole or not at all.

#include <functional>
#include <string_view>

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

namespace kelvane {

// Writes `bytes` to `path` under a temporary name and puts it in place only
// when complete. Throws std::runtime_error with a line for the user.
void WriteWholeFile(const QString& path, std::string_view bytes);

// A picture as it is: PNG pixel for pixel, or SVG holding those pixels. Any
// other ending is refused. Throws std::runtime_error with a line for the user.
void SavePicture(const QImage& picture, const QString& path);

// A drawing of `size`: PNG rendered into pixels, SVG kept as vectors. Throws
// like SavePicture.
void SaveDrawing(QSize size, const std::function<void(QPainter&)>& draw, const QString& path);

}  // namespace kelvane
