// "Alle Einheiten": opens the table of all units beside the main window and
// takes a double-clicked row into unit 1 (with Ctrl into unit 2).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/guard.h"
#include "app/unit_table_window.h"

void TForm1::buildUnitTable() {
    unitTableButton = new QPushButton(QStringLiteral("Alle Einheiten"));
    unitTableButton->setToolTip(QStringLiteral(
        "Zeigt alle Einheiten, Horden und Helden in einer Tabelle zum Sortieren und Filtern, mit Kosteneffizienz, "
        "einem Ziel und einem Diagramm."));
    connect(unitTableButton, &QPushButton::clicked, this, &TForm1::unitTableButtonClick);
}

void TForm1::unitTableDataReplaced() {
    // Only a load that replaced the data gives the table new rows; a copy,
    // a failed load or a close leave them as they are.
    if (UnitTable && UnitTable->isVisible()) runGuarded([this] { UnitTable->setData(loadedData()); });
}

void TForm1::unitTableButtonClick() {
    runGuarded([this] {
        if (data().ObjectList.empty()) {
            dialogs().message(QStringLiteral("Es sind keine Objecte geladen, die eine Tabelle füllen könnten."));
            return;
        }
        if (!UnitTable) {
            UnitTable = new TUnitTableWindow(this);
            connect(UnitTable, &TUnitTableWindow::objectChosen, this, &TForm1::unitChosen);
        }
        UnitTable->start(loadedData(), viewOptions().exportOptions());
        UnitTable->show();
        UnitTable->raise();
        UnitTable->activateWindow();
    });
}

void TForm1::unitChosen(const QString& name, const QString& unit, bool horde, bool secondUnit) {
    runGuarded([&] {
        if (secondUnit) twoUnitsBox->setChecked(true);
        QCheckBox* hordeBox = secondUnit ? secondHordeBox : firstHordeBox;
        QLineEdit* unitEdit = secondUnit ? secondUnitEdit : firstUnitEdit;
        QLineEdit* hordeEdit = secondUnit ? secondHordeEdit : firstHordeEdit;
        hordeBox->setChecked(horde);
        if (horde) hordeEdit->setText(name);
        unitEdit->setText(horde ? unit : name);
        AuswertenButton();
    });
}
