// "Record…": the display recorded as the window paints it, at every 10 ms refresh, into an
// animated GIF through the recording library the command-line tool uses as well.
#include "export/SaveDisplay.h"
#include "export/SaveRecording.h"
#include "frontend/app/Folders.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"
#include "ui/ShownText.h"

namespace tq580 {

void CTQ580_EmuDlg::OnRecordDisplay() {
    if (m_recorder) {
        StopRecording();
        return;
    }
    m_strSaveFolder = DefaultSaveFolder(); // the folder "Save Display" opens in
    if (const std::optional<QString> path =
            ChooseRecordingFile(this, m_strSaveFolder, g_strAppName)) {
        StartRecording(*path);
    }
}

namespace {

QString NotSavedText(const QString& path, const QString& problem) {
    return QStringLiteral("The display recording could not be saved as ") + ShownFileName(path) +
           QStringLiteral(".\n") + problem;
}

} // namespace

bool CTQ580_EmuDlg::StartRecording(const QString& path) {
    auto file = std::make_unique<RecordingFile>(path);
    if (const QString problem = file->Open(); !problem.isEmpty()) {
        ShowMessage(this, g_strAppName,
                    QStringLiteral("The display cannot be recorded as ") + ShownFileName(path) +
                        QStringLiteral(".\n") + problem,
                    kMbOk | kMbIconError);
        return false;
    }
    m_recordFile = std::move(file);
    m_recorder = std::make_unique<DisplayRecorder>();
    m_recordPicture = {};
    m_menuPopup->SetRecordingMark(true);
    RecordRefresh(); // the display as it is when the recording starts
    return true;
}

void CTQ580_EmuDlg::RecordRefresh() {
    if (!m_recorder || m_pLcd == nullptr) {
        return;
    }
    // The image changes with a segment, the zoom or the frame option; otherwise the last one
    // stands.
    const bool stale = m_bRecordStale || m_recordPicture.IsEmpty() ||
                       m_bRecordFrame != m_bCopyFrame ||
                       m_recordPicture.width != m_pLcd->DisplayWidth() ||
                       m_recordPicture.height != m_pLcd->DisplayHeight();
    if (stale) {
        m_recordPicture = PictureFromImage(DisplayImage());
        m_bRecordFrame = m_bCopyFrame;
        m_bRecordStale = false;
    }
    if (!m_recordPicture.IsEmpty()) {
        m_recorder->AddRefresh(m_recordPicture);
    }
}

QString CTQ580_EmuDlg::StopRecording() {
    if (!m_recorder) {
        return {};
    }
    const std::vector<std::uint8_t> gif = m_recorder->Finish();
    m_recorder.reset();
    m_menuPopup->SetRecordingMark(false);
    std::unique_ptr<RecordingFile> file = std::move(m_recordFile);
    if (gif.empty()) { // nothing another place could take either
        const QString problem = file->Finish(gif);
        ShowMessage(this, g_strAppName, NotSavedText(file->Path(), problem), kMbOk | kMbIconError);
        return problem;
    }
    // The frames are kept until they are saved or the user gives them up.
    for (;;) {
        const QString problem = file->Finish(gif);
        if (problem.isEmpty()) {
            return {};
        }
        const int answer =
            ShowMessage(this, g_strAppName,
                        NotSavedText(file->Path(), problem) +
                            QStringLiteral("\nDo you want to save it in another place?"),
                        kMbYesNo | kMbIconError);
        std::optional<QString> other;
        if (answer == kIdYes) {
            other = ChooseRecordingFile(this, m_strSaveFolder, g_strAppName);
        }
        if (!other) {
            return problem;
        }
        // A place that cannot be written either says so at the next turn, and asks again.
        file = std::make_unique<RecordingFile>(*other);
    }
}

} // namespace tq580
