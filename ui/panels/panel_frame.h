#pragma once
// The first step of every panel drawing: clear the panel to white with a black
// line along its top and left edges, and write the panel's title.

#include <QColor>
#include <QString>

#include "ui/panels/panel_canvas.h"

namespace kelvane {

inline const QString kTitleFontName = QStringLiteral("Times New Roman");
inline constexpr int kTitlePointSize = 11;
inline const QColor kTitleColor{0, 0, 128};

// Titles and where they start.
inline const QString kTargetTitle = QStringLiteral("Target Stimulus");
inline const QString kActivationTitle = QStringLiteral("Activation");
inline const QString kWeightTitle = QStringLiteral("Connection Weights");
// The weight panel of a network with more units than the panel has pixels.
inline const QString kWeightMeansTitle = QStringLiteral("Weight Block Means");
inline const QString kChartTitle = QStringLiteral("Accessibility Level");

// Black pen, white brush, a rectangle from the panel's corner as large as the
// main window's outer size, then the title in bold navy 11-point "Times New
// Roman" at (titleX, 2). The rectangle's far sides lie beyond the panel, so only
// the top and left edges show a line. Leaves the pen black, the brush white and
// the title font set.
void PanelFrame(PanelCanvas& canvas, const QString& title, int titleX);

}  // namespace kelvane
