// The guided tour.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>

#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs.h"
#include "app/guard.h"
#include "help/tour.h"
#include "model/registries.h"

namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Selects the first line equal to `line`, or none when there is none. The
// tour writes the edit itself afterwards, so the list's own pick handler
// must not run as well.
void selectLine(QListWidget* list, std::string_view line) {
    const QSignalBlocker quiet(list);
    const QString wanted = text(line);
    list->clearSelection();
    list->setCurrentRow(-1);
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() != wanted) continue;
        list->setCurrentRow(row);
        list->scrollToItem(list->item(row));
        return;
    }
}

}  // namespace

void TForm1::helpButtonClick() {
    runGuarded([this] { Hilfe(); });
}

namespace {

// What the user had chosen before the tour: it is theirs again when the
// tour ends, finished or cancelled.
struct ChoicesBefore {
    QString names[4];
    QString filters[4];
    bool hordes[2] = {};
    bool twoUnits = false;
    QWidget* page = nullptr;
    bool allCategories = false;
    std::vector<bool> categories;
    bool completion[4] = {};
    bool listNames = false;
};

}  // namespace

void TForm1::Hilfe() {
    const std::vector<QCheckBox*> categoryBoxes = {costBox,   buildTimeBox,   healthBox,        armorBox,
                                                   speedBox,  damageBox,      damageTypeBox,    attackDurationBox,
                                                   attackRangeBox, crushBox,  commandPointsBox};
    ChoicesBefore before;
    for (int i = 0; i < 4; ++i) {
        before.names[i] = nameEdit(i + 1).edit->text();
        before.filters[i] = nameEdit(i + 1).category->currentText();
        before.completion[i] = state.completion[i];
    }
    before.hordes[0] = firstHordeBox->isChecked();
    before.hordes[1] = secondHordeBox->isChecked();
    before.twoUnits = twoUnitsBox->isChecked();
    before.page = unitPages->currentWidget();
    before.allCategories = allCategoriesBox->isChecked();
    for (QCheckBox* box : categoryBoxes) before.categories.push_back(box->isChecked());
    before.listNames = state.listNames;

    const auto putBack = [&] {
        // The names first: the report on display stays the tour's, and no
        // longer belongs to the names, so the switches below refresh nothing.
        state.listNames = false;
        for (int i = 0; i < 4; ++i) {
            const NameEdit n = nameEdit(i + 1);
            state.completion[i] = false;
            n.category->setCurrentText(before.filters[i]);
            n.edit->setText(before.names[i]);
        }
        state.reportShown = false;
        twoUnitsBox->setChecked(before.twoUnits);
        unitPages->setCurrentWidget(before.page);
        firstHordeBox->setChecked(before.hordes[0]);
        secondHordeBox->setChecked(before.hordes[1]);
        allCategoriesBox->setChecked(before.allCategories);
        for (std::size_t i = 0; i < categoryBoxes.size(); ++i) {
            const QSignalBlocker quiet(categoryBoxes[i]);
            categoryBoxes[i]->setChecked(before.categories[i]);
        }
        for (int i = 0; i < 4; ++i) state.completion[i] = before.completion[i];
        state.listNames = before.listNames;
    };
    try {
        tourSteps();
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

void TForm1::tourSteps() {
    const help::TourExample example = help::chooseTourExample(data(), loadedData()->lists.Horden);
    const std::vector<std::string> messages = help::tourMessages(example);
    std::size_t shown = 0;
    // The next message; false once the user has ended the tour.
    const auto step = [&] { return dialogs().tourStep(text(messages.at(shown++))); };

    unitPages->setCurrentWidget(firstUnitPage);
    twoUnitsBox->setChecked(false);

    if (!step() || !step() || !step()) return;

    // The first unit, found by its display text.
    firstUnitEdit->setText(text(example.shownName));
    ObjectSuchen(firstUnitEdit, firstUnitList);
    if (!step()) return;
    selectLine(firstUnitList, example.hitLine);
    state.completion[0] = false;
    firstUnitEdit->setText(text(example.unit1));
    if (!step()) return;
    firstHordeBox->setChecked(true);
    HordeSuchen(firstUnitEdit, firstHordeList);
    if (!step()) return;
    selectLine(firstHordeList, example.horde1);
    state.completion[1] = false;
    firstHordeEdit->setText(text(example.horde1));
    if (!step()) return;
    allCategoriesBox->setChecked(true);
    if (!step()) return;
    AuswertenButton();
    if (!step()) return;

    // The second unit beside it, this time from the horde, whose name the
    // completion finishes.
    if (!step()) return;
    twoUnitsBox->setChecked(true);
    unitPages->setCurrentWidget(secondUnitPage);
    if (!step()) return;
    secondHordeBox->setChecked(true);
    // A name that stands in the list is never completed to a longer one;
    // among the hordes a unit's name is only the start of its horde's.
    secondHordeFilter->setCurrentText(QStringLiteral("Horden"));
    state.completion[3] = true;
    secondHordeEdit->setText(text(example.typed2));
    if (!step()) return;
    EinheitSuchen(secondHordeEdit, secondUnitList);
    if (!step()) return;
    selectLine(secondUnitList, example.unit2);
    state.completion[2] = false;
    secondUnitEdit->setText(text(example.unit2));
    AuswertenButton();
    if (!step()) return;

    if (dialogs().question(text(help::kWeitereFragen))) offerForum();
}

void TForm1::offerForum() {
    const std::string address = help::readForumAddress();
    if (address.empty()) {
        dialogs().message(QString::fromStdString(help::noForumMessage()));
        return;
    }
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!help::isWebAddress(address) || !url.isValid()) {
        dialogs().message(QString::fromStdString(help::forumNotOpenedMessage(address)));
        return;
    }
    if (!dialogs().openUrl(url)) dialogs().message(QString::fromStdString(help::forumOpenFailedMessage(address)));
}
