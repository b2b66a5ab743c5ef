// How the window fits today's screens, checked on widget geometry: every
// control inside the window and at least at its minimum size at 1280x720
// and 1920x1080 in every view; the reports grow with the window while the
// values column and the other controls keep their size; from 1366x768 on,
// the sample data's longest report lines and upgrade names are shown
// without sideways scrolling, the value panes from 1280x720 on. With two
// units the comparison table is checked like every other control. The
// borders between the report areas move only when the user drags them, and
// the next window finds them where they were left.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "loader/text_file.h"
#include "model/registries.h"
#include "test_support.h"
#include "window_support.h"

namespace {

const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

class Boxes : public Dialogs {
public:
    std::vector<std::string> shown;
    void message(const QString& text) override { shown.push_back(text.toStdString()); }
    void error(const QString& text) override { shown.push_back("Fehler: " + text.toStdString()); }
};

struct View {
    const char* name;
    bool twoUnits;
    bool upgrades;  // the upgrade lists in place of the categories
};
const View kViews[] = {
    {"eine Einheit", false, false},
    {"eine Einheit, Upgrades", false, true},
    {"zwei Einheiten", true, false},
    {"zwei Einheiten, Upgrades", true, true},
};

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class LayoutWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    Boxes boxes;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        setDialogs(&boxes);
        freshStart();
        form = windowOn(dir, kSample);
    }
    void TearDown() override {
        form.reset();
        setDialogs(nullptr);
    }

    void tick(QListWidget* list, const char* upgrade) {
        const auto found = list->findItems(QString::fromUtf8(upgrade), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << upgrade;
        found.front()->setCheckState(Qt::Checked);
    }

    // The sample pairs evaluated as a user does it, the heavy armor bought:
    // the longest lines the sample data give.
    void show(const View& view) {
        TForm1& f = *form;
        f.twoUnitsBox->setChecked(view.twoUnits);
        f.firstHordeBox->setChecked(true);
        f.firstUnitEdit->setText(QStringLiteral("GondorFighter"));
        f.firstHordeEdit->setText(QStringLiteral("GondorFighterHorde"));
        f.secondHordeBox->setChecked(true);
        f.secondUnitEdit->setText(QStringLiteral("IsengardFighter"));
        f.secondHordeEdit->setText(QStringLiteral("IsengardFighterHorde"));
        f.evaluateButton->click();
        tick(f.firstUpgrades, "Upgrade_GondorHeavyArmor");
        if (view.twoUnits) tick(f.secondUpgrades, "Upgrade_IsengardHeavyArmor");
        f.firstUpgradesClickCheck();
        if (view.upgrades) f.upgradesButton->click();
        ASSERT_EQ(f.upgradePages->isVisible(), view.upgrades);
        settle();
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    }

    bool resizeTo(int width, int height) {
        form->resize(width, height);
        settle();
        return form->size() == QSize(width, height);
    }

    // A drag of the splitter's first border by `by` pixels, as the mouse does it.
    static void drag(QSplitter* splitter, int by) {
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint start = handle->rect().center();
        const QPoint end = start + (splitter->orientation() == Qt::Horizontal ? QPoint(by, 0) : QPoint(0, by));
        QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
    }

    // Runs `check` once for every tab of every shown tab control, so that
    // the controls of pages not in front are seen as well.
    template <class Check>
    void everyPage(Check check) {
        for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
            if (!pages->isVisible()) continue;
            const int front = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                if (!pages->isTabVisible(i)) continue;
                pages->setCurrentIndex(i);
                settle();
                check();
            }
            pages->setCurrentIndex(front);
        }
        settle();
    }

    // Every shown control the program names (Qt's inner parts aside) that
    // lies outside the window or is squeezed below its minimum size. A
    // control added later is checked as soon as it carries its name.
    std::vector<std::string> misfits() {
        std::map<std::string, std::string> found;
        everyPage([&] {
            const QRect window = form->rect();
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                const QString name = widget->objectName();
                if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || !widget->isVisible()) continue;
                const QRect place(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
                const QSize least = widget->minimumSizeHint();
                if (!window.contains(place)) found[name.toStdString()] = "außerhalb";
                else if (least.isValid() && (place.width() < least.width() || place.height() < least.height()))
                    found[name.toStdString()] = "zu klein";
            }
        });
        std::vector<std::string> list;
        for (const auto& [name, why] : found) list.push_back(name + " " + why);
        return list;
    }

    // The report panes, Herkunft pages and upgrade lists that need sideways
    // scrolling.
    std::vector<std::string> scrolledSideways() {
        std::map<std::string, bool> found;
        everyPage([&] {
            for (QAbstractScrollArea* area : form->findChildren<QAbstractScrollArea*>()) {
                const bool report = qobject_cast<QPlainTextEdit*>(area) != nullptr;
                const bool upgrades = area == form->firstUpgrades || area == form->secondUpgrades;
                const bool herkunft = area == form->firstHerkunft || area == form->secondHerkunft;
                if (herkunft && area->isVisible()) {
                    // A page that is empty would pass without showing anything.
                    EXPECT_GT(static_cast<QListWidget*>(area)->count(), 10) << area->objectName().toStdString();
                }
                if ((report || upgrades || herkunft) && area->isVisible() && area->horizontalScrollBar()->maximum() > 0)
                    found[area->objectName().toStdString()] = true;
            }
        });
        std::vector<std::string> list;
        for (const auto& entry : found) list.push_back(entry.first);
        return list;
    }
};

TEST_F(LayoutWindow, SmallestWindowIsAcceptedAndHoldsEveryControl) {
    EXPECT_LE(form->minimumSizeHint().width(), 1280);
    EXPECT_LE(form->minimumSizeHint().height(), 720);
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        for (const View& view : kViews) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " + view.name);
            show(view);
            ASSERT_TRUE(resizeTo(size.width(), size.height())) << form->width() << "x" << form->height();
            EXPECT_EQ(misfits(), std::vector<std::string>{});
            // Every page caption stands whole, none shortened to "Ar…".
            for (QTabWidget* pages : {form->firstUnitPages, form->secondUnitPages}) {
                if (!pages->isVisible()) continue;
                EXPECT_GE(pages->tabBar()->width(), pages->tabBar()->sizeHint().width())
                    << pages->objectName().toStdString();
            }
            // The comparison table is among them whenever two units are shown.
            EXPECT_EQ(form->Vergleichstabelle->isVisible(), view.twoUnits);
        }
    }
}

TEST_F(LayoutWindow, ReportsGrowWhileTheOtherControlsKeepTheirSize) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1280, 720));
    const std::vector<QWidget*> reports = {form->firstUnitValues, form->firstUnitBonuses, form->firstUnitPages,
                                           form->secondUnitValues, form->secondUnitBonuses, form->secondUnitPages};
    std::vector<QWidget*> fixed;
    for (QWidget* widget : form->findChildren<QWidget*>())
        if ((qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QCheckBox*>(widget) || qobject_cast<QLineEdit*>(widget)) &&
            widget->objectName().size() > 0 && !widget->objectName().startsWith(QStringLiteral("qt_")) &&
            widget->isVisible())
            fixed.push_back(widget);
    ASSERT_GT(fixed.size(), 30u);
    std::map<QWidget*, QSize> small;
    for (QWidget* widget : reports) small[widget] = widget->size();
    for (QWidget* widget : fixed) small[widget] = widget->size();

    const int table = form->Vergleichstabelle->height();

    ASSERT_TRUE(resizeTo(1920, 1080));
    for (QWidget* widget : reports) {
        // The values column keeps its width: its lines are no longer on a
        // wider screen; the pages beside it take the room.
        if (widget == form->firstUnitValues || widget == form->firstUnitBonuses || widget == form->secondUnitValues || widget == form->secondUnitBonuses)
            EXPECT_EQ(widget->width(), small[widget].width()) << widget->objectName().toStdString();
        else
            EXPECT_GT(widget->width(), small[widget].width() + 200) << widget->objectName().toStdString();
        // The value panes are as tall as their lines at either size: the
        // room they do not need goes to the bonuses.
        if (widget == form->firstUnitValues || widget == form->secondUnitValues) {
            EXPECT_GE(widget->height(), small[widget].height()) << widget->objectName().toStdString();
            EXPECT_EQ(static_cast<QPlainTextEdit*>(widget)->verticalScrollBar()->maximum(), 0);
            continue;
        }
        EXPECT_GT(widget->height(), small[widget].height() + 50) << widget->objectName().toStdString();
    }
    EXPECT_GT(form->Vergleichstabelle->height(), table);
    // There the table shows all its rows.
    EXPECT_EQ(form->Vergleichstabelle->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(form->Vergleichstabelle->rowCount(), 10);
    for (QWidget* widget : fixed) EXPECT_EQ(widget->size(), small[widget]) << widget->objectName().toStdString();

    // Alone, the first unit's report takes the whole height.
    show(kViews[0]);
    EXPECT_GT(form->firstUnitPages->height(), form->centralWidget()->height() * 9 / 10);
}

// The data file's label shows paths of any length and the copy's second
// line: the panes beside it stay where they are.
TEST_F(LayoutWindow, TheFilesLabelMovesNothing) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    const QRect memo = form->firstUnitValues->geometry();
    const QRect table = form->Vergleichstabelle->geometry();
    for (const char* text : {"/a.ini", "/tmp/Spieldaten/Beispieldaten.ini\r\n(Optimierte Kopie)",
                             "/.../ein-ziemlich-langer-ordnername/noch-einer/Beispieldaten.ini"}) {
        form->dataPathLabel->setText(QString::fromUtf8(text));
        QApplication::processEvents();
        EXPECT_EQ(form->firstUnitValues->geometry(), memo) << text;
        EXPECT_EQ(form->Vergleichstabelle->geometry(), table) << text;
    }
}

TEST_F(LayoutWindow, SampleLinesNeedNoSidewaysScrollingFromALaptopScreenOn) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        for (const View& view : kViews) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " + view.name);
            show(view);
            ASSERT_TRUE(resizeTo(size.width(), size.height()));
            EXPECT_EQ(scrolledSideways(), std::vector<std::string>{});
        }
    }
    // At the smallest size the weapon texts scroll, the values do not: the
    // check above sees what it is meant to see.
    show(kViews[3]);
    ASSERT_TRUE(resizeTo(1280, 720));
    EXPECT_EQ(scrolledSideways(), (std::vector<std::string>{"Memo4", "Memo8"}));
}

// What the panes show never moves a border: a unit with other names leaves
// every pane where it was.
TEST_F(LayoutWindow, TheTextShownMovesNoBorder) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    std::map<QWidget*, QRect> before;
    for (QWidget* pane : {(QWidget*)form->firstUnitValues, (QWidget*)form->firstUnitBonuses, (QWidget*)form->firstUnitPages,
                          (QWidget*)form->secondUnitValues, (QWidget*)form->secondUnitBonuses, (QWidget*)form->secondUnitPages})
        before[pane] = pane->geometry();
    form->secondUnitEdit->setText(QStringLiteral("GondorTowerGuard"));
    form->secondHordeBox->setChecked(false);
    form->evaluateButton->click();
    settle();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    ASSERT_TRUE(form->secondUnitValues->toPlainText().startsWith(QStringLiteral("GondorTowerGuard")));
    for (const auto& [pane, place] : before) EXPECT_EQ(pane->geometry(), place) << pane->objectName().toStdString();
}

// A border the user drags stays where it was left, in the next window too;
// the twin border of the other unit moves with it.
TEST_F(LayoutWindow, BordersTheUserMovesAreKept) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    const int values = form->firstUnitValues->width();
    const int valuesHeight = form->firstUnitValues->height();
    const int report = form->firstUnitPages->height();
    drag(form->Spaltenteiler1, -40);
    drag(form->Werteteiler1, -30);
    drag(form->Berichtsteiler, 40);
    settle();
    EXPECT_EQ(form->firstUnitValues->width(), values - 40);
    EXPECT_EQ(form->secondUnitValues->width(), values - 40);
    EXPECT_EQ(form->firstUnitValues->height(), valuesHeight - 30);
    EXPECT_EQ(form->secondUnitValues->height(), valuesHeight - 30);
    EXPECT_EQ(form->firstUnitPages->height(), report + 40);
    // Kept once the user lets go; the settings file stays as it was.
    const std::string settings = dir.read("Variablen/Einstellungen.txt");
    QElapsedTimer waited;
    waited.start();
    while (!std::filesystem::exists(dir.path() + "/Variablen/Fensteraufteilung.txt") && waited.elapsed() < 5000)
        QApplication::processEvents();
    EXPECT_EQ(dir.read("Variablen/Einstellungen.txt"), settings);

    form = windowOn(dir, kSample);
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    EXPECT_EQ(form->firstUnitValues->width(), values - 40);
    EXPECT_EQ(form->secondUnitValues->width(), values - 40);
    EXPECT_EQ(form->firstUnitValues->height(), valuesHeight - 30);
    EXPECT_EQ(form->firstUnitPages->height(), report + 40);
}

// A border that cannot be kept is told at the foot; the window goes on.
TEST_F(LayoutWindow, ABorderThatCannotBeKeptIsTold) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    setWriteFaultHook([](WriteStep step) { return step == WriteStep::Renaming ? ENOSPC : 0; });
    drag(form->Spaltenteiler1, -20);
    QElapsedTimer waited;
    waited.start();
    while (form->statusBar()->currentMessage().indexOf(QStringLiteral("nicht gespeichert")) < 0 &&
           waited.elapsed() < 5000)
        QApplication::processEvents();
    setWriteFaultHook({});
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(
        QStringLiteral("Die Aufteilung des Fensters wurde nicht gespeichert: ")))
        << form->statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Variablen/Fensteraufteilung.txt"));
    EXPECT_TRUE(boxes.shown.empty());
}

// A file of borders that makes no sense gives the window's own borders.
TEST_F(LayoutWindow, AGarbledFileOfBordersIsIgnored) {
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    const int values = form->firstUnitValues->width();
    dir.write("Variablen/Fensteraufteilung.txt", crlf({"Spalten=abc,12", "Werte=5", "Berichte=-3,0,9"}));
    form = windowOn(dir, kSample);
    show(kViews[2]);
    ASSERT_TRUE(resizeTo(1366, 768));
    EXPECT_EQ(form->firstUnitValues->width(), values);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LayoutWindow, UpgradePagesLieExactlyOverTheCategories) {
    show(kViews[1]);
    EXPECT_EQ(form->upgradePages->geometry(), form->categoryGroup->geometry());
    EXPECT_FALSE(form->categoryGroup->isHidden());
    // They cover it, tab row included.
    EXPECT_TRUE(form->upgradePages->autoFillBackground());
    QWidget* top = form->childAt(form->upgradePages->mapTo(form.get(), QPoint(form->upgradePages->width() - 5, 5)));
    EXPECT_TRUE(top == form->upgradePages || form->upgradePages->isAncestorOf(top));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
