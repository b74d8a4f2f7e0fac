// File names and file contents in messages: shown as plain text, never as markup, with control
// characters quoted so that they cannot forge a line.
#include "ui/MessageBox.h"
#include "ui/ShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tq580;

class MessageTextTest : public QObject {
    Q_OBJECT

private slots:
    void theBoxShowsMarkupAsText() {
        SetMessageHook(nullptr);
        Qt::TextFormat shown = Qt::AutoText;
        QString text;
        // The box is modal: it is looked at, then closed, from the event loop it runs.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shown = box->textFormat();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        const QString message = QStringLiteral("The file <i>name</i>.gif could not be read.");
        QCOMPARE(ShowMessage(nullptr, QStringLiteral("T"), message, kMbOk | kMbIconError), kIdOk);
        QCOMPARE(shown, Qt::PlainText);
        QCOMPARE(text, message);
    }

    void fileBorneTextIsQuoted() {
        const struct {
            QString given;
            QString shown;
        } cases[] = {
            {QStringLiteral("/a/plain name.gif"), QStringLiteral("plain name.gif")},
            {QStringLiteral("/a/two\nlines.gif"), QStringLiteral("two\\x0Alines.gif")},
            {QStringLiteral("/a/\x1B[2Jclear.gif"), QStringLiteral("\\x1B[2Jclear.gif")},
            {QStringLiteral("/a/Zo\u00eb \u2013 <b>.gif"),
             QStringLiteral("Zo\u00eb \u2013 <b>.gif")},
        };
        for (const auto& c : cases) {
            QCOMPARE(ShownFileName(c.given), c.shown);
        }
        // A megabyte-long text keeps its ends and leaves out its middle.
        const QString huge = QString(1 << 20, QLatin1Char('x'));
        QVERIFY(ShownText(huge).size() < 400);
    }
};

QTEST_MAIN(MessageTextTest)
#include "MessageTextTest.moc"
