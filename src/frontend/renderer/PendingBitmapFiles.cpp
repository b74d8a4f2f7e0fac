/*
 * Holds the newest faceplate and icon pictures until a single-shot timer fires, then writes each
 * one through the renderer's file writers inside the per-user folder and forgets them. Queueing a
 * picture for a file that already has one replaces it; Drop clears everything and stops the timer.
 */
#include "frontend/renderer/PendingBitmapFiles.h"

#include "frontend/app/Folders.h"
#include "frontend/renderer/FaceRenderer.h"

namespace tq580 {

PendingBitmapFiles::PendingBitmapFiles(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kWriteDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &PendingBitmapFiles::Flush);
}

void PendingBitmapFiles::Schedule() {
    // Not restarted by later changes: steady typing still gets its files written.
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

void PendingBitmapFiles::QueueFace(const QImage& picture) {
    m_face = picture;
    Schedule();
}

void PendingBitmapFiles::QueueIcon(int icon, const QImage& picture) {
    m_icons[icon] = picture;
    Schedule();
}

void PendingBitmapFiles::Flush() {
    m_timer.stop();
    // When the temp folder may not be used, the queued pictures are thrown away rather than kept
    // for a later flush.
    if (!HasPending() || !TempFolderUsable()) {
        Drop();
        return;
    }
    ScopedCurrentDir userDir(g_userDir);
    if (m_face) {
        WriteSvgBtnFile(*m_face);
    }
    for (const auto& [icon, picture] : m_icons) {
        WriteSvgIcoFile(icon, picture);
    }
    Drop();
}

void PendingBitmapFiles::Drop() {
    m_timer.stop();
    m_face.reset();
    m_icons.clear();
}

} // namespace tq580
