// The renderer's bitmap files, written a moment after the window has shown their pictures.
//
// The window draws the faceplate and the icons from memory; the files in the per-user "temp"
// folder follow when the window is idle, so no press or zoom step waits for a disk write. Only
// the latest picture of each file is written: a quick series of presses writes once.
#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <map>
#include <optional>

namespace tq580 {

class PendingBitmapFiles : public QObject {
    Q_OBJECT
public:
    // How long after the first change the files are written.
    static constexpr int kWriteDelayMs = 150;

    explicit PendingBitmapFiles(QObject* parent = nullptr);

    void QueueFace(const QImage& picture);
    void QueueIcon(int icon, const QImage& picture);
    // Writes what is due now, in the per-user folder (nothing when its "temp" is not usable).
    void Flush();
    // Forgets what is due, for a window about to delete its files.
    void Drop();
    bool HasPending() const { return m_face.has_value() || !m_icons.empty(); }

private:
    void Schedule();

    std::optional<QImage> m_face;
    std::map<int, QImage> m_icons;
    QTimer m_timer;
};

} // namespace tq580
