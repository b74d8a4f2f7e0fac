// The about box: the application icon, the version and a few words about the program.
#pragma once

#include <QDialog>

class QPushButton;

namespace tq580 {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The title is "About " followed by the application name.
    explicit CAboutDlg(QWidget* parent = nullptr);

    QPushButton* OkButton() const { return m_ok; }

private:
    QPushButton* m_ok = nullptr;
};

inline constexpr char kAboutVersionText[] = "Version 1.0";

} // namespace tq580
