// Reads the display from a picture of the main window at zoom 1: each segment and dot is
// looked up in the LCD segment table, offset by the display window's place, and called dark,
// light or unclear from the pixels only it covers.
#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace tq580::e2e {

enum class SegmentShade { Light, Dark, Unclear };

// The seven segments of one digit in the order a, b, c, d, e, f, g.
using DigitSegments = std::array<SegmentShade, 7>;

struct DigitLine {
    std::array<DigitSegments, 10> digits{};
    // One character per digit: the digit its dark segments form, ' ' when none is dark, '?'
    // for any other pattern or when a segment is unclear.
    QString text;
};

// `window` is the window's client area, top-left at the faceplate's origin.
DigitLine ReadDigitLine(const QImage& window);

// The dot matrix as seven rows of '#' (dark), '.' (light) and '?' (unclear), a space between
// characters and '/' between rows.
QString ReadDotMatrix(const QImage& window);

// The dot matrix as ReadDotMatrix gives it, with the firmware's cursor (a character cell whose
// bottom row alone is dark) blanked: it blinks every half second, so a change of the matrix
// that is only the cursor's blink says nothing about a key.
QString WithoutCursor(const QString& matrix);

// "a=dark b=light ..." for messages.
QString DescribeSegments(const DigitSegments& segments);

} // namespace tq580::e2e
