// "Laden Optimieren" in the window, and Qt's own texts in German.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>


#include <filesystem>
#include <functional>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/german_texts.h"
#include "loader/data_file.h"
#include "loader/text_file.h"
#include "model/registries.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const QString kCopyWritten = QStringLiteral(
    "Es wurde erfolgreich eine optimierte Kopie erstellt.\r\n"
    "Solange exakt die selbe Datei ausgewählt ist, wird automatisch die Kopie genommen.");
const QString kCopyLabelLine = QStringLiteral("\r\n(Optimierte Kopie)");

// Records every box instead of showing it; the open-file dialog is cancelled.
class RecordingDialogs : public Dialogs {
public:
    std::vector<std::pair<std::string, QString>> shown;
    std::function<void()> onMessage;

    void message(const QString& text) override {
        shown.emplace_back("message", text);
        if (onMessage) onMessage();
    }
    void error(const QString& text) override { shown.emplace_back("error", text); }
    bool question(const QString& text) override {
        shown.emplace_back("question", text);
        return false;
    }
    QString openFileName() override {
        shown.emplace_back("open", QString());
        return {};
    }
};

class CopyWindowTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::string dataFile;

    void SetUp() override {
        setDialogs(&dialogs);
        Data = Registries{};
        Datei.clear();
        // Its first macro is used by the object below.
        dir.write("daten.ini", crlf({"; Testdaten", "#define KOSTEN 120", "OBJECT:Testkrieger", "\"Krieger\"",
                                     "Object Testkrieger", "  DisplayName = OBJECT:Testkrieger",
                                     "  BuildCost = KOSTEN ; Kommentar", "End", "function Skript()", "Object Nie"}));
        dataFile = dir.path() + "/daten.ini";
        dir.write("Variablen/Einstellungen.txt", crlf({dataFile}));
        dir.write("Variablen/Optimieren.txt", crlf({"#define", "function"}));
        form = std::make_unique<TForm1>();
        form->Timer1->stop();
        form->Dateipfad();
        form->Analysieren();
        form->waitForWork();
        dialogs.shown.clear();
    }
    void TearDown() override {
        form.reset();
        setDialogs(nullptr);
    }

    static bool loadedWithCost120() {
        return Data.ObjectList.size() == 2 && Data.ObjectList[0]->Name == "Testkrieger" &&
               Data.ObjectList[0]->BuildCost == 120;
    }
};

TEST_F(CopyWindowTest, ButtonWritesTheCopyThatTheNextStartFinds) {
    ASSERT_TRUE(loadedWithCost120());  // the data file goes on past "function"
    lastAccessBeforeModification(dataFile);
    // The bar follows the worker, and it is gone before the box comes.
    bool barMovedWhileShown = false;
    bool barHiddenAtTheBox = false;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&](int position) {
        if (position > 0 && !form->ProgressBar1->isHidden()) barMovedWhileShown = true;
    });
    dialogs.onMessage = [&] { barHiddenAtTheBox = form->ProgressBar1->isHidden(); };

    QTest::mouseClick(form->Button12, Qt::LeftButton);
    form->waitForWork();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], std::make_pair(std::string("message"), kCopyWritten));
    EXPECT_TRUE(barMovedWhileShown);
    EXPECT_TRUE(barHiddenAtTheBox);
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_EQ(dir.read(copyPath(dataFile)),
              crlf({"#define KOSTEN 120", "OBJECT:Testkrieger", "\"Krieger\"", "Object Testkrieger",
                    "DisplayName = OBJECT:Testkrieger", "BuildCost = KOSTEN ", "End"}));
    // The label was set before the copy existed, and nothing was reloaded.
    EXPECT_FALSE(form->Label4->text().contains(kCopyLabelLine));
    EXPECT_EQ(Data.ObjectList.size(), 2u);

    // What the next start does: the copy is found and loads the same values.
    form->Dateipfad();
    EXPECT_TRUE(form->Label4->text().endsWith(kCopyLabelLine));
    form->Analysieren();
    form->waitForWork();
    ASSERT_EQ(Data.ObjectList.size(), 1u);
    EXPECT_EQ(Data.ObjectList[0]->BuildCost, 120);
}

TEST_F(CopyWindowTest, FailedCopyReportsTheErrorHidesTheBarAndKeepsTheData) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> kinds;
        QString errorPart;
    };
    const Case cases[] = {
        {"Optimieren.txt missing", [] { fs::remove("Variablen/Optimieren.txt"); }, {"error"},
         QStringLiteral("Optimieren.txt")},
        {"data file gone, dialog cancelled",
         [&] {
             fs::remove(dataFile);
             Datei.clear();
         },
         {"message", "open", "error"}, QStringLiteral("keine Datei")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        form->Button12Click();
        form->waitForWork();
        std::vector<std::string> kinds;
        for (const auto& s : dialogs.shown) kinds.push_back(s.first);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(dialogs.shown.back().second.contains(c.errorPart)) << dialogs.shown.back().second.toStdString();
        EXPECT_TRUE(form->ProgressBar1->isHidden());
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
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
    EXPECT_TRUE(actions.contains(QStringLiteral("&Kopieren"))) << actions.join('|').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("Einf&ügen")));

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QLabel* label : files.findChildren<QLabel*>()) texts << label->text();
    for (QPushButton* button : files.findChildren<QPushButton*>()) texts << button->text();
    for (const char* expected : {"Suchen in:", "Datei&name:", "&\xC3\x96" "ffnen", "Abbrechen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join('|').toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the machine is set to, the German texts must come.
    qputenv("LANG", "C");
    qputenv("LANGUAGE", "en");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
