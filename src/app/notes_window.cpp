#include "app/notes_window.h"

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "loader/notes.h"

namespace {

enum Column { LineColumn, KindColumn, NameColumn, TextColumn, ColumnCount };

}  // namespace

// The notes as rows; texts are made only for the rows on screen, so a
// capped list of many thousand notes opens at once.
class TNotesWindow::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setNotes(std::shared_ptr<const LoadNotes> notes) {
        beginResetModel();
        notes_ = std::move(notes);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !notes_ ? 0 : static_cast<int>(notes_->notes().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !notes_) return {};
        const LoadNote& note = notes_->notes()[static_cast<std::size_t>(index.row())];
        if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
            // A number, so that the column sorts 9 before 10.
            case LineColumn:
                if (!note.file.empty()) return QString::fromStdString(notePlace(note));
                return QVariant::fromValue<qulonglong>(note.line);
            case KindColumn: return QString::fromUtf8(noteKindText(note.kind));
            case NameColumn: return QString::fromStdString(note.name);
            case TextColumn: return QString::fromStdString(note.text);
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
            case LineColumn: return QStringLiteral("Zeile");
            case KindColumn: return QStringLiteral("Art");
            case NameColumn: return QStringLiteral("Name");
            case TextColumn: return QStringLiteral("Hinweis");
            default: return {};
        }
    }

    const LoadNotes* notes() const { return notes_.get(); }

private:
    std::shared_ptr<const LoadNotes> notes_;
};

TNotesWindow::TNotesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Hinweise zum Laden - Brumlok Searcher"));
    // Wide enough for a note's line on a large screen, never wider than
    // the screen it opens on: its last button must stay in reach.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(1400, 560);
    resize(std::min(1400, room.width()), std::min(560, room.height()));

    Heading = new QLabel(this);
    Heading->setWordWrap(true);
    Heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Filter = new QLineEdit(this);
    Filter->setPlaceholderText(QStringLiteral("Filtern: Zeile, Art, Name oder Text eintippen"));
    Filter->setClearButtonEnabled(true);

    model_ = new Model(this);
    shown_ = new QSortFilterProxyModel(this);
    shown_->setSourceModel(model_);
    shown_->setFilterKeyColumn(-1);  // every column
    shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    shown_->setSortCaseSensitivity(Qt::CaseInsensitive);

    Table = new QTableView(this);
    Table->setModel(shown_);
    Table->setSortingEnabled(true);
    Table->sortByColumn(LineColumn, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 8);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(LineColumn, 70);

    CopyButton = new QPushButton(QStringLiteral("Zeilennummern kopieren"), this);
    CopyButton->setToolTip(QStringLiteral("Die Zeilen der markierten Hinweise in die Zwischenablage (auch mit Strg+C "
                                          "oder Doppelklick)"));
    Status = new QLabel(this);

    // The table itself would copy only the cell under the cursor.
    Table->installEventFilter(this);
    connect(CopyButton, &QPushButton::clicked, this, [this] { copyLineNumbers(); });
    connect(Table, &QTableView::doubleClicked, this, [this] { copyLineNumbers(); });
    connect(Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_->setFilterFixedString(text);
        showCount();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Filter);
    layout->addWidget(Table, 1);
    layout->addLayout(bottom);
    Filter->setFocus();
}

TNotesWindow::~TNotesWindow() = default;

bool TNotesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyLineNumbers();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TNotesWindow::keyPressEvent(QKeyEvent* event) {
    // A window opened to look something up closes as a dialog does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TNotesWindow::setNotes(std::shared_ptr<const LoadNotes> notes) {
    Heading->setText(notes ? QString::fromStdString(notesHeading(*notes)) : QString());
    model_->setNotes(std::move(notes));
    // Sized by the rows on screen; a long name must not push the text away.
    for (int column : {KindColumn, NameColumn}) {
        Table->resizeColumnToContents(column);
        Table->setColumnWidth(column, std::min(Table->columnWidth(column) + 16, 320));
    }
    showCount();
}

void TNotesWindow::showCount() {
    const int all = model_->rowCount();
    const int shown = shown_->rowCount();
    Status->setText(shown == all ? QStringLiteral("%1 Einträge").arg(all)
                                 : QStringLiteral("%1 von %2 Einträgen").arg(shown).arg(all));
}

QString TNotesWindow::copyLineNumbers() {
    QModelIndexList rows = Table->selectionModel()->selectedRows(LineColumn);
    if (rows.isEmpty() && Table->currentIndex().isValid()) rows.append(Table->currentIndex().siblingAtColumn(LineColumn));
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : rows) lines.append(row.data().toString());
    const QString text = lines.join(QLatin1Char('\n'));
    if (text.isEmpty()) return text;
    QApplication::clipboard()->setText(text);
    Status->setText(lines.size() == 1 ? QStringLiteral("Zeile %1 kopiert.").arg(text)
                                      : QStringLiteral("%1 Zeilennummern kopiert.").arg(lines.size()));
    return text;
}
