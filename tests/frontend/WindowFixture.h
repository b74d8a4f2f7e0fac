// What the main window's tests share: private folders instead of the user's, a start folder
// with its files, and a stand-in user who answers the menus and dialogs the window opens.
#pragma once

#include "display/DisplayText.h"
#include "engine/CEmuEngine.h"
#include "formats/ConfigFile.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"
#include "frontend/app/Folders.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tq580::testing {

// The per-user data, runtime and cache folders of the process live in temporaries, so no test
// touches the real profile or the real clipboard folder.
class PrivateProfile {
public:
    bool Install() {
        if (!m_data.isValid() || !m_runtime.isValid() || !m_cache.isValid()) {
            return false;
        }
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        return true;
    }
    QString StateFile() const {
        return QDir(m_data.path()).filePath(QStringLiteral("TQ580/state.ini"));
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_runtime;
    QTemporaryDir m_cache;
};

// The message boxes shown while SetMessageHook(RecordMessage) is installed, each answered
// g_answer (OK, unless a test says otherwise).
inline std::vector<ShownMessage> g_shown;
inline int g_answer = kIdOk;

inline int RecordMessage(const ShownMessage& message) {
    g_shown.push_back(message);
    return g_answer;
}

// One turn of the mouse wheel over the faceplate: delta 120 zooms in, -120 out.
inline void Wheel(QWidget& window, int delta) {
    QWheelEvent event(QPointF(200, 400), window.mapToGlobal(QPointF(200, 400)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

// The calculator's digit line as the chip's LCD memory holds it now, one character a digit
// (' ' unlit): what a test waits for once it has typed a sum.
inline std::string DigitLine(const CEmuEngine& engine) {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout{};
    engine.ReadLcd(0, readout);
    const DisplayContents shown = DecodeDisplay(LitSegments(readout));
    return std::string(shown.digits.begin(), shown.digits.end());
}

// How long a test waits for the firmware to show what it typed: generous, for a machine that
// is busy with other work.
inline constexpr int kDisplayWaitMs = 20000;

// Lets posted events (commands, the login request, closing) run.
inline void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WriteConfig(const QString& dir, const LoginConfig& config) {
    const auto bytes = EncodeConfigFile(config);
    return bytes && WriteBytes(QDir(dir).filePath(QLatin1String(kConfigFileName)),
                               QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                          static_cast<qsizetype>(bytes->size())));
}

// A start folder of its own: a configuration without login and a copy of the firmware image of
// `imageFolder`, the current folder for as long as it lives.
class StartFolder {
public:
    explicit StartFolder(const QString& imageFolder) : m_saved(QDir::currentPath()) {
        m_ready = m_dir.isValid() &&
                  WriteConfig(m_dir.path(), LoginConfig{"demo", "demo", false}) &&
                  QFile::copy(QDir(imageFolder).filePath(QLatin1String(kImageFileName)),
                              File(kImageFileName)) &&
                  QDir::setCurrent(m_dir.path());
    }
    ~StartFolder() { QDir::setCurrent(m_saved); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    bool Ready() const { return m_ready; }
    QString Path() const { return m_dir.path(); }
    QString File(const char* name) const {
        return QDir(m_dir.path()).filePath(QLatin1String(name));
    }

private:
    QString m_saved;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// The set-up of the tests that save and open files from the window: a private profile and a
// private home (the file dialogs start in the documents folder or home, whatever the real home
// holds), the message boxes recorded, and for each test a fresh start folder with the firmware
// image of `imageFolder`.
class FileTestSetUp {
public:
    explicit FileTestSetUp(QString imageFolder) : m_imageFolder(std::move(imageFolder)) {}

    // Once, before the first test.
    bool Install() {
        if (!m_profile.Install() || !m_home.isValid()) {
            return false;
        }
        qputenv("HOME", m_home.path().toUtf8());
        g_strAppName = QStringLiteral("TQ580_Emu");
        SetMessageHook(RecordMessage);
        return true;
    }
    // Before each test.
    bool StartTest() {
        g_shown.clear();
        g_answer = kIdOk;
        m_start = std::make_unique<StartFolder>(m_imageFolder);
        return m_start->Ready();
    }
    // After each test: the start folder goes, and the current folder is the one before it.
    void EndTest() { m_start.reset(); }

    const StartFolder& Start() const { return *m_start; }

private:
    QString m_imageFolder;
    PrivateProfile m_profile;
    QTemporaryDir m_home;
    std::unique_ptr<StartFolder> m_start;
};

// An image of NOPs, scrambled as image files are: the engine runs it without showing anything.
inline bool WriteNopImage(const QString& path) {
    std::vector<std::uint8_t> bytes(256, 0);
    Scramble(bytes);
    return WriteBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
}

// Answers every menu or modal dialog of type W that shows while the code under test waits in
// its own event loop. Each showing is answered once; the answer must close it.
template <typename W>
class User : public QObject {
public:
    explicit User(std::function<void(W*)> answer) : m_answer(std::move(answer)) {
        connect(&m_poll, &QTimer::timeout, this, &User::Poll);
        m_poll.start(1);
    }
    int Showings() const { return m_showings; }

private:
    void Poll() {
        W* widget = qobject_cast<W*>(QApplication::activePopupWidget());
        if (widget == nullptr) {
            widget = qobject_cast<W*>(QApplication::activeModalWidget());
        }
        if (widget == nullptr || !widget->isVisible()) {
            return;
        }
        ++m_showings;
        m_answer(widget);
    }

    std::function<void(W*)> m_answer;
    QTimer m_poll;
    int m_showings = 0;
};

} // namespace tq580::testing
