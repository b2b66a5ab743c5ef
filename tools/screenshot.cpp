// brumlok-screenshot <Breite> <Höhe> <Ordner> [<Datei mit Hinweisen>]
//
// Shows the window at the given size on the screen it is started on (under
// Xvfb: see scripts/screenshots), loads the data file of its working
// folder's settings as every start does, and writes pictures of the screen
// as a user sees it:
//   eine-einheit.png            GondorFighter with GondorFighterHorde, heavy armor bought
//   eine-einheit-upgrades.png   the same with the upgrade list shown
//   zwei-einheiten.png          beside them IsengardFighter with IsengardFighterHorde
//   zwei-einheiten-upgrades.png the same with the upgrade list shown
//   zwei-einheiten-herkunft.png the two Herkunft pages
//   was-waere-bearbeiten.png    GondorFighter's health macro being edited on its Herkunft page
//   was-waere-danach.png        the panes, the table and the Herkunft with the new value
//   was-waere-aenderungen.png   the list of changes over the main window
//   hinweise.png                the notes window over the main window, after
//                               a load of the file with notes, if one is given
// For each picture it names every report pane and upgrade list whose
// longest line needs sideways scrolling, and every control that lies
// outside the window. Exit code 1 when a control lies outside, or when a
// pane scrolls sideways at 1366x768 or more (below that they may).

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/german_texts.h"
#include "app/changes_window.h"
#include "app/notes_window.h"

namespace {

// Boxes would wait for a click that never comes: their texts go to stderr.
class PrintedDialogs : public Dialogs {
public:
    void message(const QString& text) override { std::fprintf(stderr, "Meldung: %s\n", qPrintable(text)); }
    void error(const QString& text) override { std::fprintf(stderr, "Fehler: %s\n", qPrintable(text)); }
    bool question(const QString& text) override {
        message(text);
        return false;
    }
    // "Andere Datei auswählen" gets this file.
    QString next;
    QString openFileName(const QString&) override { return next; }
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

void tick(QListWidget* list, const char* upgrade) {
    const auto found = list->findItems(QString::fromUtf8(upgrade), Qt::MatchExactly);
    if (found.isEmpty()) return;
    found.front()->setCheckState(Qt::Checked);
}

// The controls outside the window, and the panes and lists that hide part
// of a line, every tab visited in turn; `sidewaysCounts` says whether the
// latter count as problems.
int reportCutOff(TForm1& form, bool sidewaysCounts) {
    int problems = 0;
    const QRect window = form.rect();
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->isVisible()) continue;
        const QRect place(widget->mapTo(&form, QPoint(0, 0)), widget->size());
        if (!window.contains(place)) {
            std::printf("  außerhalb des Fensters: %s\n", qPrintable(widget->objectName()));
            ++problems;
        }
    }
    for (QTabWidget* pages : {form.firstUnitPages, form.secondUnitPages, form.upgradePages}) {
        if (!pages->isVisible()) continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i)) continue;
            pages->setCurrentIndex(i);
            settle();
            for (QAbstractScrollArea* area : pages->widget(i)->findChildren<QAbstractScrollArea*>()) {
                if (area->horizontalScrollBar()->maximum() > 0) {
                    std::printf("  seitlich zu scrollen: %s\n", qPrintable(area->objectName()));
                    if (sidewaysCounts) ++problems;
                }
            }
        }
        pages->setCurrentIndex(shown);
    }
    for (QPlainTextEdit* memo : {form.firstUnitValues, form.firstUnitBonuses, form.secondUnitValues, form.secondUnitBonuses}) {
        if (memo->isVisible() && memo->horizontalScrollBar()->maximum() > 0) {
            std::printf("  seitlich zu scrollen: %s\n", qPrintable(memo->objectName()));
            if (sidewaysCounts) ++problems;
        }
    }
    settle();
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "Aufruf: brumlok-screenshot <Breite> <Höhe> <Ordner> [<Datei mit Hinweisen>]\n");
        return 2;
    }
    QApplication app(argc, argv);
    installGermanQtTexts(app);
    PrintedDialogs dialogs;
    setDialogs(&dialogs);
    const int width = QString::fromLocal8Bit(argv[1]).toInt();
    const int height = QString::fromLocal8Bit(argv[2]).toInt();
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(folder);

    TForm1 form;
    // Without a window manager "maximized" means nothing: the size is set.
    form.setGeometry(0, 0, width, height);
    form.show();
    QElapsedTimer waited;
    waited.start();
    while ((form.startTimer->isActive() || form.workRunning()) && waited.elapsed() < 60000) QApplication::processEvents();
    settle();
    if (form.size() != QSize(width, height))
        std::printf("Das Fenster ist %dx%d groß statt %dx%d.\n", form.width(), form.height(), width, height);

    int problems = 0;
    auto shoot = [&](const char* name) {
        settle();
        const QString file = folder + QLatin1Char('/') + QString::fromUtf8(name);
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        std::printf("%s\n", qPrintable(file));
        problems += reportCutOff(form, width >= 1366 && height >= 768);
    };

    form.firstHordeBox->setChecked(true);
    form.firstUnitEdit->setText(QStringLiteral("GondorFighter"));
    form.firstHordeEdit->setText(QStringLiteral("GondorFighterHorde"));
    form.evaluateButton->click();
    tick(form.firstUpgrades, "Upgrade_GondorHeavyArmor");
    form.firstUpgradesClickCheck();
    shoot("eine-einheit.png");
    form.upgradesButton->click();
    shoot("eine-einheit-upgrades.png");

    form.twoUnitsBox->setChecked(true);
    form.secondHordeBox->setChecked(true);
    form.secondUnitEdit->setText(QStringLiteral("IsengardFighter"));
    form.secondHordeEdit->setText(QStringLiteral("IsengardFighterHorde"));
    form.evaluateButton->click();
    tick(form.firstUpgrades, "Upgrade_GondorHeavyArmor");
    tick(form.secondUpgrades, "Upgrade_IsengardHeavyArmor");
    form.firstUpgradesClickCheck();
    shoot("zwei-einheiten.png");
    form.upgradesButton->click();
    form.upgradePages->setCurrentIndex(1);
    shoot("zwei-einheiten-upgrades.png");
    form.upgradesButton->click();
    for (QTabWidget* pages : {form.firstUnitPages, form.secondUnitPages}) pages->setCurrentIndex(pages->count() - 1);
    shoot("zwei-einheiten-herkunft.png");

    // A what-if edit: the health macro of the first unit from 200 to 240.
    {
        QListWidget* steps = form.firstHerkunft;
        const auto found = steps->findItems(QStringLiteral("Makro GONDOR_FIGHTER_HEALTH"), Qt::MatchContains);
        if (found.isEmpty()) {
            std::printf("  Keine Herkunft-Zeile \"Makro GONDOR_FIGHTER_HEALTH\".\n");
            ++problems;
        } else {
            steps->setFocus();
            steps->setCurrentItem(found.front());
            steps->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
            steps->editItem(found.front());
            settle();
            QLineEdit* editor = steps->findChild<QLineEdit*>();
            if (editor) editor->setText(QStringLiteral("240"));
            settle();
            // Without the check of the pages, which would visit them and end the edit.
            const QString editing = folder + QStringLiteral("/was-waere-bearbeiten.png");
            QGuiApplication::primaryScreen()->grabWindow(0).save(editing);
            std::printf("%s\n", qPrintable(editing));
            if (editor) {
                editor->setFocus();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(editor, &enter);
            }
            settle();
            waited.restart();
            while (form.workRunning() && waited.elapsed() < 60000) QApplication::processEvents();
            settle();
            shoot("was-waere-danach.png");
            form.changesButton->click();
            settle();
            if (form.ChangesWindow) {
                waited.restart();
                while (form.ChangesWindow->ObjectChanges->toPlainText().isEmpty() && waited.elapsed() < 60000)
                    QApplication::processEvents();
                settle();
                const QString file = folder + QStringLiteral("/was-waere-aenderungen.png");
                QGuiApplication::primaryScreen()->grabWindow(0).save(file);
                std::printf("%s\n", qPrintable(file));
                form.ChangesWindow->hide();
            } else {
                std::printf("  Die Liste der Änderungen ist nicht zu sehen.\n");
                ++problems;
            }
            // The sample stays as loaded for the pictures after this one.
            form.undoLastEdit();
            while (form.workRunning()) QApplication::processEvents();
            settle();
        }
    }

    if (argc == 5) {
        dialogs.next = QString::fromLocal8Bit(argv[4]);
        form.fileButtonClick();
        form.waitForWork();
        form.notesButton->click();
        settle();
        if (form.NotesWindow && form.NotesWindow->isVisible()) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QRect notes = form.NotesWindow->frameGeometry();
            if (!screen.contains(notes)) {
                std::printf("  Hinweisfenster außerhalb des Bildschirms: %dx%d bei %d,%d\n", notes.width(),
                            notes.height(), notes.x(), notes.y());
                ++problems;
            }
            const QString file = folder + QStringLiteral("/hinweise.png");
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            std::printf("%s\n", qPrintable(file));
        } else {
            std::printf("  Das Hinweisfenster ist nicht zu sehen.\n");
            ++problems;
        }
    }

    setDialogs(nullptr);
    return problems > 0 ? 1 : 0;
}
