// Geometry of the front panel. Every coordinate is given in faceplate pixels at zoom 1 and
// scaled by the zoom factor; these functions are the one place where the rounding lives, so the
// window, the display and the exports always agree on where things are.
#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <optional>

namespace tq580 {

// The wheel steps through these factors; index 5 (1.0) is the default.
inline constexpr std::array<double, 11> g_ZoomSteps = {0.7, 0.75, 0.8, 0.85, 0.9, 1.0,
                                                       1.4, 1.8,  2.0, 2.2,  2.4};
inline constexpr int kDefaultZoomIndex = 5;
inline constexpr int kLastZoomIndex = static_cast<int>(g_ZoomSteps.size()) - 1;

// The faceplate and the display window at zoom 1.
inline constexpr int kBaseFaceWidth = 399;
inline constexpr int kBaseFaceHeight = 670;
inline constexpr QRect kBaseLcdRect{38, 122, 324, 144};

// The key log's strip under the faceplate is this tall at zoom 1.
inline constexpr int kBaseKeyLogHeight = 44;

// A value scaled and rounded to the nearest pixel: ⌊v·z + 0.5⌋.
int ScaleRound(int value, double zoom);

// The faceplate at a zoom: the base size scaled and truncated (no rounding), so that the
// faceplate never grows past the pixels the artwork covers.
QSize FaceSizeAt(QSize baseFace, double zoom);

// The display window's place at a zoom (origin and size each rounded).
QRect LcdRectAt(double zoom);

// The key log's strip at a zoom: under the faceplate of size `face`, as wide as it, its height
// rounded.
QRect KeyLogRectAt(QSize face, double zoom);

// Button k (0..31) at zoom 1, and placed at a zoom (origin and size each rounded).
QRect ButtonRect(int key);
QRect ButtonRectAt(int key, double zoom);

// Icon i (0..13, the display's icon order) at zoom 1, and the size it is rendered at for a zoom:
// at zoom 1 and above ⌊w·z + 0.3⌋, below zoom 1 truncated, so that shrunk icons never grow into
// their neighbours.
QSize IconSize(int icon);
QSize IconSizeAt(int icon, double zoom);

// An icon's top-left inside the zoomed display.
QPoint IconPositionAt(int x, int y, double zoom);

// The zoom step a wheel turn leads to, or none when the turn is not handled (already at the end
// the turn points to, or a zero delta). `delta` is in eighths of a degree, 120 per notch;
// a turn of less than one notch applies the current step again.
std::optional<int> WheelZoomIndex(int currentIndex, int delta);

// Rows of the keypad band: from ten rows below the display's bottom edge to the bottom of the
// client area.
int KeypadBandHeight(int displayBottom, int clientHeight);

} // namespace tq580
