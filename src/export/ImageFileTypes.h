// The five image file types a display can be saved as, and how a chosen file name selects one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tq580 {

// Numbered as the save dialog's filters, which list them in this order.
enum class ImageType { Jpeg = 1, Gif = 2, Tiff = 3, Png = 4, Bmp = 5 };

// The type an extension (without the dot, any case) stands for: "jpg", "jpeg", "gif", "tif",
// "tiff", "png" or "bmp". Nothing for any other.
std::optional<ImageType> ImageTypeOfExtension(const QString& extension);

// The type of a 1-based filter index; an index outside 1..5 counts as the first filter.
ImageType ImageTypeOfFilter(int filterIndex);

// The extension, with its dot, appended to a name typed without one.
QString AppendedExtension(ImageType type);

// The save dialog's filter entries, as Qt name filters: shown text and pattern.
QStringList SaveDialogFilters();
// The 1-based index of the filter the dialog reports as chosen (with or without its patterns);
// 0 for none of them.
int SaveFilterIndex(const QString& selected);

// What a chosen path comes to. With an accepted or no extension: the type and the path and
// file name to write (the extension in lower case, or appended from the filter). With a refused
// extension: no type, and the file name as typed for the message.
struct SaveTarget {
    std::optional<ImageType> type;
    QString path;
    QString fileName;
};
SaveTarget ResolveSaveTarget(const QString& chosenPath, int filterIndex);

} // namespace tq580
