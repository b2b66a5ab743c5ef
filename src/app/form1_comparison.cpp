// The comparison table below the two reports: the rows come from the core,
// made from the same reports as the panes; here they are only written out.
#include "app/form1.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QHeaderView>
#include <QTableWidget>
#include <QSplitter>

#include "report/comparison_table.h"

namespace {

// Readable on the light background of the table, and told apart by their
// arrows where colours are not.
const QColor kBetter(0x1a, 0x7f, 0x37);
const QColor kWorse(0xc0, 0x1c, 0x28);

QTableWidgetItem* cellItem(const std::string& text, Standing standing, bool number) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (standing == Standing::Better) item->setForeground(QBrush(kBetter));
    if (standing == Standing::Worse) item->setForeground(QBrush(kWorse));
    return item;
}

bool isNumber(const ExportCell& cell) { return cell.Type == ExportCell::Kind::Number; }

}  // namespace

void TForm1::buildComparison() {
    Vergleichstabelle = new QTableWidget(0, 5);
    Vergleichstabelle->setObjectName(QStringLiteral("Vergleichstabelle"));
    Vergleichstabelle->verticalHeader()->hide();
    Vergleichstabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Vergleichstabelle->setSelectionMode(QAbstractItemView::NoSelection);
    Vergleichstabelle->setFocusPolicy(Qt::NoFocus);
    Vergleichstabelle->setWordWrap(false);
    Vergleichstabelle->setTextElideMode(Qt::ElideNone);
    // Rows as close as the report's lines, so that the whole table fits
    // below the panes on a laptop screen.
    QHeaderView* rows = Vergleichstabelle->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(Vergleichstabelle->fontMetrics().height() + 3);
    QHeaderView* columns = Vergleichstabelle->horizontalHeader();
    // Every column as wide as its widest text: no name cut off, and the
    // difference stays beside the values instead of across a wide screen.
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setStretchLastSection(false);
    // As tall as its rows where there is room; the reports take the rest.
    Vergleichstabelle->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    Vergleichstabelle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    Vergleichstabelle->hide();
    Berichtsteiler->addWidget(Vergleichstabelle);
    connect(twoUnitsBox, &QCheckBox::toggled, Vergleichstabelle, &QWidget::setVisible);
}

void TForm1::showComparison(const ColumnReport (&columns)[2]) {
    const ValueNoteIndex notes(loadNotes(), false);
    const ComparisonTable table = comparisonTable(columns[0], columns[1], categories(), &notes);
    QStringList headings;
    for (const std::string& heading : table.Headings) headings.push_back(QString::fromStdString(heading));
    Vergleichstabelle->setHorizontalHeaderLabels(headings);
    // Measuring every column's contents once, after the fill, not once for
    // each of its cells.
    QHeaderView* columnsHeader = Vergleichstabelle->horizontalHeader();
    columnsHeader->setSectionResizeMode(QHeaderView::Fixed);
    Vergleichstabelle->setRowCount(static_cast<int>(table.Rows.size()));
    for (int r = 0; r < Vergleichstabelle->rowCount(); ++r) {
        const ComparisonRow& row = table.Rows[static_cast<std::size_t>(r)];
        const bool numbers = isNumber(row.One) || isNumber(row.Two);
        Vergleichstabelle->setItem(r, 0, cellItem(row.Cells[0], Standing::None, false));
        Vergleichstabelle->setItem(r, 1, cellItem(row.Cells[1], row.Marks[0], numbers));
        Vergleichstabelle->setItem(r, 2, cellItem(row.Cells[2], row.Marks[1], numbers));
        // Why a value is not judged: the note at the place it comes from.
        for (int side = 0; side < 2; ++side) {
            QStringList tips;
            for (const ValueNote& note : row.Notes[static_cast<std::size_t>(side)])
                tips.push_back(QStringLiteral("Hinweis %1: %2")
                                   .arg(note.File.empty() ? QStringLiteral("Zeile %1").arg(note.Line)
                                                          : QString::fromStdString(note.File) +
                                                                QStringLiteral(":%1").arg(note.Line))
                                   .arg(QString::fromStdString(note.Text)));
            if (!tips.isEmpty()) Vergleichstabelle->item(r, 1 + side)->setToolTip(tips.join(QLatin1Char('\n')));
        }
        Vergleichstabelle->setItem(r, 3, cellItem(row.Cells[3], Standing::None, true));
        Vergleichstabelle->setItem(r, 4, cellItem(row.Cells[4], Standing::None, true));
    }
    columnsHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
}
