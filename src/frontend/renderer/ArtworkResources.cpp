/*
 * Gives the bytes of embedded artwork by resource number. The first lookup registers the static
 * library's resources. Each lookup then finds the number in a fixed table of resource paths and
 * reads that file.
 */
#include "frontend/renderer/ArtworkResources.h"

#include <QFile>
#include <QString>
#include <array>
#include <mutex>

// The artwork lives in a static library, whose resource initialiser the linker would drop:
// register it explicitly. Q_INIT_RESOURCE must be used at global namespace scope.
static void RegisterArtworkResources() {
    // This registers the resources compiled from the "artwork" resource collection, so that the
    // ":/artwork/..." paths can be opened.
    Q_INIT_RESOURCE(artwork);
}

namespace tq580 {
namespace {

struct ResourceFile {
    int id;
    const char* path;
};

// The icon entries use numbers counting up from kFirstIconResource, in the order the header lists
// the icons. The table's size must match the number of entries.
constexpr std::array<ResourceFile, 21> kResourceFiles{{
    {kFacePinkResource, ":/artwork/face_pink.svg"},
    {kFaceBlueResource, ":/artwork/face_blue.svg"},
    {kFaceGreenResource, ":/artwork/face_green.svg"},
    {kFaceGrayResource, ":/artwork/face_gray.svg"},
    {192, ":/artwork/icons/ico_a.svg"},
    {193, ":/artwork/icons/ico_b.svg"},
    {194, ":/artwork/icons/ico_c.svg"},
    {195, ":/artwork/icons/ico_d.svg"},
    {196, ":/artwork/icons/ico_e.svg"},
    {197, ":/artwork/icons/ico_f.svg"},
    {198, ":/artwork/icons/ico_g.svg"},
    {199, ":/artwork/icons/ico_err.svg"},
    {200, ":/artwork/icons/ico_larrow.svg"},
    {201, ":/artwork/icons/ico_line.svg"},
    {202, ":/artwork/icons/ico_m.svg"},
    {203, ":/artwork/icons/ico_mdot.svg"},
    {204, ":/artwork/icons/ico_rarrow.svg"},
    {205, ":/artwork/icons/ico_tdot.svg"},
    {kDisplayBackResource, ":/artwork/display_back.bmp"},
    {kDisplayDotResource, ":/artwork/display_dot.bmp"},
    {kAppIconResource, ":/artwork/app_icon.png"},
}};

} // namespace

QByteArray ArtworkResource(int id) {
    static std::once_flag registered;
    // call_once registers the resources exactly once, even if lookups come from several threads,
    // and always before the first file is opened.
    std::call_once(registered, RegisterArtworkResources);
    for (const ResourceFile& entry : kResourceFiles) {
        if (entry.id != id) {
            continue;
        }
        QFile file(QString::fromLatin1(entry.path));
        if (!file.open(QIODevice::ReadOnly)) {
            // A known number whose file cannot be opened gives empty bytes, exactly as an unknown
            // number does.
            return {};
        }
        return file.readAll();
    }
    return {};
}

} // namespace tq580
