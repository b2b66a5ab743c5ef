// The guided tour.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>

#include <string_view>

#include "app/dialogs.h"
#include "app/guard.h"
#include "help/tour.h"
#include "model/registries.h"

namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void say(std::string_view utf8) {
    dialogs().message(text(utf8));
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

void TForm1::Hilfe() {
    unitPages->setCurrentWidget(firstUnitPage);
    twoUnitsBox->setChecked(false);

    say(help::kLangsamerStart);
    say(help::kEinheitSuchen);
    say(help::kNameEingeben);

    // The Gondor soldiers, found by their display text.
    firstUnitEdit->setText(text(help::kAnzeigeName));
    ObjectSuchen(firstUnitEdit, firstUnitList);
    say(help::kTrefferWaehlen);
    selectLine(firstUnitList, help::kTrefferZeile);
    state.completion[0] = false;
    firstUnitEdit->setText(text(help::kEinheit1));
    say(help::kHordeSuchen);
    firstHordeBox->setChecked(true);
    HordeSuchen(firstUnitEdit, firstHordeList);
    say(help::kHordeWaehlen);
    selectLine(firstHordeList, help::kHorde1);
    state.completion[1] = false;
    firstHordeEdit->setText(text(help::kHorde1));
    say(help::kKriterien);
    allCategoriesBox->setChecked(true);
    say(help::kAuswerten);
    AuswertenButton();
    say(help::kErgebnis);

    // The Isengard fighters beside them, this time from the horde, whose
    // name the completion finishes.
    say(help::kVergleichen);
    twoUnitsBox->setChecked(true);
    unitPages->setCurrentWidget(secondUnitPage);
    say(help::kMitHordeAnfangen);
    secondHordeBox->setChecked(true);
    // A name that stands in the list is never completed to a longer one;
    // among the hordes "IsengardFighter" is only the start of its horde's.
    secondHordeFilter->setCurrentText(QStringLiteral("Horden"));
    state.completion[3] = true;
    secondHordeEdit->setText(text(help::kEinheit2));
    say(help::kAutovervollstaendigung);
    EinheitSuchen(secondHordeEdit, secondUnitList);
    say(help::kEinheitWaehlen);
    selectLine(secondUnitList, help::kEinheit2);
    state.completion[2] = false;
    secondUnitEdit->setText(text(help::kEinheit2));
    AuswertenButton();
    say(help::kVergleich);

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
