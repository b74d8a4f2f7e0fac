// The main window: the faceplate picture with the live display over its display area and 32
// invisible hit areas over its keys. It owns the engine and the firmware image, runs the 10 ms
// display refresh, turns clicks, keys and the wheel into key presses and zoom steps, and on
// closing stops the engine before anything else touches it and removes its temporary files.
//
// The work is split by concern: CTQ580_EmuDlg.cpp (start-up and closing), Firmware.cpp (image,
// engine start and restart), Face.cpp (artwork and painting), Zoom.cpp (layout), Keys.cpp
// (buttons and keyboard), Commands.cpp (menu commands, window state and configuration),
// ChipState.cpp (saving and loading the chip's state), Debugging.cpp (the debugger window and the
// engine's stop notifications), KeyLog.cpp (the key log's strip under the faceplate),
// Recording.cpp (the display recorded as an animated GIF).
#pragma once

#include "engine/StopReason.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/keys/KeyboardFilter.h"
#include "frontend/login/ReadConfig.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/renderer/PendingBitmapFiles.h"
#include "recording/DisplayRecorder.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace tq580 {

class CEmuEngine;
class CLCDWnd;
class CxSkinButton;
class DebuggerWindow;
class RecordingFile;
class KeyLogStrip;

class CTQ580_EmuDlg : public QWidget, private KeyPort, private KeyboardTarget {
    Q_OBJECT
public:
    static constexpr int kDisplayTimerPeriodMs = 10; // IDT_DISPLAY
    static constexpr int kFirmwareSettleMs = 600;
    static constexpr int kRestartPauseMs = 200;
    static constexpr int kKeyUpDelayMs = 30;

    explicit CTQ580_EmuDlg(QWidget* parent = nullptr);
    ~CTQ580_EmuDlg() override;

    // Start-up in its fixed order; the window is shown near the end, once everything it shows
    // is ready. Returns true.
    bool OnInitDialog();

    // ---- Firmware and engine ------------------------------------------------------------------
    bool StartFirmware();
    int PrepareEngine();
    void RestartEngine();
    CEmuEngine* Engine() { return m_pEngine.get(); }
    // The firmware image read at start (absolute), empty before.
    const std::filesystem::path& ImagePath() const { return m_imagePath; }

    // ---- Debugger -----------------------------------------------------------------------------
    // ID_DEBUGGER and F12: opens the debugger window beside the calculator, or raises it.
    void OnDebugger() override;
    // The debugger window once opened (it stays while hidden), else none.
    DebuggerWindow* Debugger() const;

    // ---- Key log ------------------------------------------------------------------------------
    // ID_KEY_LOG and Ctrl+K: shows or hides the strip of the last keys pressed under the
    // faceplate (the window grows by its height) and saves the choice for the next run.
    void OnKeyLog() override;
    bool KeyLogShown() const { return m_bKeyLog; }
    KeyLogStrip* KeyLogWindow() { return m_pKeyLog; }

    // ---- Display ------------------------------------------------------------------------------
    // Reads the LCD memory and repaints the display when a segment changed.
    void UpdateLcd();
    CLCDWnd* LcdWindow() { return m_pLcd; }

    // ---- Artwork ------------------------------------------------------------------------------
    // Pictures are drawn in memory at the screen's pixels (the window's size times its pixel
    // ratio); the renderer's bitmap files follow a moment later.
    // (Current directory: the per-user folder.)
    int ExtractResource(int id, const QString& path);
    // The faceplate at width x height of the window's units.
    void RenderFace(int width, int height);
    void RenderPressed(int key);
    // The display icon at `size` pixels: the renderer's, or drawn in memory without its folder.
    QImage IconPicture(int icon, QSize size);
    // The display's icons at `zoom`, for exports and for the screen.
    void RenderLcdIcons(double zoom);
    // The screen's pixels per unit of the window: 1, or more on a scaled desktop.
    double PixelRatio() const;
    QSize ScreenPixels(QSize size) const;
    // Draws the artwork again when the window has moved to a screen of another pixel ratio.
    void FollowPixelRatio();
    // Writes the renderer's bitmap files still due (they follow the pictures shortly).
    void FlushArtworkFiles() { m_files.Flush(); }
    // Switches the faceplate to colour `index` (0 pink, 1 blue, 2 green, 3 gray); returns it.
    int SetColor(int index);
    const QImage& FaceImage() const { return m_bmpFace; }
    const QImage& PressedImage() const { return m_bmpPressed; }

    // ---- Layout -------------------------------------------------------------------------------
    void CreateLcdWindow();
    void PlaceButtons(double zoom);
    QRect PlaceLcd(double zoom);
    void ApplyZoom(double zoom);
    double Zoom() const { return m_dZoom; }
    int ZoomIndex() const { return m_nZoomIndex; }
    QSize FaceSize() const { return {m_nFaceWidth, m_nFaceHeight}; }
    // The faceplate, and under it the key log's strip while it is shown.
    QSize WindowSize() const;
    CxSkinButton* Button(int key) { return m_buttons.at(static_cast<std::size_t>(key)); }

    // ---- Commands (menus, clipboard, files) ---------------------------------------------------
    void BuildMenus();
    // Runs the handler of a menu command; 0 (a cancelled menu) and unknown ids do nothing.
    void OnCommand(int commandId);
    // Opens the context menu at `globalPos` and posts the chosen command to the window.
    void ShowContextMenu(const QPoint& globalPos);
    void OnChangeColor();
    void OnColorPink();
    void OnColorBlue();
    void OnColorGreen();
    void OnColorGray();
    void OnCopyWithFrame();
    void OnCopyDisplay() override;
    void OnSaveDisplay() override;
    void OnCalculatorManual();
    void OnEmulatorManual();
    void OnReset();
    void OnResetCommand() override;
    void OnAbout();
    void OnExit();
    // "Save State…" and "Load State…" (also Ctrl+Shift+S and Ctrl+Shift+O): the chip's complete
    // state to a file and back. A file that is refused changes nothing.
    void OnSaveState() override;
    void OnLoadState() override;
    // The display as it is now, with the black frame when "Copy with Frame" is on; empty when
    // the display delivered no pixels.
    QImage DisplayImage();
    // "Record…" (also Ctrl+Shift+R): the first use asks for a GIF file and starts recording; the
    // next stops and writes the file.
    void OnRecordDisplay() override;
    // Records the display to `path` from now on: the display image (as DisplayImage makes it) at
    // every 10 ms refresh of the timer, a frame for each change. The file is made at once; when
    // it cannot be, a box says why and nothing is recorded (false).
    bool StartRecording(const QString& path);
    // Ends the recording and writes its file (through a temporary one). When that fails, a box
    // says why and offers another place, as often as the user wants to try one. Returns the
    // last problem, or empty once the recording is saved.
    QString StopRecording();
    bool IsRecording() const { return m_recorder != nullptr; }
    ContextMenu* Menu() { return m_menuPopup.get(); }
    int Color() const { return m_nColor; }
    bool CopyFrame() const { return m_bCopyFrame; }
    const QString& SaveFolder() const { return m_strSaveFolder; }
    // The folder the state dialogs open in: the last one a state was saved to or loaded from.
    const QString& StateFolder() const { return m_strStateFolder; }
    // WM_EMU_LOGIN: the login asked for by the configuration file.
    void OnLogin();

    // The keyboard's click on button `buttonId`.
    void ClickButton(int buttonId) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // KeyPort: the engine's key hand-over (nothing once the engine is gone).
    void WakeCore() override;
    RunState GetRunState() override;
    void PressKey(const KeyRow& row) override;
    void ReleaseKey(const KeyRow& row) override;

    // Called on the worker thread: posts the stop to this window's thread.
    void InstallStopHandler();
    void OnEngineStopped(StopReason reason);
    void CreateArtworkFiles();
    void StartRenderer();
    // While the window starts, RenderFace only notes the size; the faceplate of the final size
    // (after the saved state) is drawn in the background from StartFaceJob, while the firmware
    // settles, and taken by FinishFaceJob before the window shows.
    void StartFaceJob();
    void FinishFaceJob();
    // What draws the faceplate of the current colour at `pixels`: the renderer, or the
    // compiled-in artwork when the artwork folder may not be used.
    std::function<QImage()> FaceDrawing(QSize pixels) const;
    void CreateSegmentImages();
    void OnKeyDownMessage(int key);
    void OnKeyUpMessage();
    void PaintKeypad(const QImage* image);
    QRect KeypadBand() const;
    void OnColor(int color);
    void RestoreWindowState();
    void RestoreKeyLog();
    // Fixes the window at WindowSize() and places the key log's strip under the faceplate.
    void FitWindow();
    int KeyLogHeight() const;
    void SaveWindowState();
    // One refresh of a recording under way: the display image, drawn again only when it may
    // have changed.
    void RecordRefresh();
    bool ReadConfiguration();
    void OnClose();

    // Members in construction order; the engine comes last.
    ConfiguredLogin m_configuredLogin; // the user name and password of the configuration file
    int m_nZoomIndex;
    bool m_bLoginRequired = false;
    bool m_bCopyFrame = true;
    int m_nColor = 3;
    std::vector<std::uint16_t> m_pImage;
    std::filesystem::path m_imagePath;
    int m_nImageWords = 0;
    bool m_bImagePending = false;
    QImage m_bmpFace;             // at the screen's pixels
    QImage m_bmpPressed;          // at the screen's pixels
    double m_dArtworkRatio = 1.0; // the pixel ratio the pictures were drawn for
    bool m_bDeferFace = false;
    QSize m_deferredFace;
    std::future<QImage> m_faceJob;
    const QImage* m_pKeypadImage = nullptr; // what the keypad band shows: the pressed faceplate,
                                            // or none for the plain one
    int m_nBaseFaceWidth = 0;
    int m_nBaseFaceHeight = 0;
    int m_nFaceWidth = 0;
    int m_nFaceHeight = 0;
    QImage m_lcdBack;
    QImage m_lcdDot;
    CLCDWnd* m_pLcd = nullptr;
    KeyLogStrip* m_pKeyLog = nullptr;
    bool m_bKeyLog = false;
    double m_dZoom = 1.0;
    QString m_strSaveFolder;
    QString m_strStateFolder;
    PendingBitmapFiles m_files;
    KeyPressProtocol m_keys;
    std::array<CxSkinButton*, 32> m_buttons{};
    KeyboardFilter m_keyboard;
    std::unique_ptr<ContextMenu> m_menuPopup;
    QTimer m_displayTimer;
    QTimer m_keyUpTimer;
    std::unique_ptr<DisplayRecorder> m_recorder; // while recording
    std::unique_ptr<RecordingFile> m_recordFile; // while recording
    RgbPicture m_recordPicture;                  // the last display image drawn for the recording
    bool m_bRecordFrame = true;                  // ... with the frame or without
    bool m_bRecordStale = true;                  // a segment changed since that image was drawn
    bool m_bClosed = false;
    QPointer<DebuggerWindow> m_debugger; // a child window; deleted before the engine goes
    std::unique_ptr<CEmuEngine> m_pEngine;
};

} // namespace tq580
