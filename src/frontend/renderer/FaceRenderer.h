// The faceplate renderer: rasterises the faceplate and the display icons from the SVG files in
// the per-user "temp" folder into bitmap files. It keeps the file contract of the original
// out-of-process renderer, so every call works relative to the process's current directory,
// which the caller switches to the per-user folder first.
//
// The same pictures come in memory too (SvgBtnPicture, SvgIcoPicture), so that the window shows
// them without the round trip through the files and writes the files afterwards. The renderer
// keeps what it has drawn: the unpressed faceplate of the last few sizes (until the artwork is
// read again) and every icon at every size asked for, so a zoom step back costs nothing.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tq580 {

// Key index that renders the faceplate with no key pressed.
inline constexpr int kNoKeyPressed = 255;

// Prepares the renderer; the artwork files must already exist. Reads "temp/src.svg" (falling
// back to "temp/work.svg" when it is missing or broken).
void SvgBtnInit();

// Renders the faceplate at width x height pixels into "temp/svg-btn.bmp", with key `key`
// (0-31) drawn pressed, or no key pressed for 255 (or any other value outside 0-31).
void SvgBtnSet(int key, int width, int height);

// Reads the faceplate artwork again after the program has rewritten the two faceplate files.
void SvgBtnReload();

// Whether the faceplate artwork has been read and is usable. With it, SvgBtnPicture touches no
// file, so it may run on another thread while nothing else uses the renderer.
bool SvgBtnHasArtwork();

// Renders display icon `icon` (0-13, order a b c d e f g err larr line m mdot rarr tdot) from
// "temp/ico_*.svg" at width x height pixels into "temp/i_*.bmp".
void SvgIcoSet(int icon, int width, int height);

// The faceplate at width x height with key `key` drawn pressed (none for 255 or any value outside
// 0-31), from the artwork read by SvgBtnInit or SvgBtnReload; null when there is no usable
// artwork or the size is unusable. SvgBtnSet writes this picture.
QImage SvgBtnPicture(int key, int width, int height);

// Display icon `icon` at width x height from "temp/ico_*.svg" (read once per SvgBtnInit); null
// when the artwork or the size is unusable. SvgIcoSet writes this picture.
QImage SvgIcoPicture(int icon, int width, int height);

// Writes a picture to the faceplate's or icon's bitmap file; a null picture, or a failed write,
// removes the file instead, so nobody loads a stale picture of another size or colour.
void WriteSvgBtnFile(const QImage& picture);
void WriteSvgIcoFile(int icon, const QImage& picture);

// The same pictures made in memory from artwork bytes, for a window that may not use its
// artwork folder: the faceplate with no key pressed, and one display icon. Null when the
// artwork cannot be read or the size is unusable.
QImage RenderFaceImage(const QByteArray& artwork, int width, int height);
QImage RenderIconImage(const QByteArray& artwork, int width, int height);

} // namespace tq580
