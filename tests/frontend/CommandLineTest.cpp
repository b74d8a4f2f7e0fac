// The front panel's command line: what each argument list asks for, the texts it prints and
// which start folders can be used.
#include "frontend/app/CommandLine.h"

#include "tq580/Version.h"

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tq580;

namespace {

// Splits on spaces; "''" stands for an empty argument.
std::vector<std::string> Words(const QString& text) {
    // Qt::SkipEmptyParts drops runs of spaces, and an empty text gives no words at all, so an
    // empty argument has to be spelled as two quotes: "--start-folder ''" becomes
    // {"--start-folder", ""}.
    std::vector<std::string> words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        words.push_back(word == QLatin1String("''") ? std::string() : word.toStdString());
    }
    return words;
}

CommandLine Parse(const std::vector<std::string>& words) {
    // ParseCommandLine takes string_views, which point into the caller's strings; those stay alive
    // for the whole call. The list holds only the arguments after the program name, which is why
    // "--help" on its own gives Help.
    const std::vector<std::string_view> args(words.begin(), words.end());
    return ParseCommandLine(args);
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void Parses_data();
    void Parses();
    void ProgramNameIsTheFileNameWithoutExtension_data();
    void ProgramNameIsTheFileNameWithoutExtension();
    void TextsNameTheProgram();
    void StartFolderProblems();
    void UnreadableFolderIsRefused();
};

// Each row holds the argument words, the expected Action stored as an int so the column needs no
// metatype for the enum, the folder that should be parsed and the problem text; an empty folder or
// problem means none is expected.
void CommandLineTest::Parses_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    using Action = CommandLine::Action;
    const auto row = [](const char* name, const char* args, Action action, const char* folder,
                        const char* problem) {
        QTest::newRow(name) << QString::fromUtf8(args) << static_cast<int>(action)
                            << QString::fromUtf8(folder) << QString::fromUtf8(problem);
    };
    row("nothing: the current folder", "", Action::Run, "", "");
    row("--help", "--help", Action::Help, "", "");
    row("-h", "-h", Action::Help, "", "");
    row("--version", "--version", Action::Version, "", "");
    row("folder", "--start-folder /usr/share/tq580/demo", Action::Run, "/usr/share/tq580/demo", "");
    row("folder with =", "--start-folder=demo", Action::Run, "demo", "");
    // --start-folder takes the next word whatever it looks like, so "--help" here is a folder name
    // and the action stays Run.
    row("a folder that looks like an option", "--start-folder --help", Action::Run, "--help", "");
    // A later --help still wins, and the folder already parsed is kept in the result.
    row("help after a folder", "--start-folder d --help", Action::Help, "d", "");
    // Of --version and an unknown option, the one that comes first decides: --version first gives
    // Version with no problem, while --frob before --help is already an error.
    row("version before an unknown option", "--version --frob", Action::Version, "", "");
    row("unknown option before help", "--frob --help", Action::UsageError, "",
        "unknown option '--frob'");
    row("unknown short option", "-x", Action::UsageError, "", "unknown option '-x'");
    // Options that Qt itself understands get no special treatment and are refused like any other.
    row("Qt's own option", "-platform offscreen", Action::UsageError, "",
        "unknown option '-platform'");
    // Options match only when spelled in full, so a prefix of --start-folder is unknown.
    row("a prefix of the option", "--start", Action::UsageError, "", "unknown option '--start'");
    row("folder missing", "--start-folder", Action::UsageError, "",
        "option --start-folder needs a folder");
    // An empty folder counts as missing, whether it is a separate word or comes after =.
    row("empty folder", "--start-folder ''", Action::UsageError, "",
        "option --start-folder needs a folder");
    row("empty folder with =", "--start-folder=", Action::UsageError, "",
        "option --start-folder needs a folder");
    // A second --start-folder, in either spelling, is an error rather than a replacement of the
    // first one, and the folder column is then empty.
    row("folder twice", "--start-folder a --start-folder=b", Action::UsageError, "",
        "option --start-folder given twice");
    row("plain argument", "demo", Action::UsageError, "", "unexpected argument 'demo'");
    // A lone dash is treated as a plain argument, not as an option.
    row("a lone dash", "-", Action::UsageError, "", "unexpected argument '-'");
}

void CommandLineTest::Parses() {
    QFETCH(QString, args);
    QFETCH(int, action);
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    const CommandLine line = Parse(Words(args));
    QCOMPARE(static_cast<int>(line.action), action);
    // startFolder is a filesystem path, turned back into text with string() so that it compares
    // against the row's folder.
    QCOMPARE(QString::fromStdString(line.startFolder.string()), folder);
    QCOMPARE(QString::fromStdString(line.problem), problem);
}

// An empty path falls back to TQ580_Emu; otherwise the folder part and the extension are dropped,
// so build/TQ580_Emu.bin gives TQ580_Emu.
void CommandLineTest::ProgramNameIsTheFileNameWithoutExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("installed") << "/usr/bin/TQ580_Emu"
                               << "TQ580_Emu";
    QTest::newRow("relative") << "./TQ580_Emu"
                              << "TQ580_Emu";
    QTest::newRow("with extension") << "build/TQ580_Emu.bin"
                                    << "TQ580_Emu";
    QTest::newRow("bare") << "calc"
                          << "calc";
    QTest::newRow("none given") << ""
                                << "TQ580_Emu";
}

void CommandLineTest::ProgramNameIsTheFileNameWithoutExtension() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(ProgramName(path.toStdString())), name);
}

// Each text takes the program name as a parameter. The version line is the name, a space, kVersion
// and a newline. The usage text starts with the Usage line and lists each option on its own line,
// indented by two spaces. The error line names the program twice, the second time in the hint to
// run --help.
void CommandLineTest::TextsNameTheProgram() {
    QCOMPARE(VersionText("TQ580_Emu"), std::string("TQ580_Emu ") + kVersion + "\n");
    const std::string usage = UsageText("calc");
    QVERIFY(usage.starts_with("Usage: calc [--start-folder DIR]\n"));
    for (const char* option : {"--start-folder DIR", "-h, --help", "--version"}) {
        QVERIFY2(usage.find(std::string("\n  ") + option + "\n") != std::string::npos, option);
    }
    QCOMPARE(UsageErrorText("calc", "unknown option '-x'"),
             std::string("calc: unknown option '-x' (calc --help lists the options)\n"));
}

// StartFolderProblem returns an empty string for a usable folder and a short reason for any other
// path.
void CommandLineTest::StartFolderProblems() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    // The temporary ofstream is closed at the end of the statement, so the file is on disk before
    // the checks below run.
    std::ofstream(root / "file") << "x";
    QCOMPARE(StartFolderProblem(root), std::string());
    QCOMPARE(StartFolderProblem(root / "missing"), std::string("no such folder"));
    QCOMPARE(StartFolderProblem(root / "file"), std::string("not a folder"));
    // A path below a regular file reports "no such folder", not "not a folder".
    QCOMPARE(StartFolderProblem(root / "file" / "below"), std::string("no such folder"));
    // A symlink that points to a folder is followed and accepted.
    std::filesystem::create_directory_symlink(root, root / "link");
    QCOMPARE(StartFolderProblem(root / "link"), std::string());
}

void CommandLineTest::UnreadableFolderIsRefused() {
    // Mode 0300 keeps write and search for the owner but removes read, so the path is an existing
    // folder that cannot be listed. root passes permission checks, hence the skip.
    if (::geteuid() == 0) {
        QSKIP("root reads every folder");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path locked = std::filesystem::path(dir.path().toStdString()) / "l";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0300);
    // Afterwards the mode goes back to 0700, so the folder can be listed again when QTemporaryDir
    // removes it.
    QCOMPARE(StartFolderProblem(locked), std::string("no permission to read it"));
    ::chmod(locked.c_str(), 0700);
}

// No application object is created, because none of these checks builds a GUI object.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
