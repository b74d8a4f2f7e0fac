// A display-like image and a message recorder shared by the export tests.
#pragma once

#include "export/DisplayImage.h"
#include "ui/MessageBox.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tq580::test {

// A white display with black 4 x 6 dots, one grey block (an anti-aliased icon edge) and,
// optionally, the 1-pixel black frame. Built from a 0x00RRGGBB array as the panel delivers it.
inline QImage MakeDisplayImage(int width = 324, int height = 144, bool frame = false) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0x00FFFFFFu);
    auto at = [&](int x, int y) -> std::uint32_t& {
        return pixels[static_cast<std::size_t>(y * width + x)];
    };
    for (int dot = 0; dot < 12; ++dot) {
        const int left = 22 + 9 * dot;
        const int top = 22 + 6 * (dot % 7);
        for (int y = top; y < top + 6 && y < height; ++y) {
            for (int x = left; x < left + 4 && x < width; ++x) {
                at(x, y) = 0;
            }
        }
    }
    for (int y = height / 2; y < height / 2 + 10 && y < height; ++y) {
        for (int x = width / 2; x < width / 2 + 20 && x < width; ++x) {
            at(x, y) = 0x00808080u;
        }
    }
    if (frame) {
        for (int x = 0; x < width; ++x) {
            at(x, 0) = at(x, height - 1) = 0;
        }
        for (int y = 0; y < height; ++y) {
            at(0, y) = at(width - 1, y) = 0;
        }
    }
    return ImageFromPixels(pixels.data(), width, height);
}

// The largest difference of any colour channel between two images of the same size, or 256
// when their sizes differ.
inline int MaxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 256;
    }
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                worst = std::max(worst, std::abs(d));
            }
        }
    }
    return worst;
}

// The mean absolute channel difference, for lossy formats.
inline double MeanChannelDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Records every message box and answers it with g_answer.
inline std::vector<ShownMessage> g_shown;
inline int g_answer = kIdOk;
inline int RecordMessage(const ShownMessage& message) {
    g_shown.push_back(message);
    return g_answer;
}
inline void StartRecordingMessages(int answer) {
    g_shown.clear();
    g_answer = answer;
    SetMessageHook(&RecordMessage);
}

} // namespace tq580::test
