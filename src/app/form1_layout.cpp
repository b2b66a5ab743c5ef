// The borders between the report areas: where they stand at first, and how
// the user's choice is kept. They are kept in "Variablen/Fensteraufteilung.txt",
// not in the settings file: that file's first line names the data file and
// its other lines belong to the user, carried over unchanged; and a start
// must never fail over where a border stood. A missing or garbled file
// gives the window's own borders.
#include <QCheckBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "app/form1.h"
#include "loader/data_file.h"
#include "loader/text_file.h"

namespace {

const std::string kSplitsFile = kVariablen + "Fensteraufteilung.txt";
// At first the values pane is as tall as a full report's lines and keeps
// that height; each unit's report asks for room for this many lines of
// bonuses (a level's, a stance's and a few upgrades'), the comparison table
// for at least a few rows: on a small screen the reports share what the
// table leaves, on a large one the table gets what the reports leave.
constexpr int kValueLines = 15;
constexpr int kBonusLines = 9;
constexpr int kTableRows = 5;
// The values column's width at first, in characters: a long label and a long
// armor name beside it, on a 1280 pixel screen too. It keeps its width when
// the window grows: the pages (weapon text, Herkunft) take that room.
constexpr int kValueChars = 50;

// The lines of a file "Schlüssel=Zahl,Zahl,..." as sizes; empty where a
// line does not give as many positive sizes as the splitter has areas.
std::vector<int> storedSizes(const std::vector<std::string>& lines, const QString& key, int count) {
    for (const std::string& line : lines) {
        const QString text = QString::fromStdString(line);
        if (!text.startsWith(key + QLatin1Char('='))) continue;
        const QStringList parts = text.mid(key.size() + 1).split(QLatin1Char(','));
        if (parts.size() != count) return {};
        std::vector<int> sizes;
        for (const QString& part : parts) {
            bool ok = false;
            const int size = part.trimmed().toInt(&ok);
            if (!ok || size <= 0) return {};
            sizes.push_back(size);
        }
        return sizes;
    }
    return {};
}

std::string sizesLine(const QString& key, const QList<int>& sizes) {
    QStringList parts;
    for (const int size : sizes) parts.push_back(QString::number(size));
    return (key + QLatin1Char('=') + parts.join(QLatin1Char(','))).toStdString();
}

int linesHeight(const QPlainTextEdit* memo, int lines) {
    return lines * memo->fontMetrics().lineSpacing() + 2 * static_cast<int>(memo->document()->documentMargin()) +
           2 * memo->frameWidth() + 1;
}

}  // namespace

void TForm1::buildSplitters() {
    // The values keep their height when the window grows: their lines do
    // not get more. The bonuses, the reports and the pages take the room.
    for (QSplitter* values : {Werteteiler1, Werteteiler2}) {
        values->setStretchFactor(0, 0);
        values->setStretchFactor(1, 1);
    }
    for (QSplitter* row : {Spaltenteiler1, Spaltenteiler2}) {
        row->setStretchFactor(0, 0);
        row->setStretchFactor(1, 1);
    }

    const int values = linesHeight(firstUnitValues, kValueLines);
    const int bonuses = linesHeight(firstUnitBonuses, kBonusLines);
    const int width = kValueChars * firstUnitValues->fontMetrics().averageCharWidth() + 2 * firstUnitValues->frameWidth() +
                      firstUnitValues->verticalScrollBar()->sizeHint().width();
    for (QSplitter* row : {Spaltenteiler1, Spaltenteiler2}) row->setSizes({width, width});
    for (QSplitter* column : {Werteteiler1, Werteteiler2}) column->setSizes({values, bonuses});
    restoreSplits();
    Berichtsteiler->installEventFilter(this);
    connect(twoUnitsBox, &QCheckBox::toggled, this, &TForm1::shareReportHeight);
    connect(Berichtsteiler, &QSplitter::splitterMoved, this, [this] { reportHeightKept_ = true; });

    // The two units' columns stand the same: moving one border moves its twin.
    const std::pair<QSplitter*, QSplitter*> twins[] = {{Spaltenteiler1, Spaltenteiler2},
                                                       {Werteteiler1, Werteteiler2}};
    for (const auto& [one, other] : twins) {
        connect(one, &QSplitter::splitterMoved, other, [one = one, other = other] { other->setSizes(one->sizes()); });
        connect(other, &QSplitter::splitterMoved, one, [one = one, other = other] { one->setSizes(other->sizes()); });
    }
    // Written once the user lets go, not for every pixel of a drag; nothing
    // is written at the close.
    saveSplitsTimer_ = new QTimer(this);
    saveSplitsTimer_->setSingleShot(true);
    saveSplitsTimer_->setInterval(300);
    connect(saveSplitsTimer_, &QTimer::timeout, this, &TForm1::saveSplits);
    for (QSplitter* splitter : {Spaltenteiler1, Spaltenteiler2, Werteteiler1, Werteteiler2, Berichtsteiler}) {
        connect(splitter, &QSplitter::splitterMoved, saveSplitsTimer_, qOverload<>(&QTimer::start));
    }
    Spaltenteiler1->setObjectName(QStringLiteral("Spaltenteiler1"));
    Spaltenteiler2->setObjectName(QStringLiteral("Spaltenteiler2"));
    Werteteiler1->setObjectName(QStringLiteral("Werteteiler1"));
    Werteteiler2->setObjectName(QStringLiteral("Werteteiler2"));
    Berichtsteiler->setObjectName(QStringLiteral("Berichtsteiler"));
}

void TForm1::restoreSplits() {
    if (!fileExists(kSplitsFile)) return;
    std::vector<std::string> lines;
    try {
        lines = readTextLines(kSplitsFile);
    } catch (const std::exception&) {
        return;
    }
    const auto apply = [&](const QString& key, std::initializer_list<QSplitter*> splitters) {
        QSplitter* first = *splitters.begin();
        const std::vector<int> sizes = storedSizes(lines, key, first->count());
        if (sizes.empty()) return;
        for (QSplitter* splitter : splitters) splitter->setSizes(QList<int>(sizes.begin(), sizes.end()));
    };
    apply(QStringLiteral("Spalten"), {Spaltenteiler1, Spaltenteiler2});
    apply(QStringLiteral("Werte"), {Werteteiler1, Werteteiler2});
    apply(QStringLiteral("Berichte"), {Berichtsteiler});
    reportHeightKept_ = !storedSizes(lines, QStringLiteral("Berichte"), Berichtsteiler->count()).empty();
}

void TForm1::shareReportHeight() {
    if (reportHeightKept_ || !twoUnitsBox->isChecked()) return;
    const int total = Berichtsteiler->height() - 2 * Berichtsteiler->handleWidth();
    const int wanted = linesHeight(firstUnitValues, kValueLines) + Werteteiler1->handleWidth() + linesHeight(firstUnitBonuses, kBonusLines);
    const int leastTable = Vergleichstabelle->horizontalHeader()->sizeHint().height() +
                           kTableRows * Vergleichstabelle->verticalHeader()->defaultSectionSize() +
                           2 * Vergleichstabelle->frameWidth();
    const int report = std::max(0, std::min(wanted, (total - leastTable) / 2));
    Berichtsteiler->setSizes({report, report, total - 2 * report});
}

void TForm1::saveSplits() {
    std::vector<std::string> lines;
    try {
        if (fileExists(kSplitsFile)) lines = readTextLines(kSplitsFile);
    } catch (const std::exception&) {
        lines.clear();
    }
    // Only shown areas have a size; a hidden one would be stored as nothing.
    const auto keep = [&](const QString& key, const QSplitter* splitter) {
        if (!splitter->isVisible()) return;
        const QList<int> sizes = splitter->sizes();
        for (const int size : sizes)
            if (size <= 0) return;
        const std::string line = sizesLine(key, sizes);
        for (std::string& old : lines)
            if (QString::fromStdString(old).startsWith(key + QLatin1Char('='))) {
                old = line;
                return;
            }
        lines.push_back(line);
    };
    keep(QStringLiteral("Spalten"), Spaltenteiler1);
    keep(QStringLiteral("Werte"), Werteteiler1);
    keep(QStringLiteral("Berichte"), Berichtsteiler);
    if (lines.empty()) return;
    try {
        writeTextLines(kSplitsFile, lines);
    } catch (const std::exception& error) {
        // The window works on as it is; only the next start will not know.
        showStatus(QStringLiteral("Die Aufteilung des Fensters wurde nicht gespeichert: ") +
                   QString::fromStdString(error.what()));
    }
}
