// "Exportieren" through the real window: every row of the CSV equals what
// the report panes show for that object after a fresh start, entering it,
// "Auswerten" and choosing level, stance and upgrades; the save dialog, its
// cancel, the message and the progress bar of a long export.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "loader/text_file.h"
#include "model/registries.h"
#include "search/object_search.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// Exported from as it is. The test that tries to overwrite the loaded file works on a copy.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

using Cells = std::map<std::string, std::string>;

// Keeps the boxes and answers the save dialog with `savePath`.
class Boxes : public Dialogs {
public:
    std::vector<std::string> shown;
    QString savePath;
    // Tells a dialog that was cancelled from one that was never opened; both leave no file and no
    // box.
    int saveDialogs = 0;
    void message(const QString& text) override { shown.push_back("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { shown.push_back("Fehler: " + text.toStdString()); }
    // Caption and proposed name are checked on each call, so any test that gets this far covers
    // them. An empty `savePath` stands for a cancelled dialog.
    QString saveFileName(const QString& caption, const QString& proposed, const QString&) override {
        ++saveDialogs;
        EXPECT_EQ(caption.toStdString(), "Exportieren");
        EXPECT_EQ(proposed.toStdString(), "Export.csv");
        return savePath;
    }
};

// The fields of one CSV line with ";" between them and "" inside quotes.
std::vector<std::string> csvFields(const std::string& line) {
    // Starts with one empty field, so back() is valid from the first character and a line without
    // ";" gives one field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Must come before the plain quote case, which would otherwise end the quoting. For
        // example "a;""b""";c gives two fields: a;"b" and c. The first ";" is inside quotes and
        // stays text.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The rows of a German CSV file by object name: heading -> value, empty
// values left out.
std::map<std::string, Cells> csvRows(const std::string& text) {
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    // Skips the three bytes of the mark. A text shorter than that, such as that of an empty file,
    // makes substr throw and fails the test.
    std::istringstream in(text.substr(3));
    std::string line;
    std::getline(in, line);
    // getline removes the "\n" alone; the "\r" left behind shows that the line ended in "\r\n".
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    const std::vector<std::string> headings = csvFields(line);
    std::map<std::string, Cells> rows;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        const std::vector<std::string> fields = csvFields(line);
        EXPECT_EQ(fields.size(), headings.size()) << line;
        Cells cells;
        // An empty cell means the object has no such value, and the pane then has no line for it.
        // Leaving it out lets the two maps be compared directly.
        for (std::size_t i = 0; i < fields.size() && i < headings.size(); ++i)
            if (!fields[i].empty()) cells[headings[i]] = fields[i];
        // The first column is the object's name. A name exported twice would overwrite its first
        // row, which the callers notice from the number of rows.
        rows[fields.front()] = cells;
    }
    return rows;
}

// What the main report pane shows, by the export's headings.
Cells paneCells(const QString& pane) {
    // The first line of the pane is the name; the others are read as a label, one or more tabs and
    // a value. Lines without a tab hold no value and are passed over.
    Cells cells;
    const QStringList lines = pane.split(QLatin1Char('\n'));
    cells["Objectname"] = lines.value(0).toStdString();
    std::string damageType;
    for (int i = 1; i < lines.size(); ++i) {
        const std::string line = lines[i].toStdString();
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string label = line.substr(0, tab);
        const std::string value = line.substr(line.find_first_not_of('\t', tab));
        while (!label.empty() && label.back() == ' ') label.pop_back();  // "Überreitschaden "
        // The damage type stands on a line before its damage and is part of the export's heading.
        // "Schadensart" SLASH followed by "Schaden" 40 becomes "Schaden SLASH" = 40. The type is
        // remembered until the next one, so several weapons or types stay apart.
        if (label == "Schadensart") {
            damageType = value;
        } else if (label == "Schaden") {
            cells["Schaden " + damageType] = value;
        } else {
            // try_emplace keeps the first value when a label comes again; plain assignment would
            // keep the last.
            cells.try_emplace(label, value);  // the horde's "Anzahl" comes first
        }
    }
    return cells;
}

// The export's values that the panes also show.
Cells shownInPanes(Cells row) {
    // The row is taken by value, so removing cells here leaves the caller's rows whole; the test
    // still reads "Einheit", "Level" and "Haltung" from them.
    row.erase("Anzeigename");
    row.erase("Einheit");
    for (const char* setting : {"Level", "Haltung", "Upgrades"}) row.erase(setting);
    // The panes name the values without their units.
    for (const auto& [shown, pane] : {std::pair{"Bauzeit (s)", "Bauzeit"}, {"Angriffsdauer (ms)", "Angriffsdauer"}})
        if (auto it = row.find(shown); it != row.end()) {
            row[pane] = it->second;
            row.erase(shown);
        }
    // The side and the figures made from the values (sums, horde totals,
    // efficiency) are no report lines; core_export_test checks them.
    row.erase("Seite");
    row.erase("Leben/100 Kosten");
    // No increment in the header: erase returns the next iterator, and using the erased one would
    // be invalid. The slash in "Schaden/s" keeps the columns "Schaden" plus type from being
    // removed as well.
    for (auto it = row.begin(); it != row.end();)
        it = it->first.rfind("Schaden/s", 0) == 0 || it->first.rfind("Horde ", 0) == 0 ? row.erase(it)
                                                                                        : std::next(it);
    return row;
}

// Sets up the folder and the dialogs but no window: each test opens its own, some of them several
// in turn.
class ExportWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    Boxes boxes;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        setDialogs(&boxes);
        freshStart();
        boxes.savePath = QString::fromStdString(dir.path() + "/export.csv");
    }
    void TearDown() override {
        // The window is destroyed while `boxes` is still set.
        form.reset();
        setDialogs(nullptr);
    }

    // A fresh window that has loaded `file`.
    TForm1& open(const std::string& file = kSample) {
        // The old window is destroyed first. Without this line the new one would be built and
        // loaded while the old still existed, since the assignment drops the old one last.
        form.reset();
        form = windowOn(dir, file);
        boxes.shown.clear();
        return *form;
    }

    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The user ticks an upgrade of the first unit's list, if it is there.
    bool tick(const char* upgrade) {
        TForm1& f = *form;
        const auto found = f.firstUpgrades->findItems(QString::fromUtf8(upgrade), Qt::MatchExactly);
        // Not an error: an object offers just its own upgrades, and the caller tries one after the
        // other.
        if (found.isEmpty()) return false;
        // The list has to be showing before it can take the focus and the key below.
        if (f.upgradePages->isHidden()) f.upgradesButtonClick();
        f.firstUpgrades->setFocus();
        f.firstUpgrades->setCurrentItem(found.front());
        // Space ticks the current item the way a user does, so the window's own handling of the
        // change runs too.
        QTest::keyClick(f.firstUpgrades, Qt::Key_Space);
        return true;
    }
    std::string exportThroughTheButton() {
        // The old file is removed first; otherwise an export that wrote nothing would pass with
        // the file of the one before.
        std::filesystem::remove(boxes.savePath.toStdString());
        QTest::mouseClick(form->exportButton, Qt::LeftButton);
        return readWholeFile(boxes.savePath.toStdString());
    }
};

struct Configuration {
    const char* name;
    // Counted from 0, so index 1 is level 2 in the export.
    int level;   // index in the level selector
    // 0 is "offensiv" and 1 is "normal", the setting of a fresh window.
    int stance;  // index in the stance selector
    bool heavyArmor;
};

TEST_F(ExportWindow, EveryRowEqualsTheReportPanesAfterAFreshStart) {
    const Configuration configurations[] = {
        {"Level 1, Stance: Normal", 0, 1, false},
        {"Level 2, Stance: Offensiv, schwere Rüstung", 1, 0, true},
    };
    open();
    const StringList objects = readTextLines("Variablen/Einheiten.txt");
    StringList all = objects;
    for (const char* list : {"Horden", "Helden"})
        for (const std::string& name : readTextLines(std::string("Variablen/") + list + ".txt")) all.push_back(name);
    // Units, hordes and heroes of the sample together. The same 12 appears in the message after
    // saving, so a change to the sample touches both places.
    ASSERT_EQ(all.size(), 12u);

    for (const Configuration& c : configurations) {
        // Equal options give equal files, whatever the window showed before.
        std::map<std::string, std::string> fileByUpgrades;
        // Counts the objects whose bonuses name a changed armor set. It guards against an upgrade
        // that is ticked but has no effect, which would leave the comparison true but empty.
        int armorSwitched = 0;
        for (const std::string& name : all) {
            SCOPED_TRACE(std::string(c.name) + ": " + name);
            TForm1& f = open();
            // For a horde the search gives the name of its unit, for any other object an empty
            // string; that decides which fields are filled in below.
            const std::vector<std::string> unit = search::EinheitSuchen(f.data(), name);
            ASSERT_EQ(unit.size(), 1u);
            const bool horde = !unit.front().empty();
            f.firstHordeBox->setChecked(horde);
            // A horde needs both names: the unit found goes into the unit field, the horde's own
            // name into the horde field.
            f.firstUnitEdit->setText(QString::fromStdString(horde ? unit.front() : name));
            f.firstHordeEdit->setText(horde ? QString::fromStdString(name) : QString());
            QTest::mouseClick(f.evaluateButton, Qt::LeftButton);
            // Level index 0 and stance index 1 are not chosen but left alone, so the first
            // configuration tests the defaults of a fresh window.
            if (c.level != 0) choose(f.levelChoice, c.level);
            if (c.stance != 1) choose(f.stanceChoice, c.stance);
            // Stays empty for objects that offer neither upgrade. It is also the key under which
            // the files are compared.
            std::string ticked;
            if (c.heavyArmor)
                for (const char* upgrade : {"Upgrade_GondorHeavyArmor", "Upgrade_IsengardHeavyArmor"})
                    if (tick(upgrade)) ticked = upgrade;
            ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
            const Cells panes = paneCells(f.firstUnitValues->toPlainText());
            // A lower bound on the values read, so that an empty or unreadable pane cannot pass by
            // matching an equally poor row.
            ASSERT_GE(panes.size(), 11u) << f.firstUnitValues->toPlainText().toStdString();
            if (!ticked.empty()) armorSwitched += f.firstUnitBonuses->toPlainText().contains(QStringLiteral("ArmorSetÄnderung"));

            const std::string file = exportThroughTheButton();
            // Each export holds all 12 objects, but only the row of the one on screen can be
            // compared with the panes.
            const auto rows = csvRows(file);
            ASSERT_EQ(rows.size(), all.size());
            ASSERT_TRUE(rows.count(name));
            EXPECT_EQ(shownInPanes(rows.at(name)), panes);
            EXPECT_EQ(rows.at(name).count("Einheit"), horde ? 1u : 0u);
            EXPECT_EQ(rows.at(name).at("Level"), std::to_string(c.level + 1));
            EXPECT_EQ(rows.at(name).at("Haltung"), c.stance == 0 ? "offensiv" : "normal");

            // Level and stance are fixed within one configuration, so the upgrade is the option
            // that varies. The first file for each is stored, and later ones must equal it byte
            // for byte, whichever object was on screen.
            auto [same, added] = fileByUpgrades.try_emplace(ticked, file);
            if (!added) {
                EXPECT_EQ(file, same->second);
            }
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown.front(), "Meldung: Der Export wurde gespeichert:\r\n" +
                                               boxes.savePath.toStdString() + "\r\n(12 Objecte)");
            boxes.shown.clear();
        }
        if (c.heavyArmor) {
            // At least four of the objects have to show the switch.
            EXPECT_GE(armorSwitched, 4) << "the upgrade switched no armor set";
        }
    }
}

TEST_F(ExportWindow, CancelledDialogAndNothingLoaded) {
    // Without data there is nothing to choose a file for.
    form = std::make_unique<TForm1>();
    // Stopped so that the timer cannot start anything: the window has to stay without data.
    form->startTimer->stop();
    form->exportButtonClick();
    // The message comes before the save dialog, not after the user has already picked a file.
    EXPECT_EQ(boxes.saveDialogs, 0);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{
                               "Meldung: Es sind keine Objecte geladen, die exportiert werden könnten."}));

    open();
    boxes.savePath.clear();
    form->exportButtonClick();
    // Still the first dialog of the test, since the call without data opened none.
    EXPECT_EQ(boxes.saveDialogs, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // A folder that does not exist: the error box, the window stays usable.
    boxes.savePath = QString::fromStdString(dir.path() + "/fehlt/export.csv");
    form->exportButtonClick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Only the start is compared; the rest of the message is left open.
    EXPECT_EQ(boxes.shown.front().rfind("Fehler: Die Datei \"" + dir.path() + "/fehlt/export.csv\"", 0), 0u)
        << boxes.shown.front();
    // The failed export must not leave the bar standing in the window.
    EXPECT_TRUE(form->progressBar->isHidden());

    // The data file itself, spelled another way: the error box, and the
    // modder's data stay as they were.
    std::filesystem::copy_file(kSample, "daten.ini");
    open(dir.path() + "/daten.ini");
    // Leads through "Variablen/.." back to the loaded file. The two paths differ as text, so the
    // window has to compare where they lead.
    boxes.savePath = QString::fromStdString(dir.path() + "/Variablen/../daten.ini");
    form->exportButtonClick();
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Fehler: Die Datei \"" + dir.path() +
                                                     "/Variablen/../daten.ini\" ist die geladene Datei \"" + dir.path() +
                                                     "/daten.ini\" und wird nicht \xC3\xBC" "berschrieben."}));
    // The bytes are compared with the untouched sample, because an error box alone would not prove
    // that the file had not been opened for writing.
    EXPECT_EQ(readWholeFile("daten.ini"), readWholeFile(kSample));
}

TEST_F(ExportWindow, ALongExportMovesTheProgressBar) {
    std::vector<std::string> lines{"; Kopf"};
    // More objects than the bar has steps, so several rows fall on one position. The build cost
    // equals the number in the name, which lets one row be checked by itself.
    for (int i = 0; i < 1500; ++i) {
        lines.push_back("Object Einheit" + std::to_string(i));
        lines.push_back("    KindOf = INFANTRY");
        lines.push_back("    BuildCost = " + std::to_string(i));
    }
    dir.write("viele.ini", crlf(lines));
    TForm1& f = open(dir.path() + "/viele.ini");
    std::vector<int> positions;
    bool shownWhileMoving = true;
    QObject::connect(f.progressBar, &QProgressBar::valueChanged, [&](int position) {
        positions.push_back(position);
        // Once false it stays false, so a single move of a hidden bar is enough to fail the test.
        shownWhileMoving = shownWhileMoving && f.progressBar->isVisible();
    });
    const auto rows = csvRows(exportThroughTheButton());
    EXPECT_EQ(rows.size(), 1500u);
    // The last object with its own cost: the export ran to the end, and the rows did not get mixed
    // up.
    EXPECT_EQ(rows.at("Einheit1499").at("Baukosten"), "1499");
    ASSERT_FALSE(positions.empty());
    // valueChanged is sent only when the value changes. From 0 to 1000 there are 1001 values, so a
    // bar that never goes back cannot send more.
    EXPECT_LE(positions.size(), 1001u);
    EXPECT_EQ(positions.back(), 1000);
    // Equal neighbours would pass, a step back would not.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(shownWhileMoving);
    // The bar is hidden again as soon as the export has returned.
    EXPECT_TRUE(f.progressBar->isHidden());
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which chooses the platform while it is built; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
