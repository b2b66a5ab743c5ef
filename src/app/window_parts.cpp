#include "app/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/check_list.h"

namespace {

// The application's style with less padding beside a tab's caption.
class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
    }
};

const QStringList kCategories = {
    QStringLiteral("Alle"),      QStringLiteral("Ohne Eggs"), QStringLiteral("Gebäude"),
    QStringLiteral("Einheiten"), QStringLiteral("Horden"),    QStringLiteral("Helden"),
    QStringLiteral("Eggs"),      QStringLiteral("Sonstige"),
};

QPlainTextEdit* makeMemo(bool readOnly) {
    auto* memo = new QPlainTextEdit;
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setReadOnly(readOnly);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The report's height is shared by its splitters, never by Qt's
    // default wish of 192 pixels per pane.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    memo->setMinimumHeight(memo->minimumSizeHint().height());
    return memo;
}

// A tab page that holds one memo filling it.
QWidget* addMemoPage(QTabWidget* pages, const QString& caption, QPlainTextEdit* memo) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    pages->addTab(page, caption);
    return page;
}

}  // namespace

QComboBox* makeChoice(const QStringList& items, int selected) {
    auto* box = new QComboBox;
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QSplitter* makeSplitter(Qt::Orientation orientation) {
    auto* splitter = new QSplitter(orientation);
    // A pane pushed to nothing would look like a lost report.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

ReportRow buildReportRow(const QString& hiddenTabCaption) {
    ReportRow row{};
    row.left = makeMemo(true);
    row.middle = makeMemo(true);
    row.pages = new QTabWidget;
    const QString captions[4] = {QStringLiteral("Armor"), QStringLiteral("Weapon"),
                                 QStringLiteral("Fähigkeiten Set"), hiddenTabCaption};
    for (int i = 0; i < 4; ++i) {
        // Only the weapon text is read-only; the others may be annotated.
        row.memo[i] = makeMemo(i == 1);
        row.sheet[i] = addMemoPage(row.pages, captions[i], row.memo[i]);
    }
    row.pages->setTabVisible(3, false);
    row.herkunft = new QListWidget;
    // A step names its line as written and its list: long. It wraps at the
    // page's width instead of hiding behind a sideways scroll bar.
    row.herkunft->setWordWrap(true);
    row.herkunft->setTextElideMode(Qt::ElideNone);
    // Shaded in turns, a wrapped step still reads as one.
    row.herkunft->setAlternatingRowColors(true);
    row.herkunft->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row.herkunft->setResizeMode(QListView::Adjust);
    row.herkunft->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    row.herkunft->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row.herkunft);
        row.pages->addTab(page, QStringLiteral("Herkunft"));
    }
    row.pages->setCurrentIndex(0);
    // On a narrow screen the tab captions shorten instead of scrolling out
    // of sight: every page stays one click away.
    row.pages->setUsesScrollButtons(false);
    row.pages->setElideMode(Qt::ElideRight);
    // A little less room beside each caption than the style gives: the four
    // captions then stand whole at 1280 pixels as well.
    auto* narrowTabs = new NarrowTabStyle;
    narrowTabs->setParent(row.pages->tabBar());
    row.pages->tabBar()->setStyle(narrowTabs);
    for (int i = 0; i < row.pages->count(); ++i) row.pages->setTabToolTip(i, row.pages->tabText(i));

    row.values = makeSplitter(Qt::Vertical);
    row.values->addWidget(row.left);
    row.values->addWidget(row.middle);
    row.row = makeSplitter(Qt::Horizontal);
    row.row->addWidget(row.values);
    row.row->addWidget(row.pages);
    return row;
}

UnitPage buildUnitPage(QWidget* page) {
    UnitPage p{};
    p.unitCaption = new QLabel(QStringLiteral("Objectname der Einheit"));
    p.unitFilter = makeChoice(kCategories, 0);
    p.unitSearch = new QPushButton(QStringLiteral("Einheit Suchen"));
    p.unitEdit = new QLineEdit;
    p.unitObjectSearch = new QPushButton(QStringLiteral("Object suchen"));
    p.unitList = new QListWidget;
    p.hordeCaption = new QLabel(QStringLiteral("Objectname der Horde"));
    p.hordeSwitch = new QCheckBox(QStringLiteral("Horde"));
    p.hordeFilter = makeChoice(kCategories, 0);
    p.hordeSearch = new QPushButton(QStringLiteral("Horde Suchen"));
    p.hordeEdit = new QLineEdit;
    p.hordeEdit->setEnabled(false);
    p.hordeObjectSearch = new QPushButton(QStringLiteral("Object suchen"));
    p.hordeList = new QListWidget;

    // Caption, filter and lookup above the edit with its search, then the
    // list. The horde's switch stands between its edit and its search,
    // under the horde's filter: beside the caption it would make the column
    // wider than a laptop screen can spare.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(p.unitCaption, 0, 0);
    grid->addWidget(p.unitFilter, 0, 1);
    grid->addWidget(p.unitSearch, 0, 2);
    grid->addWidget(p.unitEdit, 1, 0, 1, 2);
    grid->addWidget(p.unitObjectSearch, 1, 2);
    grid->addWidget(p.unitList, 2, 0, 1, 3);
    grid->addWidget(p.hordeCaption, 3, 0);
    grid->addWidget(p.hordeFilter, 3, 1);
    grid->addWidget(p.hordeSearch, 3, 2);
    grid->addWidget(p.hordeEdit, 4, 0);
    grid->addWidget(p.hordeSwitch, 4, 1);
    grid->addWidget(p.hordeObjectSearch, 4, 2);
    grid->addWidget(p.hordeList, 5, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    // The edits are as wide as a long object name and take what else the
    // column leaves; their own wish would take width from the reports.
    const int editWidth = page->fontMetrics().averageCharWidth() * 24;
    for (QLineEdit* edit : {p.unitEdit, p.hordeEdit}) {
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        edit->setMinimumWidth(editWidth);
    }
    return p;
}
