#pragma once
// The inspector's pictures of a network after a block: the activations and the
// weights in the panels' colour scale, and the change of the weights over the
// block in a diverging scale, each with its title and its colour key. Drawn
// into images; no widgets.

#include <QColor>
#include <QImage>
#include <QString>

#include "run/run_outcome.h"

namespace kelvane {

// The activations in the panels' grid of units (unit_grid.h), row by row.
QImage ActivationPicture(const UnitValues& activation, const QString& title);

// The weights as a matrix: receiving unit i's row, sending unit j's column.
QImage WeightPicture(const UnitMatrix& weights, const QString& title);

// now - before as a matrix, coloured on a scale symmetric about zero that
// reaches its full colour at `scale`: the largest change of this matrix, or one
// held for several so that their colours compare.
QImage WeightChangePicture(const UnitMatrix& now, const UnitMatrix& before, const QString& title,
                           double scale);

// The diverging scale: white at zero, towards blue for positive and red for
// negative values (the panels' sides), full at +-scale. Beyond it stays full.
QColor DivergingColor(double value, double scale);

// The largest magnitude of now - before; 0 for equal matrices.
double LargestChange(const UnitMatrix& now,
                     const UnitMatrix& before);

}  // namespace kelvane
