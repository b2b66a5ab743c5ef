#include "app/notes_window.h"

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "loader/notes.h"
#include "model/text.h"

namespace {

enum Column { LineColumn, KindColumn, NameColumn, TextColumn, ColumnCount };

// "obsolete, data/ini/cinematic" as the folders a note filter leaves out.
std::vector<std::string> foldersTyped(const QString& typed) {
    std::vector<std::string> folders;
    for (const QString& part : typed.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) folders.push_back(part.trimmed().toStdString());
    return folders;
}

// A long path keeps its beginning and its file name; the middle gives way.
class MiddleElided : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

// The notes as rows; texts are made only for the rows on screen, so a
// capped list of many thousand notes opens at once.
class TNotesWindow::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setNotes(std::shared_ptr<const LoadNotes> notes) {
        beginResetModel();
        notes_ = std::move(notes);
        fromFolder_ = notes_ && std::any_of(notes_->notes().begin(), notes_->notes().end(),
                                            [](const LoadNote& note) { return !note.file.empty(); });
        endResetModel();
    }
    // Whether the notes name files of a folder, not lines of one file.
    bool fromFolder() const { return fromFolder_; }
    const LoadNote& note(int row) const { return notes_->notes()[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !notes_ ? 0 : static_cast<int>(notes_->notes().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !notes_) return {};
        const LoadNote& note = notes_->notes()[static_cast<std::size_t>(index.row())];
        // Numbers to the right; a path reads from its left.
        if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
            return QVariant((fromFolder_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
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
            case LineColumn: return fromFolder_ ? QStringLiteral("Datei:Zeile") : QStringLiteral("Zeile");
            case KindColumn: return QStringLiteral("Art");
            case NameColumn: return QStringLiteral("Name");
            case TextColumn: return QStringLiteral("Hinweis");
            default: return {};
        }
    }

    const LoadNotes* notes() const { return notes_.get(); }

private:
    std::shared_ptr<const LoadNotes> notes_;
    bool fromFolder_ = false;
};

// The rows shown: narrowed by the typed text, a kind and the folders left
// out; a place sorts by its file and then by its line as a number, so that
// line 156 of a file comes before its line 14274.
class TNotesWindow::Shown : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // -1 for every kind.
    void setKind(int kind) {
        filter_.kinds.clear();
        if (kind >= 0) filter_.kinds.push_back(static_cast<NoteKind>(kind));
        invalidateFilter();
    }
    void setFoldersLeftOut(std::vector<std::string> folders) {
        filter_.leftOut = std::move(folders);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        // The same filter as the check's --nur and --ohne.
        if (!noteShown(notes().note(sourceRow), filter_)) return false;
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        if (left.column() != LineColumn) return QSortFilterProxyModel::lessThan(left, right);
        const LoadNote& a = notes().note(left.row());
        const LoadNote& b = notes().note(right.row());
        if (a.file != b.file) {
            // A to Z folded, as the system that wrote the names may not
            // keep their case.
            return std::lexicographical_compare(a.file.begin(), a.file.end(), b.file.begin(), b.file.end(),
                                                [](char x, char y) {
                                                    return static_cast<unsigned char>(foldAscii(x)) <
                                                           static_cast<unsigned char>(foldAscii(y));
                                                });
        }
        return a.line < b.line;
    }

private:
    const Model& notes() const { return *static_cast<const Model*>(sourceModel()); }

    NoteFilter filter_;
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

    KindBox = new QComboBox(this);
    KindBox->setObjectName(QStringLiteral("KindBox"));
    KindBox->setToolTip(QStringLiteral("Nur die Hinweise einer Art zeigen"));
    FolderFilter = new QLineEdit(this);
    FolderFilter->setObjectName(QStringLiteral("FolderFilter"));
    FolderFilter->setPlaceholderText(QStringLiteral("Ohne Ordner, z. B. obsolete, cinematic"));
    FolderFilter->setToolTip(QStringLiteral("Hinweise aus Dateien in diesen Ordnern ausblenden (durch Komma getrennt)"));
    FolderFilter->setClearButtonEnabled(true);

    model_ = new Model(this);
    shown_ = new Shown(this);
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
    Table->setItemDelegateForColumn(LineColumn, new MiddleElided(Table));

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
    connect(KindBox, &QComboBox::currentIndexChanged, this, [this] {
        shown_->setKind(KindBox->currentIndex() > 0 ? KindBox->currentData().toInt() : -1);
        showCount();
    });
    connect(FolderFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_->setFoldersLeftOut(foldersTyped(text));
        showCount();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    auto* filters = new QHBoxLayout;
    filters->addWidget(Filter, 3);
    filters->addWidget(KindBox, 1);
    filters->addWidget(FolderFilter, 2);
    layout->addLayout(filters);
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
    fillKinds();
    FolderFilter->setEnabled(model_->fromFolder());
    fitPlaceColumn();
    // Sized by the rows on screen; a long name must not push the text away.
    for (int column : {KindColumn, NameColumn}) {
        Table->resizeColumnToContents(column);
        Table->setColumnWidth(column, std::min(Table->columnWidth(column) + 16, 320));
    }
    showCount();
}

void TNotesWindow::fillKinds() {
    const int was = KindBox->currentIndex() > 0 ? KindBox->currentData().toInt() : -1;
    int counts[kNoteKindCount] = {};
    for (int row = 0; row < model_->rowCount(); ++row) ++counts[static_cast<int>(model_->note(row).kind)];
    const QSignalBlocker quiet(KindBox);
    KindBox->clear();
    KindBox->addItem(QStringLiteral("Alle Arten"), -1);
    for (int kind = 0; kind < kNoteKindCount; ++kind)
        if (counts[kind] > 0)
            KindBox->addItem(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(noteKindText(static_cast<NoteKind>(kind))))
                                 .arg(counts[kind]),
                             kind);
    const int at = KindBox->findData(was);
    KindBox->setCurrentIndex(at < 0 ? 0 : at);
    shown_->setKind(at > 0 ? was : -1);
}

// As wide as the longest place, up to two fifths of the window; a longer
// one is cut in its middle, where the path is least telling.
void TNotesWindow::fitPlaceColumn() {
    std::size_t longest = 0;
    int longestRow = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const LoadNote& note = model_->note(row);
        const std::size_t length = note.file.size() + std::to_string(note.line).size();
        if (length > longest) longest = length, longestRow = row;
    }
    int wanted = 70;
    if (longestRow >= 0) {
        const QString place = QString::fromStdString(notePlace(model_->note(longestRow)));
        // Room for a place of fewer but wider letters than the longest.
        wanted = std::max(wanted, Table->fontMetrics().horizontalAdvance(place + QStringLiteral("00")) + 16);
    }
    Table->setColumnWidth(LineColumn, std::min(wanted, std::max(70, width() * 2 / 5)));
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
