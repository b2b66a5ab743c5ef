#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "brumlok-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::create_directories(fs::path(path_) / "Variablen" / "Kopien");
    write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\n");
    write("Variablen/Optimieren.txt", "#define\r\nfunction\r\n");
    fs::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

void TempWorkDir::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempWorkDir::read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void lastAccessBeforeModification(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed: " + path);
    timespec times[2] = {st.st_mtim, st.st_mtim};
    times[0].tv_sec -= 3600;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed: " + path);
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

#include "arith/numbers.h"

ScanOutcome scanLines(const std::vector<std::string>& lines, const StringList& nuggets) {
    ScanOutcome out;
    std::vector<std::string> all{"; test data"};
    all.insert(all.end(), lines.begin(), lines.end());
    Scanner scanner(out.data, out.lists, nuggets);
    scanner.scan(all);
    return out;
}

namespace {

std::string join(const StringList& list, const char* sep = ",") {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? sep : "") + list[i];
    return out;
}

std::string num(double v) { return FloatToStr(v); }

std::string modifiers(const ModifierLines& lines) {
    std::string out;
    for (const auto& m : lines)
        out += " [" + m.Name + " " + num(m.Wert) + (m.Prozent ? "%" : "") + " sonst=\"" + m.Sonst + "\"]";
    return out;
}

}  // namespace

std::string dumpRegistries(const Registries& d) {
    std::ostringstream s;
    for (const auto& g : d.GameDataList) s << "macro " << g.Name << " = " << g.Wert << "\n";
    for (const auto& e : d.ExperienceObjectList) s << "group " << e.Experience << " : " << e.Name << "\n";
    for (const auto& l : d.LotrList) s << "text " << l.Name << " = \"" << l.Wert << "\"\n";
    for (const auto& op : d.ObjectList) {
        const TObjecte& o = *op;
        s << "object " << o.Name << " parent=" << o.ChildObject << " display=" << o.DisplayName
          << " cost=" << num(o.BuildCost) << " time=" << num(o.BuildTime) << " cp=" << num(o.CP)
          << " health=" << num(o.Health) << " speed=" << num(o.Speed) << " unit=" << o.Einheit
          << " count=" << num(o.Anzahl) << " commandset=" << o.CommandSetName << "->" << o.CommandSet->Name
          << " stances=" << o.StancesName << "->" << o.Stances->Name << " crush=\"" << o.CrushString << "\" "
          << o.CrushDamageWeaponName << "->" << o.CrushWeapon->Name << " upgrades=" << join(*o.Upgrades) << "\n";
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
        for (const auto& n : w.DamageNugget)
            s << "  nugget " << num(n.Damage) << " " << n.DamageType << (n.DamageAdd ? "" : " noadd") << " req="
              << join(n.Required) << " forb=" << join(n.Forbidden) << "\n";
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
          << modifiers(*m->Modifier) << "\n";
    for (const auto& l : d.ExperienceLevelList)
        s << "level " << l->Name << " rank=" << l->Rank << " upgrade=" << l->Upgrade << " modifier=" << l->Modifier
          << " exp=" << l->Exp1 << "/" << l->Exp2 << " mupgrade=" << l->MUpgrade << " mduration=" << num(l->MDuration)
          << modifiers(*l->MModifier) << "\n";
    for (const auto& e : d.ExperienceList) s << "target " << e.Name << " : " << e.ExperienceLevel << "\n";
    for (const auto& st : d.Stances)
        s << "stances " << st->Name << " off=" << st->Offensiv << "->" << st->OffensivModifierList->Name
          << " normal=" << st->Normal << "->" << st->NormalModifierList->Name << " def=" << st->Deffensiv << "->"
          << st->DeffensivModifierList->Name << "\n";
    for (const auto& c : d.CommandSet) {
        s << "commandset " << c->Name;
        for (int i = 0; i < kCommandSlots; ++i)
            if (!c->CommandButtonName[i].empty())
                s << " " << i + 1 << "=" << c->CommandButtonName[i] << "->" << c->CommandButton[i]->Name;
        s << "\n";
    }
    for (const auto& b : d.CommandButton) s << "button " << b->Name << " labels=" << join(b->TextLabel) << " text=\"" << b->Label1 << "\"\n";
    return s.str();
}
