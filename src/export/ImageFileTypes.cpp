/*
 * Maps between file extensions, save-dialog filter indices and image types. ResolveSaveTarget
 * splits the chosen path and takes the type from its extension. When there is no extension, the
 * type comes from the filter index that SaveFilterIndex found in the filter the dialog reported.
 */
#include "export/ImageFileTypes.h"

#include <array>

namespace tq580 {

namespace {

struct Accepted {
    const char* extension;
    ImageType type;
};

// JPEG and TIFF each have two spellings; the first entry that matches the lower-cased extension
// wins.
constexpr std::array<Accepted, 7> kAccepted{{
    {"jpg", ImageType::Jpeg},
    {"jpeg", ImageType::Jpeg},
    {"gif", ImageType::Gif},
    {"tif", ImageType::Tiff},
    {"tiff", ImageType::Tiff},
    {"png", ImageType::Png},
    {"bmp", ImageType::Bmp},
}};

} // namespace

std::optional<ImageType> ImageTypeOfExtension(const QString& extension) {
    const QString lower = extension.toLower();
    for (const Accepted& accepted : kAccepted) {
        if (lower == QLatin1String(accepted.extension)) {
            return accepted.type;
        }
    }
    return std::nullopt;
}

ImageType ImageTypeOfFilter(int filterIndex) {
    if (filterIndex < 1 || filterIndex > 5) {
        return ImageType::Jpeg;
    }
    // The cast holds because the enumerators are numbered 1 to 5, the same as the filters.
    return static_cast<ImageType>(filterIndex);
}

QString AppendedExtension(ImageType type) {
    switch (type) {
    case ImageType::Jpeg:
        return QStringLiteral(".jpg");
    case ImageType::Gif:
        return QStringLiteral(".gif");
    case ImageType::Tiff:
        return QStringLiteral(".tif");
    case ImageType::Png:
        return QStringLiteral(".png");
    case ImageType::Bmp:
        return QStringLiteral(".bmp");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral(".jpg");
}

QStringList SaveDialogFilters() {
    // The shown texts are the historical ones, "*jpeg" without its dot included.
    return {
        QStringLiteral("*.jpg,*jpeg (*.jpg)"),  QStringLiteral("*.gif (*.gif)"),
        QStringLiteral("*.tiff,*.tif (*.tif)"), QStringLiteral("*.png (*.png)"),
        QStringLiteral("*.bmp (*.bmp)"),
    };
}

int SaveFilterIndex(const QString& selected) {
    const QStringList filters = SaveDialogFilters();
    for (int i = 0; i < filters.size(); ++i) {
        // The dialog gives a filter back as it shows it: the text, without the patterns.
        if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) {
            return i + 1;
        }
    }
    return 0;
}

SaveTarget ResolveSaveTarget(const QString& chosenPath, int filterIndex) {
    // The extension is looked for in the last path part only, so "/a.b/shot" has none; "/a/shot"
    // with filter 4 becomes "/a/shot.png".
    const qsizetype slash = chosenPath.lastIndexOf(QLatin1Char('/'));
    const QString fileName = chosenPath.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);

    if (extension.isEmpty()) {
        const ImageType type = ImageTypeOfFilter(filterIndex);
        return {type, chosenPath + AppendedExtension(type), fileName + AppendedExtension(type)};
    }
    const std::optional<ImageType> type = ImageTypeOfExtension(extension);
    if (!type) {
        // A refused extension such as "txt" keeps the path as typed and gives no type.
        return {std::nullopt, chosenPath, fileName};
    }
    // The name written carries the extension in lower case.
    const QString lower = extension.toLower();
    // The extension is also the tail of chosenPath, so "/a/b.TIF" is cut to "/a/b." and becomes
    // "/a/b.tif".
    const qsizetype pathDot = chosenPath.size() - extension.size();
    return {type, chosenPath.left(pathDot) + lower, fileName.left(dot + 1) + lower};
}

} // namespace tq580
