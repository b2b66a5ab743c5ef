#pragma once
// What the benchmarks of the real window share: dialogs that end the run,
// and the hordes with their units that give a report everything a real one
// has (levels, upgrades and a weapon).

#include <QCheckBox>
#include <QLineEdit>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "model/lookups.h"
#include "model/registries.h"

// Any box during the runs would mean a name the data do not hold, a
// refused edit or a failed load.
class NoBoxes : public Dialogs {
public:
    void message(const QString& text) override { throw std::runtime_error("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { throw std::runtime_error("Fehler: " + text.toStdString()); }
};

inline bool reportWorthy(const TObjecte& object) {
    return !object.ExperienceLevel.empty() && !object.Upgrades->empty();
}

struct Pair {
    std::string horde, unit;
};

// In the order of the file.
inline std::vector<Pair> candidatePairs(const Registries& data) {
    std::vector<Pair> pairs;
    for (const auto& horde : data.ObjectList) {
        if (horde->Einheit.empty() || !reportWorthy(*horde)) continue;
        const Ref<const TObjecte> unit = findObjectIgnoringCase(data, horde->Einheit);
        if (!unit || unit->Name != horde->Einheit || !reportWorthy(*unit) || unit->WeaponSet->empty()) continue;
        pairs.push_back({horde->Name, unit->Name});
    }
    return pairs;
}

// The first and the last of them: two columns far apart in the file.
inline std::pair<Pair, Pair> firstAndLastPair(const Registries& data) {
    const std::vector<Pair> pairs = candidatePairs(data);
    if (pairs.size() < 2) throw std::runtime_error("Die Datei hat keine zwei Horden mit Einheit, Leveln und Upgrades.");
    return {pairs.front(), pairs.back()};
}

// Each pair into a column of the window, as horde with its unit.
inline void putInColumns(TForm1& form, const Pair& first, const Pair& second) {
    form.firstHordeBox->setChecked(true);
    form.twoUnitsBox->setChecked(true);
    form.secondHordeBox->setChecked(true);
    form.firstUnitEdit->setText(QString::fromStdString(first.unit));
    form.firstHordeEdit->setText(QString::fromStdString(first.horde));
    form.secondUnitEdit->setText(QString::fromStdString(second.unit));
    form.secondHordeEdit->setText(QString::fromStdString(second.horde));
}
