// The evaluate action and the report columns: reads the options from the
// controls, lets the core compute the report and writes the panes, the
// upgrade list and the level selector back.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/guard.h"
#include "search/name_suggestions.h"
#include "model/registries.h"
#include "commands/herkunft_file.h"

namespace {

QString joinLines(const StringList& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) texts.push_back(QString::fromStdString(line));
    return texts.join(QLatin1Char('\n'));
}

// The report's lines put a label, then one tab after a long label or two
// after a short one, then the value. Two tab positions make all values
// stand in one column: the first just past the short labels, the second
// past the long ones. A "long" label narrower than the first position (the
// data decide some labels) puts its value there instead.
void alignTabStops(QPlainTextEdit* memo, const StringList& lines) {
    const QFontMetricsF metrics(memo->font());
    const qreal gap = metrics.horizontalAdvance(QStringLiteral("  "));
    qreal widestTwoTab = -1;
    qreal widestOneTab = -1;
    for (const std::string& line : lines) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const qreal width = metrics.horizontalAdvance(QString::fromStdString(line.substr(0, tab)));
        qreal& widest = line.compare(tab, 2, "\t\t") == 0 ? widestTwoTab : widestOneTab;
        widest = std::max(widest, width);
    }
    QList<QTextOption::Tab> tabs;
    qreal value = 0;
    if (widestTwoTab >= 0) {
        tabs.append(QTextOption::Tab(widestTwoTab + gap, QTextOption::LeftTab));
        value = widestTwoTab + 2 * gap;
    }
    if (widestOneTab >= 0) value = std::max(value, widestOneTab + gap);
    if (value > 0) tabs.append(QTextOption::Tab(value, QTextOption::LeftTab));
    QTextOption option = memo->document()->defaultTextOption();
    if (option.tabs() == tabs) return;  // a new option lays the old text out again
    option.setTabs(tabs);
    memo->document()->setDefaultTextOption(option);
}

void showLines(QPlainTextEdit* memo, const StringList& lines) {
    if (lines.empty()) {
        memo->clear();
        return;
    }
    alignTabStops(memo, lines);
    memo->setPlainText(joinLines(lines));
}

void writeLevelSelector(QComboBox* box, const LevelSelector& levels) {
    bool same = box->count() == static_cast<int>(levels.Items.size());
    for (int i = 0; same && i < box->count(); ++i)
        same = box->itemText(i) == QString::fromStdString(levels.Items[static_cast<std::size_t>(i)]);
    if (!same) {
        box->clear();
        for (const std::string& item : levels.Items) box->addItem(QString::fromStdString(item));
    }
    box->setCurrentIndex(levels.Selected);
}

LevelSelector readLevelSelector(const QComboBox* box) {
    LevelSelector levels;
    for (int i = 0; i < box->count(); ++i) levels.Items.push_back(box->itemText(i).toStdString());
    levels.Selected = box->currentIndex();
    return levels;
}

}  // namespace

namespace {

// A name typed that the data lack: the message names the objects that show
// it as their display text, or the nearest names the data have.
std::string withSuggestions(const Registries& data, const ColumnInput& column, const std::string& text) {
    for (const std::string* typed : {&column.Unit, &column.Horde})
        if (!typed->empty() && text == "Das Object " + *typed + " konnte nicht gefunden werden.")
            return text + search::notFoundText(search::lookUpObject(data, *typed), *typed);
    return text;
}

}  // namespace

void TForm1::evaluateButtonClick() {
    runGuarded([this] { AuswertenButton(); });
}

void TForm1::AuswertenButton() {
    // Pressed again, it keeps what the user chose where the units offer it.
    const CheckList before[2] = {readCheckList(firstUpgrades), readCheckList(secondUpgrades)};
    const LevelSelector levelsBefore = readLevelSelector(levelChoice);
    const int levelBefore = state.level;
    state.fromButton = true;
    firstUpgrades->clear();
    secondUpgrades->clear();
    levelChoice->setCurrentIndex(-1);
    state.level = 0;
    upgradesButton->setEnabled(true);
    upgradePages->hide();
    keepChoices(before, levelsBefore, levelBefore);
    Auswerten();
}

void TForm1::keepChoices(const CheckList (&before)[2], const LevelSelector& levelsBefore, int level) {
    const auto ticked = [](const CheckList& list) {
        return std::any_of(list.begin(), list.end(), [](const CheckItem& i) { return i.Checked && i.Enabled; });
    };
    if (level <= 0 && !ticked(before[0]) && !ticked(before[1])) return;
    const SharedData held = loadedData();
    const ViewOptions view = viewOptions();
    const ColumnInput columns[2] = {
        {firstUnitEdit->text().toStdString(), firstHordeEdit->text().toStdString(), view.firstIsHorde},
        {secondUnitEdit->text().toStdString(), secondHordeEdit->text().toStdString(), view.secondIsHorde},
    };
    const int count = state.twoUnits ? 2 : 1;
    // The lists and the selector as the refill of the report would leave
    // them, computed quietly: its messages are the report's to show.
    CheckList fresh[2];
    std::optional<LevelSelector> levels;
    try {
        for (int column = 0; column < count; ++column) {
            ColumnRequest request{columns[column], view.categories, ReportOptions{0, view.stance}, {}, true};
            request.ValuesOnly = true;
            ColumnReport report = evaluateColumn(held->registries, request);
            fresh[column] = std::move(report.Upgrades);
            if (report.Levels) levels = std::move(report.Levels);
        }
    } catch (...) {
        // The report runs into the same error and shows it.
        return;
    }
    QListWidget* lists[2] = {firstUpgrades, secondUpgrades};
    for (int column = 0; column < count; ++column) {
        if (fresh[column].empty()) continue;
        keepTicks(before[column], fresh[column]);
        writeCheckList(lists[column], fresh[column]);
    }
    const auto at = static_cast<std::size_t>(level);
    if (levels && level > 0 && at < levels->Items.size() && at < levelsBefore.Items.size() &&
        levels->Items[at] == levelsBefore.Items[at])
        state.level = level;
    // The lists are filled: the report keeps them as they are.
    state.fromButton = false;
}

void TForm1::Auswerten() {
    // The data this report reads stay while a box of it waits, whatever a
    // load does meanwhile.
    const SharedData held = loadedData();
    state.reportShown = true;
    // The hidden fourth pages are never written; the others get their new
    // text once, when the report is shown.
    firstUnitSpare->clear();
    secondUnitSpare->clear();

    const ViewOptions view = viewOptions();
    const Categories& shown = view.categories;
    const ColumnInput columns[2] = {
        {firstUnitEdit->text().toStdString(), firstHordeEdit->text().toStdString(), view.firstIsHorde},
        {secondUnitEdit->text().toStdString(), secondHordeEdit->text().toStdString(), view.secondIsHorde},
    };
    const ReportOptions options{view.level, view.stance};
    // A column not evaluated shows empty panes and keeps its list.
    ColumnReport reports[2];
    reports[0].Upgrades = readCheckList(firstUpgrades);
    reports[1].Upgrades = readCheckList(secondUpgrades);
    LevelSelector levels = readLevelSelector(levelChoice);
    auto show = [&] { showReport(reports, levels); };
    try {
        for (int column = 0; column < (state.twoUnits ? 2 : 1); ++column) {
            ColumnRequest request{columns[column], shown, options, reports[column].Upgrades, state.fromButton};
            request.Trace = true;
            // A message box waits for the user: the window shows the report
            // as far as it has come.
            auto message = [&](const ColumnReport& sofar, const std::string& text) {
                reports[column] = sofar;
                if (sofar.Levels) levels = *sofar.Levels;
                show();
                dialogs().message(QString::fromStdString(withSuggestions(held->registries, columns[column], text)));
            };
            // No option handler may start an evaluation while a report runs.
            state.reportShown = false;
            ColumnReport sofar;
            try {
                reports[column] = evaluateColumn(held->registries, request, message, &sofar);
            } catch (...) {
                // The lines written up to the error stay on show, and the
                // level selector as the steps before it left it.
                reports[column] = std::move(sofar);
                if (reports[column].Levels) levels = *reports[column].Levels;
                throw;
            }
            if (reports[column].Levels) levels = *reports[column].Levels;
            state.reportShown = true;
        }
    } catch (...) {
        // The error is what the user must see; a fault in showing the
        // partial report must not take its place.
        try {
            show();
        } catch (...) {
        }
        throw;
    }
    show();
    CheckListBoxScroll(firstUpgrades);
    CheckListBoxScroll(secondUpgrades);
    state.fromButton = false;
}

Ref<const TWeapon> TForm1::WeaponName(const std::vector<TWeaponSet>& SL1, const std::vector<TWeaponUpgrade>& SL2,
                                      const QListWidget* CheckListBox) const {
    return ::WeaponName(data(), SL1, SL2, readCheckList(CheckListBox), readCheckList(noUpgradesList));
}

ViewOptions TForm1::viewOptions() const {
    ViewOptions view;
    view.level = state.level;
    view.stance = stanceChoice->currentIndex();
    for (const CheckItem& item : readCheckList(firstUpgrades))
        if (item.Checked && item.Enabled) view.upgrades.push_back(item.Text);
    view.categories = categories();
    view.firstIsHorde = state.firstIsHorde;
    view.secondIsHorde = state.secondIsHorde;
    return view;
}

Categories TForm1::categories() const {
    Categories c;
    c.Kosten = costBox->isChecked();
    c.Ausbildungszeit = buildTimeBox->isChecked();
    c.Leben = healthBox->isChecked();
    c.Ruestung = armorBox->isChecked();
    c.Geschwindigkeit = speedBox->isChecked();
    c.Schaden = damageBox->isChecked();
    c.Schadensart = damageTypeBox->isChecked();
    c.Angriffsdauer = attackDurationBox->isChecked();
    c.Angriffsreichweite = attackRangeBox->isChecked();
    c.Ueberreitschaden = crushBox->isChecked();
    c.Kommandeurspunkte = commandPointsBox->isChecked();
    return c;
}

void TForm1::showReport(const ColumnReport (&columns)[2], const LevelSelector& levels) {
    const ColumnPanes& one = columns[0].Panes;
    const ColumnPanes& two = columns[1].Panes;
    const std::pair<QPlainTextEdit*, const StringList*> memos[] = {
        {firstUnitValues, &one.Main},    {firstUnitBonuses, &one.Bonus},  {firstUnitArmor, &one.Armor}, {firstUnitWeapon, &one.Weapon},
        {firstUnitAbilities, &one.Abilities}, {secondUnitValues, &two.Main}, {secondUnitBonuses, &two.Bonus}, {secondUnitArmor, &two.Armor},
        {secondUnitWeapon, &two.Weapon},  {secondUnitAbilities, &two.Abilities},
    };
    for (const auto& [memo, lines] : memos) showLines(memo, *lines);
    for (int column = 0; column < 2; ++column) {
        herkunft_[column] = columns[column].Objects.empty() ? Herkunft{} : herkunftOf(data(), columns[column]);
        fillHerkunft(column);
    }
    writeCheckList(firstUpgrades, columns[0].Upgrades);
    writeCheckList(secondUpgrades, columns[1].Upgrades);
    writeLevelSelector(levelChoice, levels);
    showComparison(columns);
}

void TForm1::fillHerkunft(int column) {
    QListWidget* list = column == 0 ? firstHerkunft : secondHerkunft;
    const QTabWidget* pages = column == 0 ? firstUnitPages : secondUnitPages;
    list->clear();
    // The lines as written come from a pass over the whole data file: only
    // for a page the user looks at, not on every change of an option.
    if (herkunft_[column].Objects.empty() || pages->currentIndex() != pages->count() - 1) return;
    Herkunft h = herkunft_[column];
    // With edits, the lines as the edits left them.
    if (!herkunftSource_ || !herkunftSourceCurrent(*herkunftSource_, data()))
        herkunftSource_ = readHerkunftSource(data(), loadedData()->editedFiles);
    addSourceLines(h, data(), *herkunftSource_);
    // Each step keeps "file:line" for the double-click that copies it.
    const QString file = QString::fromStdString(h.File);
    const bool linesShown = h.Warning.empty();
    for (const HerkunftLine& line : herkunftLines(h)) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.Text), list);
        // The whole step at once, also where the page is narrow.
        item->setToolTip(item->text().trimmed());
        // A line of another file than the data file (a folder's, an
        // #include's) names its own.
        const QString lineFile = line.File.empty() ? file : QString::fromStdString(line.File);
        if (line.Line == 0 || lineFile.isEmpty()) continue;
        item->setData(Qt::UserRole, lineFile + QLatin1Char(':') + QString::number(line.Line));
        // A value read from a line can be changed there (F2, context menu);
        // not while the file on disk is no longer the one loaded.
        const bool valueStep = line.Kind == StepKind::Base || line.Kind == StepKind::Macro ||
                               line.Kind == StepKind::Modifier || line.Kind == StepKind::Portion;
        if (!line.Step || !valueStep || !linesShown) continue;
        item->setData(kStepFileRole, QString::fromStdString(sourceFileKey(lineFile.toStdString())));
        item->setData(kStepLineRole, QVariant::fromValue<qulonglong>(line.Line));
        item->setData(kStepDefineRole, line.Kind == StepKind::Macro);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(item->toolTip() + QStringLiteral("\n(F2 oder Kontextmenü: Wert ändern; Doppelklick: Ort kopieren)"));
    }
}
