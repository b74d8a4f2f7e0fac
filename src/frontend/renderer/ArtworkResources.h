// The artwork compiled into the program: the four faceplates, the 14 display icons, the two
// display bitmaps and the application icon, looked up by their resource numbers.
#pragma once

#include <QByteArray>

namespace tq580 {

// Faceplate artwork of each colour (index 0 pink, 1 blue, 2 green, 3 gray).
inline constexpr int kFacePinkResource = 155;
inline constexpr int kFaceBlueResource = 154;
inline constexpr int kFaceGreenResource = 153;
inline constexpr int kFaceGrayResource = 151;
// Display icons a b c d e f g err larr line m mdot rarr tdot are 192..205.
inline constexpr int kFirstIconResource = 192;
inline constexpr int kIconCount = 14;
// Display background (324 x 144, white) and the dot-matrix dot (4 x 6, black), both BMP.
inline constexpr int kDisplayBackResource = 173;
inline constexpr int kDisplayDotResource = 174;
// The application icon (SVG).
inline constexpr int kAppIconResource = 128;

// The bytes of resource `id`, exactly as stored; empty for an unknown id.
QByteArray ArtworkResource(int id);

} // namespace tq580
