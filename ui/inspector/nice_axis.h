#pragma once
// Axes that a reader can read: ticks at round numbers (1, 2 or 5 times a power
// of ten), zero among them whenever the range holds it, and a little room
// beyond the data so that the first and last points do not sit on the frame.

class QValueAxis;

namespace kelvane {

struct NiceScale {
    double min = 0.0;
    double max = 1.0;
    // The distance between ticks; ticks lie at whole multiples of it.
    double step = 0.2;
    // Digits after the decimal point that the step needs.
    int decimals = 1;
};

// The smallest step of 1, 2 or 5 times a power of ten that splits `span` into at
// most `intervals` intervals. A span that is not positive gets the step 1.
double NiceStep(double span, int intervals);

// A scale for data from `low` to `high`: the range widened by `margin` (a
// fraction of the data's span) on either side, then out to the next ticks.
// About `intervals` intervals between ticks. Equal ends get a range about them.
NiceScale NiceScaleFor(double low, double high, int intervals, double margin);

// Gives the axis this range, ticks at every multiple of the step and labels
// with as many decimals as the step needs.
void ApplyNiceScale(QValueAxis& axis, const NiceScale& scale);

}  // namespace kelvane
