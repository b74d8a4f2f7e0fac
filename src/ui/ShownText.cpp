#include "ui/ShownText.h"

#include "platform/PrintableText.h"

#include <QFileInfo>

namespace tq580 {
namespace {

// Enough for any name a person gives a file; the middle of a longer one is left out.
constexpr std::size_t kShownBytes = 200;

} // namespace

QString ShownText(std::string_view text) {
    return QString::fromStdString(PrintableText(text, kShownBytes));
}

QString ShownText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return ShownText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString ShownFileName(const QString& path) {
    return ShownText(QFileInfo(path).fileName());
}

} // namespace tq580
