// "Laden Optimieren" in the window, and Qt's own texts in German.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>


#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/german_texts.h"
#include "loader/data_file.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "model/registries.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Compared as a whole, so a new wording in the program has to be repeated here.
const QString kCopyWrittenWhole = QStringLiteral(
    "Es wurde erfolgreich eine optimierte Kopie erstellt. Sie enthält auch die Zeilen vor dem ersten #define und ab "
    "der ersten function-Zeile, weil dort Daten stehen, die der Loader liest; nur Kommentare sind entfernt.\r\n"
    "Solange exakt die selbe Datei ausgewählt ist, wird automatisch die Kopie genommen.");
// Starts with a line break because it follows the path in the same label.
const QString kCopyLabelLine = QStringLiteral("\r\n(Optimierte Kopie)");

// Records every box instead of showing it; the open-file dialog is cancelled.
class RecordingDialogs : public Dialogs {
public:
    QString lastProposed;  // where the last open-file dialog opened
    std::vector<std::pair<std::string, QString>> shown;
    std::function<void()> onMessage;

    // Records first and then runs the hook, so the hook sees the window as it is at the moment the
    // box would open.
    void message(const QString& text) override {
        shown.emplace_back("message", text);
        if (onMessage) onMessage();
    }
    void error(const QString& text) override { shown.emplace_back("error", text); }
    bool question(const QString& text) override {
        shown.emplace_back("question", text);
        return false;
    }
    // An empty name stands for a cancelled dialog. The "open" entry lets a test notice that a
    // dialog came up at all.
    QString openFileName(const QString& proposed) override {
        lastProposed = proposed;
        shown.emplace_back("open", QString());
        return {};
    }
};

// Builds a window over a temporary directory and takes it through path, load and wait, so a test
// begins with the data of daten.ini loaded and no boxes recorded. Tests with several cases call
// SetUp again for each, which rewrites the files and replaces the window.
class CopyWindowTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::string dataFile;

    void SetUp() override {
        // Must come before the window is made, so that no real box can open and block the run.
        setDialogs(&dialogs);
        // Its first macro is used by the object below.
        dir.write("daten.ini", crlf({"; Testdaten", "#define KOSTEN 120", "OBJECT:Testkrieger", "\"Krieger\"",
                                     "Object Testkrieger", "  DisplayName = OBJECT:Testkrieger",
                                     "  BuildCost = KOSTEN ; Kommentar", "End", "function Skript()", "Object Nie"}));
        dataFile = dir.path() + "/daten.ini";
        dir.write("Variablen/Einstellungen.txt", crlf({dataFile}));
        dir.write("Variablen/Optimieren.txt", crlf({"#define", "function"}));
        form = std::make_unique<TForm1>();
        // Stopped before events are processed, so the timer cannot fire among the calls below.
        form->startTimer->stop();
        form->Dateipfad();
        form->Analysieren();
        // The load runs beside the window; without the wait the tests would look at data that are
        // not there yet.
        form->waitForWork();
        dialogs.shown.clear();
    }
    void TearDown() override {
        // The window goes first, while the dialogs it may call are still set.
        form.reset();
        setDialogs(nullptr);
    }

    // True only if KOSTEN was replaced by 120 and reading went on past the function line: the
    // second object is "Nie", which stands behind it.
    bool loadedWithCost120() const {
        const Registries& data = form->data();
        return data.ObjectList.size() == 2 && data.ObjectList[0]->Name == "Testkrieger" &&
               data.ObjectList[0]->BuildCost == 120;
    }
};

// The data file goes on past "function" with an object: the copy keeps it.
TEST_F(CopyWindowTest, ButtonWritesTheCopyThatTheNextStartFinds) {
    ASSERT_TRUE(loadedWithCost120());
    // The copy's name depends on the last-access time, and after this call the program's own read
    // may move that time. Dateipfad() further down must find the copy all the same.
    lastAccessBeforeModification(dataFile);
    // The bar follows the worker, and it is gone before the box comes.
    bool barMovedWhileShown = false;
    bool barHiddenAtTheBox = false;
    QObject::connect(form->progressBar, &QProgressBar::valueChanged, form.get(), [&](int position) {
        // isHidden() asks for the bar's own state; isVisible() would also be false as long as the
        // window around it is not shown. Position 0 is left out, as a mere reset is no movement.
        if (position > 0 && !form->progressBar->isHidden()) barMovedWhileShown = true;
    });
    dialogs.onMessage = [&] { barHiddenAtTheBox = form->progressBar->isHidden(); };

    // A real click also tests the button's connection, which a direct call of
    // optimizeButtonClick() would bypass.
    QTest::mouseClick(form->optimizeButton, Qt::LeftButton);
    form->waitForWork();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], std::make_pair(std::string("message"), kCopyWrittenWhole));
    EXPECT_TRUE(barMovedWhileShown);
    EXPECT_TRUE(barHiddenAtTheBox);
    EXPECT_TRUE(form->progressBar->isHidden());
    // The first line records the source file. The pure comment line is gone, and "  BuildCost =
    // KOSTEN ; Kommentar" becomes "BuildCost = KOSTEN ", with the blank before the semicolon kept.
    EXPECT_EQ(dir.read(copyPath(dataFile)),
              crlf({recordLine(*recordOf(dataFile)), "#define KOSTEN 120", "OBJECT:Testkrieger", "\"Krieger\"",
                    "Object Testkrieger", "DisplayName = OBJECT:Testkrieger", "BuildCost = KOSTEN ", "End",
                    "function Skript()", "Object Nie"}));
    // The label was set before the copy existed, and nothing was reloaded.
    EXPECT_FALSE(form->dataPathLabel->text().contains(kCopyLabelLine));
    EXPECT_EQ(form->data().ObjectList.size(), 2u);

    // What the next start does: the copy is found and loads the same values.
    form->Dateipfad();
    EXPECT_TRUE(form->dataPathLabel->text().endsWith(kCopyLabelLine));
    // Cleared so that the check for no boxes covers this load alone.
    dialogs.shown.clear();
    form->Analysieren();
    form->waitForWork();
    EXPECT_TRUE(loadedWithCost120());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(QStringLiteral("Fertig geladen in ")));
}

// Saved in an editor that keeps the last-access time: the copy keeps its
// name but no longer fits; the file is read and the load's message says so.
TEST_F(CopyWindowTest, OutdatedCopyIsPassedOverAndTheLoadSaysSo) {
    form->optimizeButtonClick();
    form->waitForWork();
    ASSERT_TRUE(fs::exists(copyPath(dataFile)));
    // Taken after the copy was made, since making it reads the file and may move the access time.
    struct stat before {};
    ASSERT_EQ(::stat(dataFile.c_str(), &before), 0);
    // One object at cost 150 instead of two with 120 first: the result tells which of the two
    // files was read.
    dir.write("daten.ini", crlf({"; Testdaten", "#define KOSTEN 150", "Object Testkrieger", "  BuildCost = KOSTEN"}));
    // Puts back the old access time but leaves the modification time of the write above.
    timespec times[2] = {before.st_atim, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dataFile.c_str(), times, 0), 0);
    dialogs.shown.clear();

    form->Dateipfad();
    EXPECT_FALSE(form->dataPathLabel->text().contains(kCopyLabelLine));
    form->Analysieren();
    form->waitForWork();
    ASSERT_EQ(form->data().ObjectList.size(), 1u);
    EXPECT_EQ(form->data().ObjectList[0]->BuildCost, 150);
    EXPECT_TRUE(dialogs.shown.empty());
    const QString done = form->statusBar()->currentMessage();
    EXPECT_TRUE(done.startsWith(QStringLiteral("Fertig geladen in "))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("passt nicht mehr zur Datei"))) << done.toStdString();
}

// Empty, binary and foreign files: the load fails with its reason, the
// data loaded before stay, and "Laden Optimieren" writes no copy.
TEST_F(CopyWindowTest, FileWithoutObjectsKeepsTheDataAndGetsNoCopy) {
    std::string binary;
    // 131 is odd, so 256 steps run through every byte value once; the 2048 bytes hold each value
    // eight times, zero included, and are the same on each run.
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 131) % 256);
    const std::pair<std::string, QString> cases[] = {
        {"", QStringLiteral("Die Datei ist leer")},
        {binary, QStringLiteral("Binärdaten")},
        {crlf({"[Fenster]", "Breite = 800"}), QStringLiteral("kein einziges Object")},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        // Gives each case a window with good data, so the failing load has something to keep.
        SetUp();
        dir.write("daten.ini", content);
        form->fileButtonClick();  // the dialog is cancelled: the same file is loaded again
        form->waitForWork();
        ASSERT_FALSE(dialogs.shown.empty());
        // The last entry is checked, because the cancelled dialog has recorded its "open" before
        // the error.
        EXPECT_EQ(dialogs.shown.back().first, "error");
        EXPECT_TRUE(dialogs.shown.back().second.contains(reason)) << dialogs.shown.back().second.toStdString();
        EXPECT_TRUE(loadedWithCost120());
        EXPECT_TRUE(form->progressBar->isHidden());

        dialogs.shown.clear();
        form->optimizeButtonClick();
        form->waitForWork();
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().first, "error");
        EXPECT_TRUE(dialogs.shown.back().second.contains(QStringLiteral("keine optimierte Kopie")));
        EXPECT_TRUE(fs::is_empty("Variablen/Kopien"));
    }
}

TEST_F(CopyWindowTest, FailedCopyReportsTheErrorHidesTheBarAndKeepsTheData) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> kinds;
        QString errorPart;
    };
    // The arrange functions run after SetUp, so they remove files that exist and dataFile already
    // holds its path.
    const Case cases[] = {
        {"Optimieren.txt missing", [] { fs::remove("Variablen/Optimieren.txt"); }, {"error"},
         QStringLiteral("Optimieren.txt")},
        // The copy is of the loaded file: no dialog offers another one.
        {"data file gone", [&] { fs::remove(dataFile); }, {"error"}, QStringLiteral("daten.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        form->optimizeButtonClick();
        form->waitForWork();
        std::vector<std::string> kinds;
        for (const auto& s : dialogs.shown) kinds.push_back(s.first);
        // Compares the whole sequence, so an "open" or "message" beside the error fails too.
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(dialogs.shown.back().second.contains(c.errorPart)) << dialogs.shown.back().second.toStdString();
        EXPECT_TRUE(form->progressBar->isHidden());
        EXPECT_TRUE(loadedWithCost120());
        EXPECT_TRUE(fs::is_empty("Variablen/Kopien"));
    }
}

TEST(GermanQtTexts, BoxesDialogAndContextMenuSpeakGerman) {
    ASSERT_TRUE(installGermanQtTexts(*QCoreApplication::instance()));

    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));

    QLineEdit edit;
    // The caller owns the menu this returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    // A menu text may carry its shortcut after a tab, as in "&Kopieren\tCtrl+C"; only the part
    // before it is compared.
    for (QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
    EXPECT_TRUE(actions.contains(QStringLiteral("&Kopieren"))) << actions.join('|').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("Einf&ügen")));

    QFileDialog files;
    // A native dialog would bring the system's texts and have no Qt labels or buttons to search.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QLabel* label : files.findChildren<QLabel*>()) texts << label->text();
    for (QPushButton* button : files.findChildren<QPushButton*>()) texts << button->text();
    // The literal is split after \x96 because the hex escape would otherwise take in the two
    // letters "ff" as further digits.
    for (const char* expected : {"Suchen in:", "Datei&name:", "&\xC3\x96" "ffnen", "Abbrechen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join('|').toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen lets the tests run without a display; a platform chosen from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the machine is set to, the German texts must come.
    qputenv("LANG", "C");
    qputenv("LANGUAGE", "en");
    // Built after the variables are set, since Qt reads platform and language from them, and
    // before the tests, since widgets need an application.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
