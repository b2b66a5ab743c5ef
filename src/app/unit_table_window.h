#pragma once
// "Alle Einheiten": every unit, horde and hero of the load in one table,
// with its own level, stance and upgrades, a target to fight, filters, a
// choice of columns and a scatter chart of two columns. The rows are the
// export's (report/export.h); the window only shows, sorts and filters them.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "loader/loaded_data.h"
#include "report/export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class UnitChartView;

// The table's rows as the view reads them: the display text of a cell,
// its number for sorting (Qt::UserRole, invalid for an empty cell).
class UnitTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // `categories`: per row "Einheiten", "Horden" or "Helden".
    void setTable(ExportTable table, std::vector<std::string> categories);
    const ExportTable& table() const { return table_; }
    const std::string& category(int row) const { return categories_[static_cast<std::size_t>(row)]; }
    // The column with this heading, -1 for none.
    int columnOf(const std::string& heading) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ExportTable table_;
    std::vector<std::string> categories_;
};

// Filters by a text (name or display text), a side, a category and a damage
// type; sorts numbers as numbers with empty cells last in either order.
class UnitTableFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setFilters(const QString& text, const QString& side, const QString& category, const QString& damageType);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString text_, side_, category_, damageType_;
    int damageColumn_ = -1;
};

class TUnitTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit TUnitTableWindow(QWidget* parent = nullptr);

    // The data to show, and the options of unit 1 of the main window to
    // start from.
    void start(SharedData data, const ExportOptions& from);
    // New data in place (a load or an edit): the rows are computed anew.
    void setData(SharedData data);
    // Computes the rows anew from the data and the window's options.
    void recompute();

    QComboBox* LevelBox = nullptr;
    QComboBox* StanceBox = nullptr;
    QLineEdit* UpgradesEdit = nullptr;  // names separated by ","
    QLineEdit* TargetEdit = nullptr;
    QLineEdit* FilterEdit = nullptr;
    QComboBox* SideBox = nullptr;
    QComboBox* CategoryBox = nullptr;
    QComboBox* DamageTypeBox = nullptr;
    QToolButton* ColumnsButton = nullptr;
    QPushButton* CsvButton = nullptr;
    QLabel* CountLabel = nullptr;
    QTabWidget* Pages = nullptr;
    QTableView* Table = nullptr;
    QComboBox* ChartXBox = nullptr;
    QComboBox* ChartYBox = nullptr;
    QCheckBox* LogXBox = nullptr;
    QCheckBox* LogYBox = nullptr;
    QPushButton* ShowAllButton = nullptr;
    QLabel* ChartNote = nullptr;  // points a log axis leaves out, rows picked
    UnitChartView* ChartView = nullptr;

    UnitTableModel* model() const { return model_; }
    UnitTableFilter* filter() const { return filter_; }

    // Writes the visible rows and columns, in their order, as CSV for a
    // German spreadsheet.
    void exportShown(const QString& path) const;
    // Sorts by the column with this heading and keeps the choice.
    void sortBy(const std::string& heading, Qt::SortOrder order);
    // Where the column choice and the sort are kept.
    static const std::string kSettingsFile;
    // From this many rows on the rows are computed on a worker thread (a
    // few hundred take less than 50 ms); the window keeps painting.
    static inline std::size_t WorkerFromRows = 1000;

signals:
    // New rows are in the table.
    void tableReady();
    // A double-click on a row: into unit 2 of the main window with Ctrl.
    void objectChosen(const QString& name, const QString& unit, bool horde, bool secondUnit);

private:
    SharedData data_ = std::make_shared<const LoadedData>();
    void buildControls();
    void applyFilters();
    void fillFilterChoices();
    void fillColumnMenu();
    void rowActivated(const QModelIndex& index);
    void updateChart();
    void selectSourceRow(int row);
    void selectSourceRows(const QList<int>& rows);
    void loadSettings();
    void saveSettings() const;
    ExportOptions options() const;
    // Puts rows computed for `generation` into the table, unless newer
    // ones have been asked for since.
    void showTable(int generation, ExportTable table, const StringList& names, const StringList& hordeNames,
                   const StringList& heroNames);

    UnitTableModel* model_ = nullptr;
    UnitTableFilter* filter_ = nullptr;
    std::set<std::string> hiddenColumns_;
    std::string sortHeading_;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
    bool filling_ = false;
    int generation_ = 0;
};
