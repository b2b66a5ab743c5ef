// The name edits, their lists and the search buttons.
#include "app/form1.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStatusBar>

#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/guard.h"
#include "model/registries.h"
#include "search/name_list.h"
#include "search/object_search.h"

namespace {

// The characters whose key press suppresses the completion: only backspace,
// so that deleting a completed tail does not bring it straight back.
const QString kNoCompletionKeys = QStringLiteral("\b");

void showLines(QListWidget* list, const std::vector<std::string>& lines) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) items.push_back(QString::fromStdString(line));
    list->clear();
    list->addItems(items);
}

// Copies in cinematic or retired folders carry the same display text as the
// unit itself: they come last, in grey, and every tooltip says where the
// object stands so that the user can tell the lines apart.
void showHits(QListWidget* list, const std::vector<search::ObjectHit>& hits) {
    list->clear();
    const QColor grey = list->palette().color(QPalette::Disabled, QPalette::Text);
    for (const search::ObjectHit& hit : hits) {
        auto* item = new QListWidgetItem(QString::fromStdString(hit.line), list);
        if (!hit.place.empty()) item->setToolTip(QString::fromStdString(hit.place));
        if (hit.aside) item->setForeground(grey);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The lookups

void TForm1::ObjectSuchen(QLineEdit* Edit, QListWidget* ListBox) {
    const QString text = Edit->text();
    // The search still runs afterwards and leaves the list empty.
    if (text.isEmpty())
        dialogs().message(QStringLiteral("Sie müssen zu erst den Ingame Namen eingeben.\r\n"
                                         "Für GondorFighter als Beispiel wäre der Ingame Name \"Gondor-Soldaten\""));
    const std::vector<search::ObjectHit> hits = search::ObjectHits(data(), text.toStdString());
    showHits(ListBox, hits);
    // The box above has said why an empty text finds nothing.
    if (!text.isEmpty()) searchStatus(text, !hits.empty());
}

void TForm1::EinheitSuchen(QLineEdit* Edit, QListWidget* ListBox) {
    const QString text = Edit->text();
    if (text.isEmpty()) {
        dialogs().message(QStringLiteral("Sie müssen zu erst den Objectnamen der Horde eingeben"));
        return;
    }
    const std::vector<std::string> hits = search::EinheitSuchen(data(), text.toStdString());
    showLines(ListBox, hits);
    searchStatus(text, !hits.empty());
}

void TForm1::HordeSuchen(QLineEdit* Edit, QListWidget* ListBox) {
    const QString text = Edit->text();
    if (text.isEmpty()) {
        dialogs().message(QStringLiteral("Sie müssen zu erst den Objectnamen der Einheit eingeben"));
        return;
    }
    const std::vector<std::string> hits = search::HordeSuchen(data(), text.toStdString());
    showLines(ListBox, hits);
    searchStatus(text, !hits.empty());
}

void TForm1::searchStatus(const QString& text, bool found) {
    const QString nothing = QStringLiteral("Keine Treffer für \"");
    if (!found) statusBar()->showMessage(nothing + text + QLatin1Char('"'));
    // A hit ends the note about an earlier search; other news stay.
    else if (statusBar()->currentMessage().startsWith(nothing)) statusBar()->clearMessage();
}

// The unit and horde lookups cross over: each reads the other edit of its
// page, disabled or not, and fills the list of the name it finds.
void TForm1::firstUnitTextButtonClick() {
    runGuarded([this] { ObjectSuchen(firstUnitEdit, firstUnitList); });
}

void TForm1::firstHordeTextButtonClick() {
    runGuarded([this] { ObjectSuchen(firstHordeEdit, firstHordeList); });
}

void TForm1::secondUnitTextButtonClick() {
    runGuarded([this] { ObjectSuchen(secondUnitEdit, secondUnitList); });
}

void TForm1::secondHordeTextButtonClick() {
    runGuarded([this] { ObjectSuchen(secondHordeEdit, secondHordeList); });
}

void TForm1::firstUnitOfHordeButtonClick() {
    runGuarded([this] { EinheitSuchen(firstHordeEdit, firstUnitList); });
}

void TForm1::firstHordeOfUnitButtonClick() {
    runGuarded([this] { HordeSuchen(firstUnitEdit, firstHordeList); });
}

void TForm1::secondUnitOfHordeButtonClick() {
    runGuarded([this] { EinheitSuchen(secondHordeEdit, secondUnitList); });
}

void TForm1::secondHordeOfUnitButtonClick() {
    runGuarded([this] { HordeSuchen(secondUnitEdit, secondHordeList); });
}

// ---------------------------------------------------------------------------
// Name lists and completion

void TForm1::ObjecteAnzeigen(QLineEdit* Edit, QListWidget* ListBox, const search::NameList& Names) {
    showLines(ListBox, search::ObjecteAnzeigen(Names, Edit->text().toStdString()));
}

void TForm1::EditAutocomplete(QLineEdit* Edit, const search::NameList& Names) {
    const QString typed = Edit->text();
    const auto tail = search::EditAutocomplete(Names, typed.toStdString());
    if (!tail) return;
    // The typed characters keep their case; the tail, selected, is replaced
    // by the next one typed.
    state.listNames = false;
    Edit->setText(typed + QString::fromStdString(*tail));
    Edit->setSelection(static_cast<int>(typed.length()), static_cast<int>(Edit->text().length() - typed.length()));
}

const search::NameList& TForm1::nameList(const std::string& category) {
    // The lists of the data in place, as the load wrote them to its files;
    // made once per list and load (new data clear them), not at every
    // keystroke.
    auto [at, added] = nameLists_.try_emplace(category);
    if (added) {
        const StringList* list = loadedData()->lists.named(category);
        at->second = std::make_unique<const search::NameList>(list ? *list : StringList{});
    }
    return *at->second;
}

TForm1::NameEdit TForm1::nameEdit(int number) const {
    switch (number) {
        case 1: return {firstUnitEdit, firstUnitFilter, firstUnitList, 0};
        case 2: return {firstHordeEdit, firstHordeFilter, firstHordeList, 1};
        case 3: return {secondUnitEdit, secondUnitFilter, secondUnitList, 2};
        default: return {secondHordeEdit, secondHordeFilter, secondHordeList, 3};
    }
}

void TForm1::nameEditChange(const NameEdit& n) {
    // A report on display no longer belongs to the names in the edits.
    state.reportShown = false;
    const search::NameList& names = nameList(n.category->currentText().toStdString());
    if (state.listNames) ObjecteAnzeigen(n.edit, n.list, names);
    if (state.completion[n.index]) EditAutocomplete(n.edit, names);
}

void TForm1::nameEditKeyPress(const NameEdit& n, QChar Key) {
    state.listNames = true;
    state.completion[n.index] = !kNoCompletionKeys.contains(Key);
    // Like the evaluate button, Enter waits while new data are loaded.
    if (Key == QChar(13) && !loadRunning()) AuswertenButton();
}

void TForm1::nameListClick(const NameEdit& n) {
    const QList<QListWidgetItem*> selected = n.list->selectedItems();
    if (selected.isEmpty()) return;
    state.completion[n.index] = false;
    // "GondorFighter (Gondor-Soldaten)" names the object GondorFighter.
    const QString line = selected.front()->text();
    n.edit->setText(line.left(line.indexOf(QLatin1Char(' '))));
}

void TForm1::firstUnitEditChange() {
    runGuarded([this] { nameEditChange(nameEdit(1)); });
}

void TForm1::firstHordeEditChange() {
    runGuarded([this] { nameEditChange(nameEdit(2)); });
}

void TForm1::secondUnitEditChange() {
    runGuarded([this] { nameEditChange(nameEdit(3)); });
}

void TForm1::secondHordeEditChange() {
    runGuarded([this] { nameEditChange(nameEdit(4)); });
}

void TForm1::firstUnitEditKeyPress(QChar Key) {
    runGuarded([this, Key] { nameEditKeyPress(nameEdit(1), Key); });
}

void TForm1::firstHordeEditKeyPress(QChar Key) {
    runGuarded([this, Key] { nameEditKeyPress(nameEdit(2), Key); });
}

void TForm1::secondUnitEditKeyPress(QChar Key) {
    runGuarded([this, Key] { nameEditKeyPress(nameEdit(3), Key); });
}

void TForm1::secondHordeEditKeyPress(QChar Key) {
    runGuarded([this, Key] { nameEditKeyPress(nameEdit(4), Key); });
}

void TForm1::firstUnitListClick() {
    runGuarded([this] { nameListClick(nameEdit(1)); });
}

void TForm1::firstHordeListClick() {
    runGuarded([this] { nameListClick(nameEdit(2)); });
}

void TForm1::secondUnitListClick() {
    runGuarded([this] { nameListClick(nameEdit(3)); });
}

void TForm1::secondHordeListClick() {
    runGuarded([this] { nameListClick(nameEdit(4)); });
}
