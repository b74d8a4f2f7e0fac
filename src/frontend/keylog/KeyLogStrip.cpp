/*
 * Paints the key log as a row of keycaps and keeps one single-shot timer armed for the next change
 * in fading. RecordKey and Clear change the log, rearm the timer and ask for a repaint; the
 * timeout repaints and rearms again, while show starts and hide stops it. Ages are read on an
 * elapsed timer started at construction.
 */
#include "frontend/keylog/KeyLogStrip.h"

#include "frontend/keylog/FaceLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <optional>
#include <vector>

namespace tq580 {
namespace {

const QColor kBackground(0x26, 0x28, 0x2b);
const QColor kCap(0xf4, 0xf4, 0xf2);
const QColor kInk(0x14, 0x14, 0x14);
const QColor kNewestEdge(0xff, 0xb3, 0x00);
const QColor kHint(0x8a, 0x8d, 0x91);

// The strip's proportions, as parts of its height.
constexpr double kLetterHeight = 0.52;
constexpr double kCapHeight = 0.76;
constexpr double kCapPadding = 0.16; // each side of the label
constexpr double kCapMinWidth = 0.62;
constexpr double kGap = 0.10;
constexpr double kMargin = 0.14;

QFont LabelFont(int stripHeight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(1, qRound(stripHeight * kLetterHeight)));
    return font;
}

} // namespace

KeyLogStrip::KeyLogStrip(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle with the background, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    m_clock.start();
    m_fadeTimer.setSingleShot(true);
    connect(&m_fadeTimer, &QTimer::timeout, this, &KeyLogStrip::OnFadeTimer);
}

KeyLog::Millis KeyLogStrip::Now() const {
    return KeyLog::Millis(m_clock.elapsed());
}

void KeyLogStrip::RecordKey(int key) {
    const std::string_view label = FaceLabel(key);
    // An index outside the faceplate's keys has no label and leaves the row as it is.
    if (label.empty()) {
        return;
    }
    m_log.Push(std::string(label), Now());
    FollowFading();
    update();
}

void KeyLogStrip::Clear() {
    m_log.Clear();
    FollowFading();
    update();
}

void KeyLogStrip::OnFadeTimer() {
    update();
    FollowFading();
}

// One timer for the next change: every kFadeRepaintMs while a key fades, else when the next
// key starts to fade; none once the row has faded or while the strip is hidden.
void KeyLogStrip::FollowFading() {
    const std::optional<KeyLog::Millis> until =
        isVisible() ? m_log.UntilFading(Now()) : std::nullopt;
    if (!until) {
        m_fadeTimer.stop();
        return;
    }
    // While a key fades UntilFading gives zero, which this raises to a repaint every
    // kFadeRepaintMs; a longer wait until the next key starts to fade is used as it is.
    const auto wait = std::max(*until, KeyLog::Millis{kFadeRepaintMs});
    m_fadeTimer.start(static_cast<int>(wait.count()));
}

int KeyLogStrip::NextFadeRepaintMs() const {
    return m_fadeTimer.isActive() ? m_fadeTimer.remainingTime() : -1;
}

void KeyLogStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowFading();
}

void KeyLogStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_fadeTimer.stop();
}

void KeyLogStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), kBackground);
    const int h = height();
    const QFont font = LabelFont(h);
    painter.setFont(font);
    // An empty log shows a faint centred hint in a smaller, regular font instead of keycaps.
    if (m_log.Empty()) {
        QFont hint = font;
        hint.setBold(false);
        hint.setPixelSize(std::max(1, qRound(h * kLetterHeight * 0.6)));
        painter.setFont(hint);
        painter.setPen(kHint);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Key log"));
        return;
    }

    // Widths at full size; a row wider than the strip is narrowed as a whole, so every key
    // keeps its height and its place.
    const QFontMetricsF metrics(font, this);
    std::vector<QString> labels;
    std::vector<double> widths;
    double total = 0.0;
    for (std::size_t i = 0; i < m_log.Size(); ++i) {
        labels.push_back(QString::fromStdString(m_log.At(i).label));
        // Each cap is at least kCapMinWidth of the height wide: for a 50-pixel strip a label 10
        // pixels wide gets max(31, 10 + 16) = 31.
        const double w = std::max(h * kCapMinWidth,
                                  metrics.horizontalAdvance(labels.back()) + 2 * h * kCapPadding);
        widths.push_back(w);
        total += w + (i > 0 ? h * kGap : 0.0);
    }
    const double available = width() - 2 * h * kMargin;
    // Example: a row of total 600 in a strip 500 wide and 50 high has available 500 - 14 = 486, so
    // squeeze is 486 / 600 = 0.81; a row that fits keeps 1.
    const double squeeze = total > available && total > 0.0 ? available / total : 1.0;
    // Places the right end of the scaled row one margin from the right edge, so the newest key
    // sits at the right and a short row is right-aligned.
    painter.translate(width() - h * kMargin - total * squeeze, 0.0);
    painter.scale(squeeze, 1.0);

    const KeyLog::Millis now = Now();
    const double capTop = (h - h * kCapHeight) / 2.0;
    const double radius = h * 0.12;
    double x = 0.0;
    for (std::size_t i = 0; i < m_log.Size(); ++i) {
        const QRectF cap(x, capTop, widths[i], h * kCapHeight);
        painter.setOpacity(m_log.Opacity(i, now));
        QPainterPath path;
        path.addRoundedRect(cap, radius, radius);
        painter.fillPath(path, kCap);
        // Only the newest entry, the last in the log, gets the amber outline.
        if (i + 1 == m_log.Size()) {
            painter.setPen(QPen(kNewestEdge, std::max(1.0, h * 0.06)));
            painter.drawPath(path);
        }
        painter.setPen(kInk);
        painter.drawText(cap, Qt::AlignCenter, labels[i]);
        x += widths[i] + h * kGap;
    }
}

} // namespace tq580
