#include "ui/inspector/nice_axis.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kelvane {

double NiceStep(double span, int intervals) {
    if (!(span > 0.0) || !std::isfinite(span))
        return 1.0;
    const double rough = span / std::max(intervals, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        // A hair of tolerance: a step equal to the rough one up to rounding is taken.
        if (factor * power >= rough * (1.0 - 1e-9))
            return factor * power;
    return 10.0 * power;
}

NiceScale NiceScaleFor(double low, double high, int intervals, double margin) {
    if (high < low)
        std::swap(low, high);
    double span = high - low;
    if (!(span > 0.0)) {
        // One value: a unit's room about it, or the value's own size.
        span = low == 0.0 ? 1.0 : std::fabs(low);
        low -= span / 2.0;
        high += span / 2.0;
    }
    const double pad = span * margin;
    NiceScale scale;
    scale.step = NiceStep(span + 2.0 * pad, intervals);
    scale.min = std::floor((low - pad) / scale.step) * scale.step;
    scale.max = std::ceil((high + pad) / scale.step) * scale.step;
    scale.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(scale.step) + 1e-9)));
    return scale;
}

void ApplyNiceScale(QValueAxis& axis, const NiceScale& scale) {
    axis.setRange(scale.min, scale.max);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0.0);
    axis.setTickInterval(scale.step);
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
}

}  // namespace kelvane
