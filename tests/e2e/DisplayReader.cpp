/*
 * Reads the calculator's LCD back out of a window screenshot taken at zoom 1. Prepare converts the
 * picture to RGB32, finds the display rectangle and derives a darkness threshold from the
 * display's median grey level. ShadeOf then calls any region dark, light or unclear from the share
 * of its pixels below that threshold. ReadDigitLine uses it on each digit's seven segment icons,
 * after cutting away parts that other icons overlap, and turns each digit into a character.
 * ReadDotMatrix uses it on every dot, and WithoutCursor and DescribeSegments post-process those
 * results as text.
 */
#include "DisplayReader.h"

#include "display/LcdSegmentTable.h"
#include "frontend/layout/Layout.h"

#include <QRegion>
#include <algorithm>
#include <optional>
#include <vector>

namespace tq580::e2e {
namespace {

// Index i here is bit i of the kDigitPatterns masks, so a is bit 0 and g is bit 6.
constexpr std::array<LcdIcon, 7> kSegmentIcons = {LcdIcon::A, LcdIcon::B, LcdIcon::C, LcdIcon::D,
                                                  LcdIcon::E, LcdIcon::F, LcdIcon::G};
constexpr std::array<const char*, 7> kSegmentNames = {"a", "b", "c", "d", "e", "f", "g"};

// Bit i set when segment i (a..g) is dark.
constexpr std::array<std::pair<int, char>, 10> kDigitPatterns = {{
    {0b0111111, '0'},
    {0b0000110, '1'},
    {0b1011011, '2'},
    {0b1001111, '3'},
    {0b1100110, '4'},
    {0b1101101, '5'},
    {0b1111101, '6'},
    {0b0000111, '7'},
    {0b1111111, '8'},
    {0b1101111, '9'},
}};

// A dark pixel is well below the display's background; a segment is dark when a good part of
// the pixels it alone covers are, light when hardly any are.
constexpr double kDarkLuminanceRatio = 0.55;
// Coverage between the two limits, such as 10 dark pixels out of 100 (0.1), gives neither dark nor
// light and is reported as unclear.
constexpr double kDarkCoverage = 0.3;
constexpr double kLightCoverage = 0.05;

// A dot of the matrix: the dots touch their neighbours.
constexpr QSize kDotSize{4, 6};

// A dot always gets the fixed kDotSize, while an icon gets the size of its bitmap, numbered from
// kFirstIconBitmap. Either way the table's x and y are offsets from the display's top-left corner
// on the screenshot.
QRect SegmentRect(const LcdSegment& segment, QPoint displayOrigin) {
    const QSize size =
        segment.bitmapId == kDotBitmap ? kDotSize : IconSize(segment.bitmapId - kFirstIconBitmap);
    return {displayOrigin + QPoint(segment.x, segment.y), size};
}

// darkBelow is the grey level under which a pixel counts as dark. Prepare fills it in.
struct Picture {
    QImage image;
    QRect display;
    int darkBelow = 0;
};

// The background of the display: most of it is unlit, so its median luminance is the
// background's.
int BackgroundLuminance(const QImage& image, QRect display) {
    // The display rectangle's right and bottom are inclusive, so the loops visit exactly width
    // times height pixels.
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(display.width() * display.height()));
    for (int y = display.top(); y <= display.bottom(); ++y) {
        for (int x = display.left(); x <= display.right(); ++x) {
            values.push_back(qGray(image.pixel(x, y)));
        }
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // nth_element only puts the median element in place, which is enough here and avoids sorting
    // every pixel.
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Only pixels inside own are counted. If other icons covered the whole segment, own is empty and
// the result is Unclear rather than Light.
SegmentShade ShadeOf(const QImage& image, const QRegion& own, int darkBelow) {
    int dark = 0;
    int total = 0;
    for (const QRect& rect : own) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++total;
                dark += qGray(image.pixel(x, y)) < darkBelow ? 1 : 0;
            }
        }
    }
    if (total == 0) {
        return SegmentShade::Unclear;
    }
    // For example, 12 dark pixels out of 40 give 0.3, which is Dark, and 2 out of 40 give 0.05,
    // which is Light.
    const double coverage = static_cast<double>(dark) / total;
    if (coverage >= kDarkCoverage) {
        return SegmentShade::Dark;
    }
    return coverage <= kLightCoverage ? SegmentShade::Light : SegmentShade::Unclear;
}

// Any unclear segment gives '?' at once. Otherwise each dark segment i sets bit i of the pattern.
// For example, a, b and c dark gives 0b0000111, which is '7'. If none is dark the result is ' ',
// and an unlisted pattern gives '?'.
QChar DigitCharacter(const DigitSegments& segments) {
    int pattern = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] == SegmentShade::Unclear) {
            return QLatin1Char('?');
        }
        pattern |= segments[i] == SegmentShade::Dark ? 1 << i : 0;
    }
    if (pattern == 0) {
        return QLatin1Char(' ');
    }
    for (const auto& [bits, character] : kDigitPatterns) {
        if (bits == pattern) {
            return QLatin1Char(character);
        }
    }
    return QLatin1Char('?');
}

std::optional<Picture> Prepare(const QImage& window) {
    // The display is placed where it would be at zoom 1. If the screenshot is too small to hold
    // that rectangle, there is nothing to read. With a background of 200, darkBelow becomes 110.
    Picture picture{window.convertToFormat(QImage::Format_RGB32), LcdRectAt(1.0), 0};
    if (!picture.image.rect().contains(picture.display)) {
        return std::nullopt;
    }
    picture.darkBelow =
        static_cast<int>(BackgroundLuminance(picture.image, picture.display) * kDarkLuminanceRatio);
    return picture;
}

} // namespace

// Every segment of the result starts as Unclear, and only those the table places in rows 8 and 9
// get a real shade.
DigitLine ReadDigitLine(const QImage& window) {
    const std::optional<Picture> picture = Prepare(window);
    DigitLine line;
    // A segment the table does not place stays unclear rather than passing for light.
    DigitSegments unclear;
    unclear.fill(SegmentShade::Unclear);
    line.digits.fill(unclear);
    if (!picture) {
        // With no usable picture, the text still has one '?' per digit, so callers always get
        // kDigitCount characters.
        line.text = QString(kDigitCount, QLatin1Char('?'));
        return line;
    }
    const QImage& image = picture->image;
    const QRect& display = picture->display;
    const int darkBelow = picture->darkBelow;

    // Every icon of the digit rows, so that overlapping corners count for neither segment.
    const auto& table = LcdSegmentTable();
    std::vector<QRect> iconRects;
    // Rows 7 and below hold the digit-line icons. Dots are left out because only icons overlap
    // segments.
    for (int row = 7; row < kLcdRows; ++row) {
        for (int column = 0; column < kLcdColumns; ++column) {
            const LcdSegment& segment = table[static_cast<std::size_t>(SegmentIndex(row, column))];
            if (segment.present && segment.bitmapId != kDotBitmap) {
                iconRects.push_back(SegmentRect(segment, display.topLeft()));
            }
        }
    }

    for (int k = 0; k < kDigitCount; ++k) {
        // Digit k starts at column 4 + 5k, so digit 2 scans columns 12 to 15 in both rows.
        const int first = 4 + 5 * k;
        for (std::size_t s = 0; s < kSegmentIcons.size(); ++s) {
            // The segment's slot among the digit's five columns of rows 8 and 9.
            for (int row = 8; row <= 9; ++row) {
                for (int column = first; column < first + 4; ++column) {
                    const LcdSegment& segment =
                        table[static_cast<std::size_t>(SegmentIndex(row, column))];
                    // If a segment's icon appears in more than one scanned cell, the last one
                    // scanned sets the shade.
                    if (!segment.IsIcon(kSegmentIcons[s])) {
                        continue;
                    }
                    const QRect rect = SegmentRect(segment, display.topLeft());
                    QRegion own(rect);
                    for (const QRect& other : iconRects) {
                        // Comparing rectangles keeps the segment from cutting itself away. Any
                        // other icon with exactly the same rectangle is kept as well.
                        if (other != rect) {
                            own -= QRegion(other);
                        }
                    }
                    line.digits[static_cast<std::size_t>(k)][s] = ShadeOf(image, own, darkBelow);
                }
            }
        }
        line.text += DigitCharacter(line.digits[static_cast<std::size_t>(k)]);
    }
    return line;
}

// Without a usable picture, every dot is '?', but the spaces and '/' separators keep the usual
// layout.
QString ReadDotMatrix(const QImage& window) {
    const std::optional<Picture> picture = Prepare(window);
    const auto& table = LcdSegmentTable();
    QStringList rows;
    for (int row = 0; row < kDotMatrixRows; ++row) {
        QString text;
        for (int column = 0; column < kLcdColumns; ++column) {
            if (column > 0 && column % kDotsPerCharacter == 0) {
                text += QLatin1Char(' ');
            }
            if (!picture) {
                text += QLatin1Char('?');
                continue;
            }
            // Dots are shaded over their whole rectangle, with no overlap removed, since the code
            // treats them as touching and not overlapping.
            const LcdSegment& dot = table[static_cast<std::size_t>(SegmentIndex(row, column))];
            const QRegion own(SegmentRect(dot, picture->display.topLeft()));
            const SegmentShade shade = ShadeOf(picture->image, own, picture->darkBelow);
            text += shade == SegmentShade::Dark    ? QLatin1Char('#')
                    : shade == SegmentShade::Light ? QLatin1Char('.')
                                                   : QLatin1Char('?');
        }
        rows << text;
    }
    return rows.join(QLatin1Char('/'));
}

// Text whose row count is not kDotMatrixRows is returned unchanged. Cells are matched by position
// across rows, so a row too short to hold a cell means that cell is not counted as a cursor.
QString WithoutCursor(const QString& matrix) {
    QStringList rows = matrix.split(QLatin1Char('/'));
    if (rows.size() != kDotMatrixRows) {
        return matrix;
    }
    std::vector<QStringList> cells;
    for (const QString& row : rows) {
        cells.push_back(row.split(QLatin1Char(' ')));
    }
    const QString blank(kDotsPerCharacter, QLatin1Char('.'));
    const QString underline(kDotsPerCharacter, QLatin1Char('#'));
    QStringList& bottom = cells.back();
    for (qsizetype cell = 0; cell < bottom.size(); ++cell) {
        // A cell is blanked only when its bottom-row dots are all '#' and the same cell in every
        // row above is all '.'.
        bool cursor = bottom[cell] == underline;
        for (int row = 0; cursor && row + 1 < kDotMatrixRows; ++row) {
            cursor = cell < cells[static_cast<std::size_t>(row)].size() &&
                     cells[static_cast<std::size_t>(row)][cell] == blank;
        }
        if (cursor) {
            bottom[cell] = blank;
        }
    }
    for (std::size_t row = 0; row < cells.size(); ++row) {
        rows[static_cast<qsizetype>(row)] = cells[row].join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('/'));
}

// Segments are listed in a to g order, matching kSegmentNames.
QString DescribeSegments(const DigitSegments& segments) {
    QStringList parts;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const char* shade = segments[i] == SegmentShade::Dark    ? "dark"
                            : segments[i] == SegmentShade::Light ? "light"
                                                                 : "unclear";
        parts << QStringLiteral("%1=%2").arg(QLatin1String(kSegmentNames[i]), QLatin1String(shade));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace tq580::e2e
