/*
 * Builds the about dialog: the icon on the left, four lines of text beside it and an OK button at
 * the bottom right, at a fixed size.
 */
#include "frontend/menu/AboutBox.h"

#include "frontend/app/Folders.h"
#include "frontend/renderer/ArtworkResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq580 {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About ") + g_strAppName);

    auto* icon = new QLabel(this);
    // The icon is decoded from the embedded resource bytes. If the resource is empty or cannot be
    // decoded, the pixmap is null and the label is left without a picture instead of the dialog
    // failing.
    const QPixmap picture = QPixmap::fromImage(QImage::fromData(ArtworkResource(kAppIconResource)));
    if (!picture.isNull()) {
        // Scaled to fit within 48 x 48 while keeping its proportions.
        icon->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(QString::fromLatin1(kAboutVersionText), this));
    text->addWidget(
        new QLabel(QStringLiteral("A pocket scientific calculator on your desktop."), this));
    text->addWidget(new QLabel(
        QStringLiteral("The calculator's chip is modelled instruction by instruction."), this));
    text->addWidget(new QLabel(
        QStringLiteral("Right-click the calculator for colours, copy, save and help."), this));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK is the one that Enter presses.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized; the size
    // grip is turned off to match.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tq580
