/*
 * Writes a load's registries, and separately its name lists, as plain text that can be compared.
 * Each registry is walked in stored order: a record gets its own line, and the lists it owns
 * follow either on that line or on indented lines below. A link is written as the name in the
 * data, an arrow and the name of the record it points to, so a changed link shows even where the
 * name stays the same. The links are followed without a check, so each must point to a record,
 * even when nothing matched its name.
 */
#include "loader/registry_dump.h"

#include <charconv>
#include <sstream>

#include "loader/scanner.h"

namespace {

std::string join(const StringList& list, const char* sep = ",") {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? sep : "") + list[i];
    return out;
}

// Every entry starts with a blank, so the result can be appended directly to a record's line and
// an empty list adds nothing. A Wert of 50 with Prozent set and an empty Sonst ends in 50%
// sonst="".
std::string modifiers(const ModifierLines& lines, DumpNumber num) {
    std::string out;
    for (const auto& m : lines)
        out += " [" + m.Name + " " + num(m.Wert) + (m.Prozent ? "%" : "") + " sonst=\"" + m.Sonst + "\"]";
    return out;
}

}  // namespace

// Only values handed to num follow the caller's number format; fields streamed directly, such as a
// macro's Wert, do not.
std::string dumpRegistries(const Registries& d, DumpNumber num) {
    std::ostringstream s;
    for (const auto& g : d.GameDataList) s << "macro " << g.Name << " = " << g.Wert << "\n";
    for (const auto& e : d.ExperienceObjectList) s << "group " << e.Experience << " : " << e.Name << "\n";
    for (const auto& l : d.StringTableList) s << "text " << l.Name << " = \"" << l.Wert << "\"\n";
    for (const auto& op : d.ObjectList) {
        const TObjecte& o = *op;
        // The parts from experience on appear only when they hold something, and crushnoadd only
        // when CrushDamageAdd is false.
        s << "object " << o.Name << " parent=" << o.ChildObject << " display=" << o.DisplayName
          << " cost=" << num(o.BuildCost) << " time=" << num(o.BuildTime) << " cp=" << num(o.CP)
          << " health=" << num(o.Health) << " speed=" << num(o.Speed) << " unit=" << o.Einheit
          << " count=" << num(o.Anzahl) << " commandset=" << o.CommandSetName << "->" << o.CommandSet->Name
          << " stances=" << o.StancesName << "->" << o.Stances->Name << " crush=\"" << o.CrushString << "\" "
          << o.CrushDamageWeaponName << "->" << o.CrushWeapon->Name << " upgrades=" << join(*o.Upgrades)
          << (o.Experience.empty() ? "" : " experience=" + o.Experience)
          << (o.Side.empty() ? "" : " side=" + o.Side)
          << (o.BuildVariations.empty() ? "" : " variations=" + join(o.BuildVariations))
          << (o.CrushDamageAdd ? "" : " crushnoadd") << "\n";
        // Once resolved, a child without such lists of its own shares its parent's, so the same
        // lines then appear under both objects.
        for (const auto& a : *o.ArmorSet) s << "  armorset " << a.Name << " if " << a.Conditions << "\n";
        for (const auto& a : *o.ArmorUpgrade) s << "  armorupgrade " << a.Conditions << " by " << join(a.Required) << "\n";
        for (const auto& w : *o.WeaponSet) s << "  weaponset " << w.Name << " if " << w.Conditions << "\n";
        for (const auto& w : *o.WeaponUpgrade) s << "  weaponupgrade " << w.Conditions << " by " << join(w.Required) << "\n";
        for (const auto& a : o.AttributeModifier)
            s << "  attributemodifier " << a.Name << "->" << a.ModifierList->Name << " by " << join(a.Required)
              << (a.RequiresAllTriggers ? " all" : "") << "\n";
        for (const auto& l : o.ExperienceLevel) s << "  level " << l->Name << " rank " << l->Rank << "\n";
    }
    for (const auto& wp : d.WeaponList) {
        const TWeapon& w = *wp;
        s << "weapon " << w.Name << " range=" << num(w.Range) << " duration=" << num(w.Duration) << "\n";
        // Filter counts from 1, with 0 for none: 1 picks ObjectFilters[0]. A number past the end
        // is left out instead of being read.
        for (const auto& n : w.DamageNugget)
            s << "  nugget " << n.Name << (n.Name.empty() ? "" : " ") << num(n.Damage) << " " << n.DamageType << (n.DamageAdd ? "" : " noadd") << " req="
              << join(n.Required) << " forb=" << join(n.Forbidden)
              << (n.Filter != 0 && n.Filter <= d.ObjectFilters.size() ? " filter=" + d.ObjectFilters[n.Filter - 1].Text : "")
              << "\n";
        for (const auto& h : w.Warhead)
            s << "  warhead " << h.Name << " req=" << join(h.Required) << " forb=" << join(h.Forbidden) << "\n";
        for (const auto& line : w.StringList) s << "  | " << line << "\n";
    }
    for (const auto& ap : d.ArmorList) {
        s << "armor " << ap->Name << "\n";
        for (const auto& z : ap->ArmorZeilenList) s << "  " << z.Anfang << z.DamageType << " " << num(z.Wert) << "\n";
    }
    for (const auto& m : d.ModifierList)
        s << "modifierlist " << m->Name << " upgrade=" << m->Upgrade << " duration=" << num(m->Duration)
          << modifiers(*m->Modifier, num) << "\n";
    // After resolving, mupgrade and mduration come from the first modifier list found, while the
    // bracketed lines come from all of them: lists of two and three lines give five brackets.
    for (const auto& l : d.ExperienceLevelList)
        s << "level " << l->Name << " rank=" << l->Rank << " upgrade=" << join(l->Upgrades) << " modifier=" << join(l->Modifiers)
          << " exp=" << l->Exp1 << "/" << l->Exp2 << " mupgrade=" << l->MUpgrade << " mduration=" << num(l->MDuration)
          << modifiers(*l->MModifier, num) << "\n";
    for (const auto& e : d.ExperienceList) s << "target " << e.Name << " : " << e.ExperienceLevel << "\n";
    for (const auto& st : d.Stances)
        s << "stances " << st->Name << " off=" << st->Offensiv << "->" << st->OffensivModifierList->Name
          << " normal=" << st->Normal << "->" << st->NormalModifierList->Name << " def=" << st->Deffensiv << "->"
          << st->DeffensivModifierList->Name << "\n";
    for (const auto& c : d.CommandSet) {
        s << "commandset " << c->Name;
        // Slots are printed from 1, so index 0 appears as 1=, and unnamed slots are skipped.
        // resolveReferences links only indices 0 to 5; a named slot beyond them still needs a
        // button to point to.
        for (int i = 0; i < kCommandSlots; ++i)
            if (!c->CommandButtonName[i].empty())
                s << " " << i + 1 << "=" << c->CommandButtonName[i] << "->" << c->CommandButton[i]->Name;
        s << "\n";
    }
    for (const auto& b : d.CommandButton) s << "button " << b->Name << " labels=" << join(b->TextLabel) << " text=\"" << b->Label1 << "\"\n";
    return s.str();
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 0.1 stays 0.1. That fits easily in 64 characters. No terminator is written,
// so result.ptr marks the end.
std::string exactNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string dumpCategoryLists(const CategoryLists& lists) {
    std::string out;
    const std::pair<const char*, const StringList*> named[] = {
        {"Test", &lists.Test},           {"Alle", &lists.ObjectText}, {"Eggs", &lists.Eggs},
        {"Ohne Eggs", &lists.OhneEggs},  {"Gebaeude", &lists.Structure}, {"Einheiten", &lists.Einheiten},
        {"Horden", &lists.Horden},       {"Helden", &lists.Helden},   {"Sonstige", &lists.Sonstiges},
    };
    // The heading is written even for an empty list.
    for (const auto& [name, list] : named) {
        out.append("list ").append(name).append("\n");
        for (const std::string& entry : *list) out.append("  ").append(entry).append("\n");
    }
    return out;
}
