/*
 * Picks a small palette for a picture and redraws the picture with it. The palette starts as a
 * median cut, where boxes of pixels are split until there are enough, and is then refined by
 * repeatedly averaging the pixels nearest to each colour. Mapping uses the same weighted distance,
 * so a pixel gets the entry that the refinement would have assigned it to, and it can also honour
 * a transparent entry.
 */
#include "palette_reduction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kelvane {
namespace {

using Rgb = std::array<int, 3>;

Rgb Channels(QRgb c) { return {qRed(c), qGreen(c), qBlue(c)}; }

// The eye tells green differences best and blue ones worst; weighting the
// channels keeps the palette's steps even to the eye.
constexpr std::array<int, 3> kWeight = {3, 4, 2};

// Stays squared because distances are only compared. A difference of 10 counts 400 in green but
// 200 in blue; the largest possible sum, 585225, fits an int.
int Distance(const Rgb& a, const Rgb& b) {
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        const int d = a[c] - b[c];
        sum += kWeight[c] * d * d;
    }
    return sum;
}

// Keeps repeated colours, so common ones weigh more in the medians and means. The conversion lets
// each line be read as QRgb whatever the picture's format; no pixel is left out for its alpha.
std::vector<Rgb> OpaquePixels(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(Channels(line[x]));
    }
    return pixels;
}

// A half-open range of the shared pixel vector. The boxes divide that vector without gaps or
// overlaps, so sorting inside one leaves the others intact.
struct Box {
    std::size_t begin;
    std::size_t end;
};

// The channel along which a box is widest, and that width.
std::pair<int, int> WidestChannel(const std::vector<Rgb>& pixels, const Box& box) {
    Rgb low = {255, 255, 255};
    Rgb high = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], pixels[i][c]);
            high[c] = std::max(high[c], pixels[i][c]);
        }
    }
    // Widths are compared weighted but returned unweighted. Spans of 40, 35 and 60 weigh 120, 140
    // and 120, so green is returned with 35. A tie keeps the earlier channel.
    int best = 0;
    for (int c = 1; c < 3; ++c) {
        if (kWeight[c] * (high[c] - low[c]) > kWeight[best] * (high[best] - low[best]))
            best = c;
    }
    return {best, high[best] - low[best]};
}

// Adding n / 2 rounds to nearest: 10 and 11 average to 11. The member list must not be empty, as
// its size is the divisor.
Rgb Mean(const std::vector<Rgb>& pixels, const std::vector<std::size_t>& members) {
    std::array<std::int64_t, 3> sum = {0, 0, 0};
    for (std::size_t i : members) {
        for (int c = 0; c < 3; ++c)
            sum[c] += pixels[i][c];
    }
    const auto n = static_cast<std::int64_t>(members.size());
    return {static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
            static_cast<int>((sum[2] + n / 2) / n)};
}

// Needs at least one palette entry; a tie goes to the lower index, which keeps the result
// repeatable.
std::size_t Nearest(const Rgb& colour, const std::vector<Rgb>& palette) {
    std::size_t best = 0;
    int bestDistance = Distance(colour, palette[0]);
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const int d = Distance(colour, palette[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// Returns at most the requested number of opaque colours, fewer when the picture has fewer or when
// means coincide.
QList<QRgb> MedianCutPalette(const QImage& picture, int colours) {
    std::vector<Rgb> pixels = OpaquePixels(picture);
    if (pixels.empty() || colours < 1)
        return {};

    // Split the box with the most weighted spread times pixels at its median
    // until there are enough boxes or every box holds a single colour.
    std::vector<Box> boxes = {{0, pixels.size()}};
    while (static_cast<int>(boxes.size()) < colours) {
        // An index one past the last box stands for no box worth splitting.
        std::size_t chosen = boxes.size();
        std::int64_t chosenScore = 0;
        int chosenChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const auto [channel, width] = WidestChannel(pixels, boxes[b]);
            // Green spread 35 over 1000 pixels scores 140000 and beats red spread 50 over 800
            // pixels, 120000.
            const std::int64_t score = static_cast<std::int64_t>(kWeight[channel] * width) *
                                       static_cast<std::int64_t>(boxes[b].end - boxes[b].begin);
            if (width > 0 && score > chosenScore) {
                chosen = b;
                chosenScore = score;
                chosenChannel = channel;
            }
        }
        if (chosen == boxes.size())
            break;
        const Box box = boxes[chosen];
        // A total order (channel first, then the others) makes the split the same
        // on every standard library.
        std::sort(pixels.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  pixels.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [c = chosenChannel](const Rgb& a, const Rgb& b) {
                      if (a[c] != b[c])
                          return a[c] < b[c];
                      return a < b;
                  });
        // Halves by pixel count, so five pixels become two and three. A chosen box has some width
        // and thus at least two pixels, so neither half is empty. Equal colours may fall on both
        // sides.
        const std::size_t middle = box.begin + (box.end - box.begin) / 2;
        boxes[chosen] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }

    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        std::vector<std::size_t> members;
        for (std::size_t i = box.begin; i < box.end; ++i)
            members.push_back(i);
        palette.push_back(Mean(pixels, members));
    }

    // A few rounds of moving each colour to the mean of the pixels nearest to it
    // tighten the palette around what the picture really uses.
    for (int round = 0; round < 4; ++round) {
        // All pixels are assigned before any colour moves, so one round measures against one
        // unchanged palette.
        std::vector<std::vector<std::size_t>> members(palette.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            members[Nearest(pixels[i], palette)].push_back(i);
        }
        for (std::size_t k = 0; k < palette.size(); ++k) {
            // A colour that attracts no pixels stays as it is, since Mean cannot divide by zero
            // members.
            if (!members[k].empty())
                palette[k] = Mean(pixels, members[k]);
        }
    }

    // Different boxes can end at the same rounded mean, so repeats are dropped here.
    QList<QRgb> result;
    for (const Rgb& c : palette) {
        const QRgb rgb = qRgb(c[0], c[1], c[2]);
        if (!result.contains(rgb))
            result.push_back(rgb);
    }
    return result;
}

// The palette needs an entry for any pixel to map to, and at most 256 of them, since indices are
// stored in one byte.
QImage MapToPalette(const QImage& picture, const QList<QRgb>& palette) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);

    // The two lists run in parallel: opaqueIndex turns a position among the opaque colours back
    // into a palette index. With a transparent entry at 0, the first opaque colour maps back to 1.
    std::vector<Rgb> opaque;
    std::vector<int> opaqueIndex;
    int transparentIndex = -1;
    for (int i = 0; i < palette.size(); ++i) {
        if (qAlpha(palette[i]) == 0) {
            if (transparentIndex < 0)
                transparentIndex = i;
        } else {
            opaque.push_back(Channels(palette[i]));
            opaqueIndex.push_back(i);
        }
    }

    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha 127 becomes transparent and 128 takes the nearest opaque colour. Without a
            // transparent entry, alpha is ignored.
            if (transparentIndex >= 0 && (qAlpha(in[x]) < 128 || opaque.empty())) {
                out[x] = static_cast<uchar>(transparentIndex);
            } else {
                out[x] = static_cast<uchar>(opaqueIndex[Nearest(Channels(in[x]), opaque)]);
            }
        }
    }
    return indexed;
}

}  // namespace kelvane
