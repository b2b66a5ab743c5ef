/*
 * Computes one row per unit, horde and hero and shows the rows as a sortable, filterable table and
 * as a scatter chart. start and setData store the data and call recompute, which has exportObjects
 * build the rows, directly or on a worker thread, and hands them to showTable. From there they
 * pass through the model and the filter proxy to the table view, the chart and the CSV export.
 * Proxy row numbers differ from model row numbers, so code that moves between view and model has
 * to map them. filling_ mutes the handlers while widgets are refilled, and generation_ lets
 * showTable drop results that a newer request has overtaken.
 */
#include "app/unit_table_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QException>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/frozen_table_view.h"
#include "app/guard.h"
#include "app/unit_chart.h"
#include "loader/data_file.h"
#include "loader/text_file.h"
#include "model/registries.h"
#include "model/text.h"
#include "report/report.h"

namespace {

// Decodes UTF-8, and toStdString encodes it again, so a heading put into a combo box can be taken
// back out and looked up with columnOf.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// These captions are entry 0 of their boxes. applyFilters goes by that position and not by the
// words, so the entry has to stay first.
const char* const kAllSides = "Alle Seiten";
const char* const kAllCategories = "Alle Kategorien";
const char* const kAllDamageTypes = "Alle Schadensarten";

}  // namespace

// ---- the model -------------------------------------------------------------------

void UnitTableModel::setTable(ExportTable table, std::vector<std::string> categories) {
    // Rows and categories are replaced within one reset because they belong together by row
    // number: category(row) indexes without a check, so `categories` must be as long as the
    // table's rows. Views and the proxy drop their old indexes at the reset.
    beginResetModel();
    table_ = std::move(table);
    categories_ = std::move(categories);
    endResetModel();
}

// Compares the raw heading, not the one shownHeading displays. With duplicate headings the
// leftmost column wins.
int UnitTableModel::columnOf(const std::string& heading) const {
    for (std::size_t i = 0; i < table_.Columns.size(); ++i)
        if (table_.Columns[i].Heading == heading) return static_cast<int>(i);
    return -1;
}

int UnitTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would ask for the children of a cell. A flat table has none, and Qt's item
    // models expect 0 there.
    return parent.isValid() ? 0 : static_cast<int>(table_.Rows.size());
}

int UnitTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.Columns.size());
}

QVariant UnitTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Not checked against the table's size: each row must hold as many cells as there are columns,
    // and indexes from before a reset must not be used.
    const ExportCell& cell = table_.Rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (cell.Type == ExportCell::Kind::Number) return qt(formatNumber(cell.Number));
        return qt(cell.Text);
    case Qt::UserRole:
        if (cell.Type == ExportCell::Kind::Number) return cell.Number;
        if (cell.Type == ExportCell::Kind::Text) return qt(cell.Text);
        return {};
    case Qt::TextAlignmentRole:
        // Goes by the column and not by the cell, so an empty cell in a numeric column is aligned
        // like its neighbours.
        if (table_.Columns[static_cast<std::size_t>(index.column())].Numeric)
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    // The changed heading is for display only. Lookups, the sort choice and the hidden columns go
    // by the raw Heading.
    if (role == Qt::DisplayRole) return qt(shownHeading(table_.Columns[static_cast<std::size_t>(section)].Heading));
    return {};
}

// ---- filtering and sorting ---------------------------------------------------------

void UnitTableFilter::setFilters(const QString& text, const QString& side, const QString& category,
                                 const QString& damageType) {
    // An empty string means that this filter is off. The filters that are on must all be met.
    text_ = text;
    side_ = side;
    category_ = category;
    damageType_ = damageType;
    const auto* model = static_cast<const UnitTableModel*>(sourceModel());
    // The column is looked up once here instead of once per row. Its number holds for the current
    // table only, so setFilters has to run again after setTable, which showTable ensures through
    // applyFilters. The value -1 stands both for no filter and for no such column;
    // filterAcceptsRow tells them apart by damageType_.
    damageColumn_ = damageType.isEmpty() ? -1 : model->columnOf(damageHeading(damageType.toStdString()));
    invalidateFilter();
}

bool UnitTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const UnitTableModel*>(sourceModel());
    const auto& row = model->table().Rows[static_cast<std::size_t>(sourceRow)];
    if (!category_.isEmpty() && qt(model->category(sourceRow)) != category_) return false;
    if (!side_.isEmpty()) {
        const int column = model->columnOf(heading::Seite);
        // In a table without a side column, a chosen side matches no row at all.
        if (column < 0 || qt(row[static_cast<std::size_t>(column)].Text) != side_) return false;
    }
    // Any cell that isn't empty passes, whatever its value: the filter asks whether the unit has
    // this damage type, not how much of it.
    if (!damageType_.isEmpty() && (damageColumn_ < 0 || row[static_cast<std::size_t>(damageColumn_)].empty()))
        return false;
    if (text_.isEmpty()) return true;
    // Name and display text are the first two columns.
    return qt(row[0].Text).contains(text_, Qt::CaseInsensitive) ||
           qt(row[1].Text).contains(text_, Qt::CaseInsensitive);
}

bool UnitTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Straight from the cells: a sort compares each row many times, and a
    // text made for each comparison would cost more than the sort.
    const auto& rows = static_cast<const UnitTableModel*>(sourceModel())->table().Rows;
    // Both indexes belong to the source model, so they address the table's rows directly without
    // mapping.
    const ExportCell& a = rows[static_cast<std::size_t>(left.row())][static_cast<std::size_t>(left.column())];
    const ExportCell& b = rows[static_cast<std::size_t>(right.row())][static_cast<std::size_t>(right.column())];
    // Empty cells go last whichever way the column is sorted; the view
    // reverses the answer for a descending sort.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    if (a.empty() || b.empty()) {
        // Two empty cells count as equal. Answering true for both orders of the pair would break
        // the ordering a sort relies on.
        if (a.empty() == b.empty()) return false;
        // With 5 on the left and an empty cell on the right, ascending gives true != false, so 5
        // comes first. Descending gives true != true, so 5 isn't less; with the sides swapped the
        // answer is true, the empty cell is the lesser one, and the reversed order puts it last
        // again.
        return !a.empty() != descending;
    }
    if (a.Type == ExportCell::Kind::Number && b.Type == ExportCell::Kind::Number) return a.Number < b.Number;
    // Names ignore the case of A to Z, as the searches do, and sort the same
    // on every machine.
    return std::lexicographical_compare(a.Text.begin(), a.Text.end(), b.Text.begin(), b.Text.end(),
                                        [](char x, char y) {
                                            // Compared as unsigned because char is signed on some
                                            // platforms: the UTF-8 bytes of an umlaut would be
                                            // negative there and sort before A. As unsigned values
                                            // they come after z everywhere.
                                            return static_cast<unsigned char>(foldAscii(x)) <
                                                   static_cast<unsigned char>(foldAscii(y));
                                        });
}

// ---- the window --------------------------------------------------------------------

const std::string TUnitTableWindow::kSettingsFile = kVariablen + "Tabelle.txt";

// The Qt::Window flag keeps this a window of its own even with a parent, which still owns it.
// Model and filter must exist before buildControls, which attaches the table to the filter. The
// loaded settings only fill members here; showTable applies them once there are columns.
TUnitTableWindow::TUnitTableWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Alle Einheiten"));
    model_ = new UnitTableModel(this);
    filter_ = new UnitTableFilter(this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(Qt::UserRole);
    buildControls();
    loadSettings();
    resize(1300, 700);
}

// Most widgets are made without a parent. Putting them into the layouts and tabs gives them one,
// so they are deleted with the window.
void TUnitTableWindow::buildControls() {
    LevelBox = new QComboBox;
    StanceBox = new QComboBox;
    // The position in the box is the stance number that options() passes on, so the order of the
    // captions matters.
    for (const char* caption : kStanceCaptions) StanceBox->addItem(QString::fromUtf8(caption));
    UpgradesEdit = new QLineEdit;
    UpgradesEdit->setPlaceholderText(QStringLiteral("Upgrades, durch Komma getrennt"));
    TargetEdit = new QLineEdit;
    TargetEdit->setPlaceholderText(QStringLiteral("Ziel: Einheit oder Horde"));
    FilterEdit = new QLineEdit;
    FilterEdit->setPlaceholderText(QStringLiteral("Name oder Anzeigename enthält …"));
    FilterEdit->setClearButtonEnabled(true);
    SideBox = new QComboBox;
    CategoryBox = new QComboBox;
    DamageTypeBox = new QComboBox;
    ColumnsButton = new QToolButton;
    ColumnsButton->setText(QStringLiteral("Spalten"));
    ColumnsButton->setPopupMode(QToolButton::InstantPopup);
    // A tool button doesn't take ownership of its menu, so the menu is made a child of the button.
    // It's created once, and fillColumnMenu replaces its entries for every new table.
    ColumnsButton->setMenu(new QMenu(ColumnsButton));
    CsvButton = new QPushButton(QStringLiteral("CSV exportieren"));
    CsvButton->setToolTip(QStringLiteral("Schreibt die gezeigten Zeilen und Spalten in ihrer Reihenfolge als CSV-Datei."));
    CountLabel = new QLabel;

    // The name stays in sight while the efficiency columns far right are read.
    Table = new FrozenTableView;
    // The view sees the proxy, so its indexes count filtered and sorted rows. They need
    // mapToSource before they are used on the model's table.
    Table->setModel(filter_);
    Table->setSortingEnabled(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Moving a header section changes its visual place, not its column number. exportShown
    // translates between the two.
    Table->horizontalHeader()->setSectionsMovable(true);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->verticalHeader()->hide();
    // Widths from the first rows: measuring thousands of cells would cost
    // more than the table's whole computation.
    Table->horizontalHeader()->setResizeContentsPrecision(100);

    ChartXBox = new QComboBox;
    ChartYBox = new QComboBox;
    // One value far above the rest squeezes every other point onto an axis;
    // a logarithmic axis or a zoom spreads them out again.
    LogXBox = new QCheckBox(QStringLiteral("logarithmisch"));
    LogXBox->setObjectName(QStringLiteral("LogXBox"));
    LogXBox->setToolTip(QStringLiteral("X-Achse logarithmisch; Werte ≤ 0 fehlen dann im Diagramm."));
    LogYBox = new QCheckBox(QStringLiteral("logarithmisch"));
    LogYBox->setObjectName(QStringLiteral("LogYBox"));
    LogYBox->setToolTip(QStringLiteral("Y-Achse logarithmisch; Werte ≤ 0 fehlen dann im Diagramm."));
    ShowAllButton = new QPushButton(QStringLiteral("Alles zeigen"));
    ShowAllButton->setObjectName(QStringLiteral("ShowAllButton"));
    ShowAllButton->setToolTip(QStringLiteral("Zeigt nach dem Zoomen wieder alle Punkte."));
    ChartNote = new QLabel;
    ChartNote->setObjectName(QStringLiteral("ChartNote"));
    ChartNote->setWordWrap(true);  // a long note must not widen the window
    ChartView = new UnitChartView;
    ChartView->setObjectName(QStringLiteral("ChartView"));
    auto* chartPage = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPage);
    auto* axes = new QHBoxLayout;
    axes->addWidget(new QLabel(QStringLiteral("X:")));
    axes->addWidget(ChartXBox, 1);
    axes->addWidget(LogXBox);
    axes->addSpacing(12);
    axes->addWidget(new QLabel(QStringLiteral("Y:")));
    axes->addWidget(ChartYBox, 1);
    axes->addWidget(LogYBox);
    axes->addSpacing(12);
    axes->addWidget(ShowAllButton);
    chartLayout->addLayout(axes);
    chartLayout->addWidget(ChartView, 1);
    chartLayout->addWidget(ChartNote);

    Pages = new QTabWidget;
    // The order of the tabs is relied on: updateChart is run where the current index is 1, the
    // chart page.
    Pages->addTab(Table, QStringLiteral("Tabelle"));
    Pages->addTab(chartPage, QStringLiteral("Diagramm"));

    auto* options = new QHBoxLayout;
    options->addWidget(LevelBox);
    options->addWidget(StanceBox);
    options->addWidget(UpgradesEdit, 2);
    options->addWidget(new QLabel(QStringLiteral("Ziel:")));
    options->addWidget(TargetEdit, 1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(FilterEdit, 2);
    filters->addWidget(SideBox);
    filters->addWidget(CategoryBox);
    filters->addWidget(DamageTypeBox);
    filters->addWidget(ColumnsButton);
    filters->addWidget(CsvButton);
    filters->addWidget(CountLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(filters);
    layout->addWidget(Pages, 1);

    // Wraps a body so that an exception ends in runGuarded instead of travelling through Qt's
    // signal delivery, which doesn't support that. The wrapper takes no arguments and therefore
    // fits signals with any parameters.
    auto guarded = [](auto body) { return [body] { runGuarded([&] { body(); }); }; };
    auto recomputeNow = guarded([this] {
        if (!filling_) recompute();
    });
    // activated reports choices by the user only, and editingFinished waits for Enter or the loss
    // of focus, so rows aren't computed anew for every letter typed.
    connect(LevelBox, &QComboBox::activated, this, recomputeNow);
    connect(StanceBox, &QComboBox::activated, this, recomputeNow);
    connect(UpgradesEdit, &QLineEdit::editingFinished, this, recomputeNow);
    connect(TargetEdit, &QLineEdit::editingFinished, this, recomputeNow);
    // currentIndexChanged also fires when the program clears and refills a box. Without the check,
    // filling the choices would filter again with half-filled boxes.
    auto filtersNow = guarded([this] {
        if (!filling_) applyFilters();
    });
    connect(FilterEdit, &QLineEdit::textChanged, this, filtersNow);
    for (QComboBox* box : {SideBox, CategoryBox, DamageTypeBox})
        connect(box, &QComboBox::currentIndexChanged, this, filtersNow);
    // Changes made while the table page is in front draw nothing. The page change is connected to
    // this handler too, so the chart catches up when it is opened.
    auto chartNow = guarded([this] {
        if (!filling_ && Pages->currentIndex() == 1) updateChart();
    });
    connect(ChartXBox, &QComboBox::currentIndexChanged, this, chartNow);
    connect(ChartYBox, &QComboBox::currentIndexChanged, this, chartNow);
    connect(Pages, &QTabWidget::currentChanged, this, chartNow);
    connect(LogXBox, &QCheckBox::toggled, this, chartNow);
    connect(LogYBox, &QCheckBox::toggled, this, chartNow);
    connect(ShowAllButton, &QPushButton::clicked, ChartView, &UnitChartView::showAll);
    // The chart reports the row numbers updateChart gave its points. Those are model rows, so they
    // stay right when the table has been sorted since.
    connect(ChartView, &UnitChartView::rowClicked, this, [this](int row) { selectSourceRow(row); });
    connect(ChartView, &UnitChartView::rowsPicked, this, [this](const QList<int>& rows) { selectSourceRows(rows); });
    connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        runGuarded([&] { rowActivated(index); });
    });
    connect(Table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // While showTable sorts, the indicator changes by program. Storing that would lose the
        // user's choice whenever the new table lacks the column.
        if (filling_ || column < 0 || column >= model_->columnCount()) return;
        // Kept as a heading because a column's number can differ in the next table.
        sortHeading_ = model_->table().Columns[static_cast<std::size_t>(column)].Heading;
        sortOrder_ = order;
        runGuarded([&] { saveSettings(); });
    });
    connect(CsvButton, &QPushButton::clicked, this, guarded([this] {
        const QString path = dialogs().saveFileName(QStringLiteral("Tabelle exportieren"), QStringLiteral("Einheiten.csv"),
                                                    QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
        // An empty path means that the dialog was cancelled.
        if (path.isEmpty()) return;
        exportShown(path);
        // Reached only when exportShown returns. An exception from it goes to runGuarded and no
        // success is reported.
        dialogs().message(QStringLiteral("Die Tabelle wurde gespeichert:\r\n%1").arg(path));
    }));
}

void TUnitTableWindow::start(SharedData data, const ExportOptions& from) {
    data_ = std::move(data);
    const int level = from.Level;
    const int stance = from.Stance;
    const StringList& upgrades = from.Upgrades;
    filling_ = true;
    // Starts at 1 so that the box has a level to choose even when no object lists any.
    std::size_t highest = 1;
    for (const auto& object : data_->registries.ObjectList) highest = std::max(highest, object->ExperienceLevel.size());
    LevelBox->clear();
    for (std::size_t i = 1; i <= highest; ++i) LevelBox->addItem(QStringLiteral("Level %1").arg(i));
    // Levels count from 0 and the captions from 1. With five levels, a level of 7 becomes 4, the
    // entry "Level 5".
    LevelBox->setCurrentIndex(std::clamp(level, 0, static_cast<int>(highest) - 1));
    StanceBox->setCurrentIndex(std::clamp(stance, 0, 2));
    QStringList names;
    for (const std::string& name : upgrades) names << qt(name);
    UpgradesEdit->setText(names.join(QStringLiteral(", ")));
    filling_ = false;
    recompute();
}

ExportOptions TUnitTableWindow::options() const {
    ExportOptions options;
    // The box is empty until start has filled it, and its index is then -1. That counts as the
    // first level.
    options.Level = std::max(0, LevelBox->currentIndex());
    options.Stance = StanceBox->currentIndex();
    options.Upgrades = splitUpgrades(UpgradesEdit->text().toStdString());
    options.Target = TargetEdit->text().trimmed().toStdString();
    return options;
}

void TUnitTableWindow::setData(SharedData data) {
    // Unlike start, this leaves the level, stance, upgrades and target as the user set them.
    data_ = std::move(data);
    recompute();
}

void TUnitTableWindow::recompute() {
    // The units, hordes and heroes of the data in place, as the name edits
    // and the export take them. The worker holds the data for as long as it
    // reads them; a load that ends meanwhile brings new ones.
    const SharedData data = data_;
    const StringList names = categoryObjects(data->lists, kDefaultCategory);
    ExportOptions chosen = options();
    // An unknown target is dropped from this computation only; the edit keeps what was typed. The
    // rows are then computed as if no target had been given.
    if (!chosen.Target.empty() && !findObjectIgnoringCase(data->registries, chosen.Target)) {
        dialogs().message(QStringLiteral("Das Ziel \"%1\" gibt es in den geladenen Daten nicht.").arg(qt(chosen.Target)));
        chosen.Target.clear();
    }

    // Both paths below raise the counter. If a worker computes generation 3 and a further call
    // makes it 4, the result of 3 finds 3 != 4 in showTable and is dropped, even when it arrives
    // last.
    const int generation = ++generation_;
    const StringList& hordes = data->lists.Horden;
    const StringList& heroes = data->lists.Helden;
    if (names.size() < WorkerFromRows) {
        showTable(generation, exportObjects(data->registries, names, chosen), names, hordes, heroes);
        return;
    }
    // Stands until applyFilters writes the row counts over it.
    CountLabel->setText(QStringLiteral("Wird berechnet …"));
    // As a child of the window the watcher goes away with it, and its handler with the watcher, so
    // a worker that finishes later calls nothing here.
    auto* watcher = new QFutureWatcher<ExportTable>(this);
    // Connected before setFuture so that even a very quick computation can't finish unnoticed. The
    // lists are captured as copies, since the references above end with this function.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, names, hordes, heroes] {
        // Deleted later and not at once, because this code runs inside the watcher's own signal.
        watcher->deleteLater();
        runGuarded([&] {
            ExportTable table;
            try {
                // result() throws here what the worker threw there. Qt wraps exceptions that
                // aren't its own in QUnhandledException, so the original is taken out and thrown
                // again for runGuarded to see its real type.
                table = watcher->result();
            } catch (const QUnhandledException& e) {
                if (e.exception()) std::rethrow_exception(e.exception());
                throw;
            }
            showTable(generation, std::move(table), names, hordes, heroes);
        });
    });
    // The worker gets copies and a share in the data, but not `this`: widgets may be touched on
    // the GUI thread only.
    watcher->setFuture(QtConcurrent::run(
        [data, names, chosen] { return exportObjects(data->registries, names, chosen); }));
}

void TUnitTableWindow::showTable(int generation, ExportTable table, const StringList& names,
                                 const StringList& hordeNames, const StringList& heroNames) {
    if (generation != generation_) return;
    const std::unordered_set<std::string> hordes(hordeNames.begin(), hordeNames.end());
    const std::unordered_set<std::string> heroes(heroNames.begin(), heroNames.end());
    std::vector<std::string> categories;
    categories.reserve(table.Rows.size());
    // Goes by the name in the first cell, not by the position in `names`. A name in both lists
    // counts as a horde, because that test comes first.
    for (const auto& row : table.Rows)
        categories.push_back(hordes.count(row[0].Text) ? "Horden" : heroes.count(row[0].Text) ? "Helden" : "Einheiten");

    filling_ = true;
    // The table is moved away here, so whatever reads its rows, such as the categories above, has
    // to come before.
    model_->setTable(std::move(table), std::move(categories));
    fillFilterChoices();
    fillColumnMenu();
    // The target may be typed with completion from the units and hordes.
    QStringList targets;
    for (const std::string& name : names) targets << qt(name);
    auto* completer = new QCompleter(targets, TargetEdit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    delete TargetEdit->completer();  // the edit keeps only a guarded pointer to it
    TargetEdit->setCompleter(completer);
    // With no stored heading, or one this table lacks, this is -1, and the proxy then leaves the
    // rows in the table's own order. The stored choice stays for the next table.
    const int sortColumn = model_->columnOf(sortHeading_);
    Table->sortByColumn(sortColumn, sortOrder_);
    // Comes after the sort because only a limited number of rows is measured, and those should be
    // the ones in sight.
    Table->resizeColumnsToContents();
    filling_ = false;
    // Runs once for all the changes above and looks up the damage column in the new table.
    // tableReady follows it, so listeners find the rows already filtered.
    applyFilters();
    emit tableReady();
}

void TUnitTableWindow::fillFilterChoices() {
    // Keeps the choice by its text, since the positions shift with the items. A text that is gone,
    // or the empty one of the first filling, falls back to entry 0.
    auto refill = [](QComboBox* box, const QString& all, const std::vector<std::string>& items) {
        const QString was = box->currentText();
        box->clear();
        box->addItem(all);
        for (const std::string& item : items) box->addItem(qt(item));
        const int at = box->findText(was);
        box->setCurrentIndex(at < 0 ? 0 : at);
    };
    const ExportTable& table = model_->table();
    std::vector<std::string> sides, types, numeric;
    const int sideColumn = model_->columnOf(heading::Seite);
    for (const auto& row : table.Rows)
        if (sideColumn >= 0 && !row[static_cast<std::size_t>(sideColumn)].empty()) {
            const std::string& side = row[static_cast<std::size_t>(sideColumn)].Text;
            if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
        }
    // Sorted so that the order doesn't depend on which row comes first. updateChart takes its list
    // of sides from this box.
    std::sort(sides.begin(), sides.end());
    const std::string damagePrefix = heading::Schaden + " ";
    for (const ExportColumn& column : table.Columns) {
        // rfind from position 0 tests for the prefix at the start only. The box gets the rest of
        // the heading, the bare damage type, and setFilters makes a heading of it again with
        // damageHeading.
        if (column.Heading.rfind(damagePrefix, 0) == 0) types.push_back(column.Heading.substr(damagePrefix.size()));
        if (column.Numeric) numeric.push_back(column.Heading);
    }
    refill(SideBox, QString::fromUtf8(kAllSides), sides);
    refill(CategoryBox, QString::fromUtf8(kAllCategories), {"Einheiten", "Horden", "Helden"});
    refill(DamageTypeBox, QString::fromUtf8(kAllDamageTypes), types);

    // The defaults apply to the first filling only; later the user's axes are kept by their
    // heading.
    const QString x = ChartXBox->count() ? ChartXBox->currentText() : qt(heading::Baukosten);
    const QString y = ChartYBox->count() ? ChartYBox->currentText() : qt(heading::SchadenProSekundeSumme);
    for (auto [box, wanted] : {std::pair{ChartXBox, x}, std::pair{ChartYBox, y}}) {
        box->clear();
        // The boxes hold raw headings because updateChart passes their text straight to columnOf.
        for (const std::string& h : numeric) box->addItem(qt(h));
        box->setCurrentIndex(std::max(0, box->findText(wanted)));
    }
}

void TUnitTableWindow::fillColumnMenu() {
    QMenu* menu = ColumnsButton->menu();
    menu->clear();
    const ExportTable& table = model_->table();
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        const std::string& h = table.Columns[i].Heading;
        const int column = static_cast<int>(i);
        const bool hidden = hiddenColumns_.count(h) > 0 && i > 0;  // the name always shows
        // Set for every column, the visible ones too: the view remembers hiding by number, and
        // that number may belong to another heading in the new table.
        Table->setColumnHidden(column, hidden);
        if (i == 0) continue;
        QAction* action = menu->addAction(qt(shownHeading(h)));
        action->setCheckable(true);
        // Checked before the signal is connected, so building the menu neither changes the choice
        // nor writes the settings file.
        action->setChecked(!hidden);
        // `h` is captured as a copy of the string, so it outlives the table it came from. Headings
        // the current table lacks stay in hiddenColumns_ and are hidden again when a table has
        // them.
        connect(action, &QAction::toggled, this, [this, h, column](bool on) {
            Table->setColumnHidden(column, !on);
            if (on) hiddenColumns_.erase(h);
            else hiddenColumns_.insert(h);
            runGuarded([&] { saveSettings(); });
        });
    }
}

void TUnitTableWindow::applyFilters() {
    auto chosen = [](const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); };
    filter_->setFilters(FilterEdit->text().trimmed(), chosen(SideBox), chosen(CategoryBox), chosen(DamageTypeBox));
    // Must follow setFilters, as the first number is the proxy's row count under the new filters.
    CountLabel->setText(QStringLiteral("%1 von %2").arg(filter_->rowCount()).arg(model_->rowCount()));
    // Thousands of points cost more than the filter itself: the chart is
    // drawn when it is on show.
    if (Pages->currentIndex() == 1) updateChart();
}

void TUnitTableWindow::sortBy(const std::string& heading, Qt::SortOrder order) {
    const int column = model_->columnOf(heading);
    if (column < 0) return;
    // Nothing is stored here: the header reports the changed sort indicator, and the handler
    // connected in buildControls keeps and saves the choice.
    Table->sortByColumn(column, order);
}

void TUnitTableWindow::rowActivated(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The index comes from the view, while the cells and the category are stored by model row.
    const int row = filter_->mapToSource(index).row();
    const auto& cells = model_->table().Rows[static_cast<std::size_t>(row)];
    const bool horde = model_->category(row) == "Horden";
    const bool second = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // Takes the first and third cells by position, so the order of the leading columns must not
    // change.
    emit objectChosen(qt(cells[0].Text), qt(cells[2].Text), horde, second);
}

void TUnitTableWindow::selectSourceRow(int row) {
    const QModelIndex at = filter_->mapFromSource(model_->index(row, 0));
    // A row the filters hide has no place in the view. The selection then stays as it was.
    if (!at.isValid()) return;
    Table->selectRow(at.row());
    Table->scrollTo(at);
}

void TUnitTableWindow::selectSourceRows(const QList<int>& rows) {
    QItemSelection selection;
    QModelIndex first;
    for (int row : rows) {
        const QModelIndex at = filter_->mapFromSource(model_->index(row, 0));
        if (!at.isValid()) continue;
        // One cell per row is enough, since the Rows flag below widens the selection to whole
        // rows. It's applied in one call because selecting row by row would each time replace the
        // row before.
        selection.select(at, at);
        // Remembers the topmost row in the view's present order, which needn't be the first in
        // `rows`.
        if (!first.isValid() || at.row() < first.row()) first = at;
    }
    Table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // As the current row it is scrolled to, also when the table is hidden
    // behind the chart: the view then scrolls when it is shown.
    if (first.isValid()) Table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // This note stands until the next updateChart writes its hints again.
    ChartNote->setText(rows.size() == 1 ? QStringLiteral("1 Zeile in der Tabelle markiert.")
                                        : QStringLiteral("%1 Zeilen in der Tabelle markiert.").arg(rows.size()));
}

void TUnitTableWindow::updateChart() {
    const int x = model_->columnOf(ChartXBox->currentText().toStdString());
    const int y = model_->columnOf(ChartYBox->currentText().toStdString());
    const int side = model_->columnOf(heading::Seite);
    const QString noSide = QStringLiteral("ohne Seite");
    std::vector<UnitChartView::Point> points;
    if (x >= 0 && y >= 0) {
        const ExportTable& table = model_->table();
        for (int shown = 0; shown < filter_->rowCount(); ++shown) {
            // The model row is stored with the point so that a click on it can be traced back to
            // the table.
            const int row = filter_->mapToSource(filter_->index(shown, 0)).row();
            const auto& cells = table.Rows[static_cast<std::size_t>(row)];
            const ExportCell& a = cells[static_cast<std::size_t>(x)];
            const ExportCell& b = cells[static_cast<std::size_t>(y)];
            // A unit without a number on both axes has no place in the chart and is skipped here,
            // so the note on logarithmic axes doesn't count it.
            if (a.Type != ExportCell::Kind::Number || b.Type != ExportCell::Kind::Number) continue;
            const ExportCell* sideCell = side >= 0 ? &cells[static_cast<std::size_t>(side)] : nullptr;
            points.push_back({a.Number, b.Number, row, sideCell && !sideCell->empty() ? qt(sideCell->Text) : noSide,
                              qt(cells[0].Text) + QStringLiteral(" (") + qt(cells[1].Text) + QStringLiteral(")")});
        }
    }
    // Every side of the table in the order of the side filter: a side keeps
    // its colour whatever the filter shows.
    QStringList sides;
    // Starts at 1 to leave out the entry for all sides. The group for rows without a side goes
    // last, so it doesn't shift the others.
    for (int i = 1; i < SideBox->count(); ++i) sides << SideBox->itemText(i);
    sides << noSide;
    // Also called when an axis has no column; the list of points is then empty.
    ChartView->showPoints(points, sides,
                          {ChartXBox->currentText(), ChartYBox->currentText(), LogXBox->isChecked(), LogYBox->isChecked()});
    QString note = QStringLiteral("Ziehen: vergrößern · Mausrad: zoomen · Umschalt+Ziehen: Zeilen in der Tabelle "
                                  "markieren · Klick auf eine Seite in der Legende: aus- und einblenden");
    // Asked only after showPoints, because the number depends on the points and axes just handed
    // over.
    if (const int left = ChartView->leftOut(); left > 0)
        note = (left == 1 ? QStringLiteral("1 Punkt mit einem Wert ≤ 0 fehlt auf der logarithmischen Achse.")
                          : QStringLiteral("%1 Punkte mit einem Wert ≤ 0 fehlen auf der logarithmischen Achse.").arg(left)) +
               QStringLiteral("  ") + note;
    ChartNote->setText(note);
}

void TUnitTableWindow::exportShown(const QString& path) const {
    // Comes first, before the rows are gathered and the file is written.
    refuseDataInUse(data_->registries, path);
    ExportTable shown;
    const ExportTable& table = model_->table();
    const QHeaderView* header = Table->horizontalHeader();
    std::vector<std::size_t> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        // If the user has dragged column 3 to the front, visual place 0 gives logical 3 and
        // `columns` starts 3, 0, 1, 2. The cells below are copied by the same list, so they stay
        // under their headings.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        columns.push_back(static_cast<std::size_t>(logical));
        shown.Columns.push_back(table.Columns[static_cast<std::size_t>(logical)]);
    }
    for (int row = 0; row < filter_->rowCount(); ++row) {
        const auto& cells = table.Rows[static_cast<std::size_t>(filter_->mapToSource(filter_->index(row, 0)).row())];
        std::vector<ExportCell> out;
        out.reserve(columns.size());
        for (std::size_t column : columns) out.push_back(cells[column]);
        shown.Rows.push_back(std::move(out));
    }
    ExportHeader settings;
    settings.DataFile = data_->source;
    // The file names the level as the box shows it: index 0 is level 1.
    settings.LevelNumber = LevelBox->currentIndex() + 1;
    settings.StanceWord = stanceWord(StanceBox->currentIndex());
    settings.Upgrades = splitUpgrades(UpgradesEdit->text().toStdString());
    writeFile(path.toStdString(), writeCsv(shown, CsvStyle::German, &settings));
}

// ---- what is kept ------------------------------------------------------------------

// "Ausgeblendet=" with the hidden headings separated by "|", and
// "Sortierung=" with a heading, "|" and "auf" or "ab".
void TUnitTableWindow::loadSettings() {
    // Without a file the members keep their defaults: no column hidden, no sort heading,
    // descending order. Lines that start with neither key are passed over.
    if (!fileExists(kSettingsFile)) return;
    for (const std::string& line : readTextLines(kSettingsFile)) {
        auto value = [&line](const std::string& key) -> std::optional<std::string> {
            if (line.rfind(key, 0) != 0) return std::nullopt;
            return line.substr(key.size());
        };
        if (auto hidden = value("Ausgeblendet=")) {
            hiddenColumns_.clear();
            std::size_t start = 0;
            while (start < hidden->size()) {
                // For "A||B" the ends are 1, 2 and 4: A goes in, the empty piece is skipped, and B
                // is taken because min turns "not found" into the length. The next start, 5, ends
                // the loop.
                const std::size_t end = std::min(hidden->find('|', start), hidden->size());
                if (end > start) hiddenColumns_.insert(hidden->substr(start, end - start));
                start = end + 1;
            }
        }
        if (auto sort = value("Sortierung=")) {
            // The last bar separates the order, so the heading itself may contain one. "X|auf"
            // gives X ascending; "X" without a bar gives X descending, as does any word other than
            // "auf".
            const std::size_t bar = sort->rfind('|');
            sortHeading_ = sort->substr(0, bar);
            sortOrder_ = bar != std::string::npos && sort->substr(bar + 1) == "auf" ? Qt::AscendingOrder
                                                                                    : Qt::DescendingOrder;
        }
    }
}

void TUnitTableWindow::saveSettings() const {
    std::string hidden;
    // The bar goes between headings only: A and B become "A|B". The set is ordered, so the same
    // choice always gives the same line.
    for (const std::string& h : hiddenColumns_) hidden += (hidden.empty() ? "" : "|") + h;
    // Both lines are written each time, since the file is replaced as a whole. With no sort chosen
    // the second is "Sortierung=|ab", which loadSettings reads back as an empty heading and
    // descending order.
    writeTextLines(kSettingsFile, {"Ausgeblendet=" + hidden,
                                   "Sortierung=" + sortHeading_ + "|" +
                                       (sortOrder_ == Qt::AscendingOrder ? "auf" : "ab")});
}
