// "Save State…" and "Load State…": the chip's complete state to a file and back, taken from and
// put into the engine while its worker is held parked (WorkerHold says why parked).
#include "engine/CEmuEngine.h"
#include "engine/Snapshot.h"
#include "export/ChipStateFiles.h"
#include "export/ReplaceFile.h"
#include "export/SaveDisplay.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "frontend/window/WorkerHold.h"
#include "ui/MessageBox.h"

#include <QFileInfo>
#include <span>

namespace tq580 {
namespace {

constexpr char kNoChipText[] = "No firmware runs: there is no chip state to save or load.";
constexpr char kNotHeldText[] = "The calculator did not stop in time; nothing was changed.";

// The folder of a chosen file, with the trailing "/" the dialogs' folders have.
QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + u'/';
}

} // namespace

void CTQ580_EmuDlg::OnSaveState() {
    if (m_strStateFolder.isEmpty()) {
        m_strStateFolder = DefaultSaveFolder();
    }
    if (!m_pEngine || m_pImage.empty()) {
        ShowMessage(this, g_strAppName, QString::fromLatin1(kNoChipText), kMbOk | kMbIconWarning);
        return;
    }
    const std::optional<QString> path = RunSaveStateDialog(
        this, m_strStateFolder, DefaultStateFileName(QLatin1String(kImageFileName)));
    if (!path || !MayReplaceFile(this, g_strAppName, *path)) {
        return;
    }
    m_strStateFolder = FolderOf(*path);
    // The state of the moment the file was chosen; the calculator runs on while it is written.
    std::vector<std::uint8_t> bytes;
    {
        WorkerHold hold(*m_pEngine);
        if (!hold.Held()) {
            ShowMessage(this, g_strAppName,
                        StateNotSavedText(*path, QString::fromLatin1(kNotHeldText)),
                        kMbOk | kMbIconError);
            return;
        }
        bytes = SaveSnapshot(*m_pEngine);
    }
    const QByteArray file(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    QString note;
    if (const QString error = WriteFileReplacing(*path, file, &note); !error.isEmpty()) {
        ShowMessage(this, g_strAppName, StateNotSavedText(*path, error), kMbOk | kMbIconError);
    } else if (!note.isEmpty()) {
        ShowMessage(this, g_strAppName, note, kMbOk | kMbIconWarning);
    }
}

void CTQ580_EmuDlg::OnLoadState() {
    if (m_strStateFolder.isEmpty()) {
        m_strStateFolder = DefaultSaveFolder();
    }
    if (!m_pEngine || m_pImage.empty()) {
        ShowMessage(this, g_strAppName, QString::fromLatin1(kNoChipText), kMbOk | kMbIconWarning);
        return;
    }
    const std::optional<QString> path = RunLoadStateDialog(this, m_strStateFolder);
    if (!path) {
        return;
    }
    m_strStateFolder = FolderOf(*path);
    const StateFileBytes file = ReadStateFileBytes(*path);
    if (!file.problem.isEmpty()) {
        ShowMessage(this, g_strAppName, StateNotLoadedText(*path, file.problem),
                    kMbOk | kMbIconError);
        return;
    }
    // A key still held goes up on the chip it went down on, not on the loaded one.
    m_keys.FinishRelease();
    SnapshotProblem problem;
    {
        WorkerHold hold(*m_pEngine);
        if (!hold.Held()) {
            problem = {SnapshotError::None, kNotHeldText};
        } else {
            problem = LoadSnapshot(
                *m_pEngine, std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                      static_cast<std::size_t>(file.bytes.size())));
            if (!problem) {
                UpdateLcd(); // the loaded display, before the worker moves on
            }
        }
    }
    // Shown with the calculator running again.
    if (!problem.message.empty()) {
        ShowMessage(this, g_strAppName,
                    StateNotLoadedText(*path, QString::fromStdString(problem.message)),
                    kMbOk | kMbIconError);
    }
}

} // namespace tq580
