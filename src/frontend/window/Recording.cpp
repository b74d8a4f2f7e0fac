// "Record…": the display recorded as the window paints it, at every 10 ms refresh, into an
// animated GIF through the recording library the command-line tool uses as well.
#include "export/SaveDisplay.h"
#include "export/SaveRecording.h"
#include "frontend/app/Folders.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"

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

void CTQ580_EmuDlg::StartRecording(const QString& path) {
    m_recorder = std::make_unique<DisplayRecorder>();
    m_strRecordPath = path;
    m_recordPicture = {};
    m_menuPopup->SetRecordingMark(true);
    RecordRefresh(); // the display as it is when the recording starts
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
    const QString problem = WriteRecordingFile(m_strRecordPath, gif);
    if (!problem.isEmpty()) {
        ShowMessage(this, g_strAppName,
                    QStringLiteral("The display recording could not be saved as ") +
                        m_strRecordPath + QStringLiteral(".\n") + problem,
                    kMbOk | kMbIconError);
    }
    return problem;
}

} // namespace tq580
