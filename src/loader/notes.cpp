/*
 * Collects what a load finds doubtful and turns it into German notes. While the lines are read,
 * the recording methods store just line numbers, owner positions and pieces of one shared text
 * buffer, because a name may still be defined further down. finish then checks all this against
 * the complete registries and their index, sorts the notes by line, translates the lines into
 * files and drops the working data. A cap per kind limits the notes kept while the counting goes
 * on. The functions after it format finished notes, filter them and write them to a file.
 */
#include "loader/notes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "loader/resolve.h"
#include "loader/scanner.h"
#include "loader/text_file.h"
#include "model/line_map.h"
#include "model/registries.h"
#include "model/text.h"

namespace {

// The macro names of non-numeric #define lines, which TargetNames may name.
struct GroupName {
    // One #define of several names is several entries with the same Experience, so an index keyed
    // this way answers whether a group exists, while the Name of each entry is one member.
    std::string_view operator()(const TExperienceObject& entry) const { return entry.Experience; }
};

// The position of the first record of each record's name, found along the
// index's chains of equal names, without hashing a name again.
template <class Index>
std::vector<std::size_t> firstOfName(const Index& index, std::size_t count) {
    // A position already filled is not walked from again. With the names A, B, A the walk from 0
    // fills 0 and 2 with 0 and the walk from 1 fills 1 with 1, which gives 0, 1, 0. This counts on
    // a chain leading from a record to later ones of its name. A position equal to its own entry
    // is therefore a first one.
    std::vector<std::size_t> first(count, NameIndex::npos);
    for (std::size_t i = 0; i < count; ++i)
        if (first[i] == NameIndex::npos)
            for (std::size_t same = i; same != NameIndex::npos && same < count; same = index.next(same)) first[same] = i;
    return first;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Kinds are coarser than roles. The weapons of a WeaponSet, of a crush and of a warhead share one
// kind, and with it one count and one cap.
NoteKind kindOf(NoteRole role) {
    switch (role) {
        case NoteRole::WeaponSetWeapon:
        case NoteRole::CrushWeapon:
        case NoteRole::WarheadWeapon: return NoteKind::UnknownWeapon;
        case NoteRole::ArmorSetArmor: return NoteKind::UnknownArmor;
        case NoteRole::ObjectStance: return NoteKind::UnknownStance;
        case NoteRole::ObjectCommandSet: return NoteKind::UnknownCommandSet;
        case NoteRole::CommandSlotButton: return NoteKind::UnknownCommandButton;
        case NoteRole::UpgradeModifierList:
        case NoteRole::StanceModifierList:
        case NoteRole::LevelModifierList: return NoteKind::UnknownModifierList;
        case NoteRole::LevelTarget: return NoteKind::UnknownLevelTarget;
        case NoteRole::DisplayName:
        case NoteRole::ButtonLabel: return NoteKind::MissingText;
        case NoteRole::HordePayload: return NoteKind::UnknownPayload;
        case NoteRole::BuildVariation: return NoteKind::UnknownVariation;
        case NoteRole::ValueReadAsZero:
        case NoteRole::ValueNotTaken: break;
    }
    return NoteKind::UnknownValue;
}

// References get their key from the role alone, and roles without an entry here get None. Notes on
// values bring their key along as an argument instead.
NoteKey keyOf(NoteRole role) {
    switch (role) {
        case NoteRole::WeaponSetWeapon: return NoteKey::WeaponSet;
        case NoteRole::CrushWeapon: return NoteKey::CrushWeapon;
        case NoteRole::ArmorSetArmor: return NoteKey::ArmorSet;
        case NoteRole::DisplayName: return NoteKey::DisplayName;
        case NoteRole::HordePayload: return NoteKey::InitialPayload;
        case NoteRole::BuildVariation: return NoteKey::BuildVariations;
        default: return NoteKey::None;
    }
}

// The name of the record a note belongs to, without its kind.
std::string ownerName(const Registries& data, NoteOwner owner, std::size_t index) {
    // Cuts at the first blank: "Weapon Sword" gives "Sword". None of the kinds in recordText holds
    // a blank, so a blank within the name survives. For a position without a record there is no
    // blank at all, and the name comes back empty.
    std::string text = recordText(data, owner, index);
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

// What a missing name means for the report, after the record's name.
std::string missingText(NoteRole role, std::string_view name, int slot) {
    // Only the button of a command slot uses the slot number. The two value roles fall through to
    // the empty text, because checkReferences never counts them as missing.
    const std::string n = quoted(name);
    switch (role) {
        case NoteRole::WeaponSetWeapon:
            return "Der WeaponSet nennt die Waffe " + n + ", die es nicht gibt; der Satz bleibt ohne Schaden.";
        case NoteRole::CrushWeapon:
            return "Die \xC3\x9C" "berreit-Waffe " + n + " gibt es nicht; der \xC3\x9C" "berreitschaden bleibt leer.";
        case NoteRole::WarheadWeapon:
            return "WarheadTemplateName nennt die Waffe " + n + ", die es nicht gibt; der Sprengkopf bringt keinen Schaden.";
        case NoteRole::ArmorSetArmor:
            return "Der ArmorSet nennt die R\xC3\xBCstung " + n + ", die es nicht gibt; die R\xC3\xBCstungstabelle bleibt leer.";
        case NoteRole::ObjectStance:
            return "Das StanceTemplate " + n + " gibt es nicht; die Haltungen geben keinen Bonus.";
        case NoteRole::ObjectCommandSet:
            return "Das CommandSet " + n + " gibt es nicht; der Bericht zeigt keine Befehlskn\xC3\xB6pfe.";
        case NoteRole::CommandSlotButton:
            return "Platz " + std::to_string(slot) + " nennt den CommandButton " + n + ", den es nicht gibt.";
        case NoteRole::UpgradeModifierList:
            return "Das AttributeModifierUpgrade nennt die ModifierList " + n +
                   ", die es nicht gibt; das Upgrade gibt keinen Bonus.";
        case NoteRole::StanceModifierList: {
            std::string text = "Die Haltung nennt die ModifierList " + n + ", die es nicht gibt.";
            // The stance rule keeps an "=" as part of the name.
            if (!name.empty() && name.front() == '=')
                text += " In StanceTemplate-Bl\xC3\xB6" "cken steht der Name ohne \"=\": AttributeModifier Name.";
            return text;
        }
        case NoteRole::LevelModifierList:
            return "AttributeModifiers nennt die ModifierList " + n + ", die es nicht gibt; das Level gibt keinen Bonus.";
        case NoteRole::LevelTarget:
            return "TargetNames nennt " + n + ", doch weder ein Object noch eine Namensgruppe (#define) hei\xC3\x9Ft so.";
        case NoteRole::DisplayName:
            return "Zum DisplayName " + n +
                   " gibt es keinen Eintrag in der String-Tabelle; Suche und Bericht kennen keinen Anzeigenamen.";
        case NoteRole::ButtonLabel:
            return "Zum TextLabel " + n + " gibt es keinen Eintrag in der String-Tabelle; der Knopf bleibt ohne Text.";
        case NoteRole::HordePayload:
            return "InitialPayload nennt " + n + ", doch ein solches Object gibt es nicht; die Horde findet ihre Einheit nicht.";
        case NoteRole::BuildVariation:
            return "BuildVariations nennt " + n +
                   ", doch ein solches Object gibt es nicht; wo das Spiel diese Variante w\xC3\xA4hlt, baut es das "
                   "Object selbst.";
        case NoteRole::ValueReadAsZero:
        case NoteRole::ValueNotTaken: break;
    }
    return {};
}

std::string consequence(NoteRole role) {
    return role == NoteRole::ValueNotTaken ? "der Wert wird nicht \xC3\xBC" "bernommen." : "es z\xC3\xA4hlt als 0.";
}

}  // namespace

// Notes remember their record as a position in its list, not by name. The registries must
// therefore keep their order from the recording until finish, or a note would name another record.
std::string recordText(const Registries& data, NoteOwner owner, std::size_t index) {
    // The kind alone, without its blank, when there is no such record.
    auto named = [index](std::string_view kind, const auto& list) {
        return index < list.size() ? std::string(kind) + list[index]->Name : std::string(kind.substr(0, kind.size() - 1));
    };
    switch (owner) {
        case NoteOwner::Object: return named("Object ", data.ObjectList);
        case NoteOwner::Weapon: return named("Weapon ", data.WeaponList);
        case NoteOwner::Armor: return named("Armor ", data.ArmorList);
        case NoteOwner::ModifierList: return named("ModifierList ", data.ModifierList);
        case NoteOwner::ExperienceLevel: return named("ExperienceLevel ", data.ExperienceLevelList);
        case NoteOwner::StanceTemplate: return named("StanceTemplate ", data.Stances);
        case NoteOwner::CommandSet: return named("CommandSet ", data.CommandSet);
        case NoteOwner::CommandButton: return named("CommandButton ", data.CommandButton);
    }
    return {};
}

// noteKindNamed accepts this text as well as the id, so neither may be used for two kinds: the one
// with the lower number would win.
const char* noteKindText(NoteKind kind) {
    switch (kind) {
        case NoteKind::UnknownValue: return "Unbekannter Wert";
        case NoteKind::MacroBelow: return "Makro erst weiter unten";
        case NoteKind::UnknownWeapon: return "Unbekannte Waffe";
        case NoteKind::UnknownArmor: return "Unbekannte R\xC3\xBCstung";
        case NoteKind::MissingParent: return "Fehlendes Elternobjekt";
        case NoteKind::UnknownStance: return "Unbekanntes StanceTemplate";
        case NoteKind::UnknownCommandSet: return "Unbekanntes CommandSet";
        case NoteKind::UnknownCommandButton: return "Unbekannter CommandButton";
        case NoteKind::UnknownModifierList: return "Unbekannte ModifierList";
        case NoteKind::UnknownLevelTarget: return "Unbekanntes Level-Ziel";
        case NoteKind::MissingText: return "Fehlender Anzeigetext";
        case NoteKind::UnknownPayload: return "Unbekannte Hordeneinheit";
        case NoteKind::DuplicateName: return "Doppelter Name";
        case NoteKind::RestIgnored: return "Rest ignoriert";
        case NoteKind::OtherSpelling: return "Andere Schreibweise";
        case NoteKind::IncludeProblem: return "#include nicht gelesen";
        case NoteKind::StringTableProblem: return "String-Tabelle nicht lesbar";
        case NoteKind::UnknownVariation: return "Unbekannte Variante";
        case NoteKind::FolderProblem: return "Datei oder Ordner \xC3\xBC" "bersprungen";
    }
    return "";
}

// The ids are plain ASCII with umlauts written out, such as "unbekannte-ruestung" beside the text
// "Unbekannte Rüstung".
const char* noteKindId(NoteKind kind) {
    switch (kind) {
        case NoteKind::UnknownValue: return "unbekannter-wert";
        case NoteKind::MacroBelow: return "makro-weiter-unten";
        case NoteKind::UnknownWeapon: return "unbekannte-waffe";
        case NoteKind::UnknownArmor: return "unbekannte-ruestung";
        case NoteKind::MissingParent: return "fehlendes-elternobjekt";
        case NoteKind::UnknownStance: return "unbekanntes-stancetemplate";
        case NoteKind::UnknownCommandSet: return "unbekanntes-commandset";
        case NoteKind::UnknownCommandButton: return "unbekannter-commandbutton";
        case NoteKind::UnknownModifierList: return "unbekannte-modifierlist";
        case NoteKind::UnknownLevelTarget: return "unbekanntes-level-ziel";
        case NoteKind::MissingText: return "fehlender-anzeigetext";
        case NoteKind::UnknownPayload: return "unbekannte-hordeneinheit";
        case NoteKind::DuplicateName: return "doppelter-name";
        case NoteKind::RestIgnored: return "rest-ignoriert";
        case NoteKind::OtherSpelling: return "andere-schreibweise";
        case NoteKind::IncludeProblem: return "include-nicht-gelesen";
        case NoteKind::StringTableProblem: return "string-tabelle-nicht-lesbar";
        case NoteKind::UnknownVariation: return "unbekannte-variante";
        case NoteKind::FolderProblem: return "uebersprungen";
    }
    return "";
}

std::optional<NoteKind> noteKindNamed(std::string_view name) {
    // Goes through the kinds by number, as finish does with the counts. The enumeration must
    // therefore run from 0 without gaps, and kNoteKindCount must grow with it.
    for (int k = 0; k < kNoteKindCount; ++k) {
        const auto kind = static_cast<NoteKind>(k);
        if (equalIgnoringCase(name, noteKindId(kind)) || equalIgnoringCase(name, noteKindText(kind))) return kind;
    }
    return std::nullopt;
}

bool noteOnlyInforms(NoteKind kind) {
    // Each kind decided on its own, so that a new one cannot slip through.
    switch (kind) {
        case NoteKind::UnknownValue:
        case NoteKind::MacroBelow:
        case NoteKind::UnknownWeapon:
        case NoteKind::UnknownArmor:
        case NoteKind::MissingParent:
        case NoteKind::UnknownStance:
        case NoteKind::UnknownCommandSet:
        case NoteKind::UnknownCommandButton:
        case NoteKind::UnknownModifierList:
        case NoteKind::UnknownLevelTarget:
        case NoteKind::MissingText:
        case NoteKind::UnknownPayload:
        case NoteKind::DuplicateName:
        case NoteKind::IncludeProblem:
        case NoteKind::StringTableProblem:
        case NoteKind::UnknownVariation:
        case NoteKind::FolderProblem:
            return false;
        // The value was read as written, or through its other spelling.
        case NoteKind::RestIgnored:
        case NoteKind::OtherSpelling:
            return true;
    }
    // A number outside the listed kinds counts as a real problem, so that it is not played down.
    return false;
}

// With a cap of 0 no single note is kept, and finish still adds one line per kind that says how
// many there were.
LoadNotes::LoadNotes(std::size_t capPerKind) : cap_(capPerKind) {}

void LoadNotes::expectLines(std::size_t lineCount) {
    // Files of the game's kind hold a reference every sixteen lines or so,
    // each name some twenty-four bytes long. With room to spare: a list that
    // outgrows its room doubles, and for a moment is there three times.
    references_.reserve(lineCount / 14);
    // For 1,400 lines this makes room for 100 references and 1,400 + 1,050 = 2,450 bytes of names,
    // a little more than 100 names of 24 bytes need.
    names_.reserve(lineCount + 3 * lineCount / 4);
}

// Must follow the figures in expectLines: for 1,400 lines it gives twice the sum of 100 Pending
// records and 2,450 bytes. It is an estimate from the line count and does not look at what has
// been recorded.
std::size_t LoadNotes::expectedBytes(std::size_t lineCount) {
    // What expectLines reserves, and as much again for what finish builds.
    return 2 * (lineCount / 14 * sizeof(Pending) + lineCount + 3 * lineCount / 4);
}

// Stores the text at the end of names_ and describes it by offset and length. Unlike a view, these
// stay right when the buffer grows and moves. Both are 32 bits wide, so a line or an end beyond
// that is refused, nothing is stored, and the callers drop the note.
bool LoadNotes::keep(std::size_t line, std::string_view s, Text& text) {
    constexpr std::size_t kLimit = UINT32_MAX;
    // The room left is compared by subtraction, since adding the two sizes could overflow. The
    // subtraction itself cannot, because names_ never gets past the limit here.
    if (line > kLimit || s.size() > kLimit - names_.size()) return false;
    text = {static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(s.size())};
    names_.append(s);
    return true;
}

void LoadNotes::reference(std::size_t line, NoteRole role, NoteOwner owner, std::size_t ownerIndex,
                          std::string_view name, int slot) {
    // An empty name stands for "none" and refers to nothing.
    Text text;
    if (name.empty() || !keep(line, name, text)) return;
    // The owner's position is held in 32 bits and the slot in eight, so a slot must lie between 0
    // and 255. Whether the name exists is not asked here: its record may come later in the text,
    // and checkReferences looks it up at the end.
    references_.push_back({static_cast<Line>(line), text, static_cast<std::uint32_t>(ownerIndex),
                           static_cast<std::uint8_t>(slot), role, owner, keyOf(role)});
}

void LoadNotes::unknownValue(std::size_t line, NoteRole role, NoteOwner owner, std::size_t ownerIndex,
                             std::string_view name, std::string_view value, NoteKey key) {
    // The name is the piece that could not be understood, the value the whole text it stood in.
    // checkValues compares the two and quotes the value as well when they differ.
    Text nameText, valueText;
    if (!keep(line, name, nameText) || !keep(line, value, valueText)) return;
    values_.push_back({{static_cast<Line>(line), nameText, static_cast<std::uint32_t>(ownerIndex), 0, role, owner, key},
                       valueText});
}

void LoadNotes::restIgnored(std::size_t line, NoteOwner owner, std::size_t ownerIndex, std::string_view rest) {
    Text name, text;
    if (!keep(line, rest, name)) return;
    // The ignored rest serves as the note's name and as its text, so both point to the same stored
    // bytes. The role below is a filler that addInfos does not read.
    text = name;
    infos_.push_back({{static_cast<Line>(line), name, static_cast<std::uint32_t>(ownerIndex), 0,
                       NoteRole::ValueReadAsZero, owner, NoteKey::None},
                      NoteKind::RestIgnored, text});
}

void LoadNotes::sourceProblem(std::size_t line, std::string_view name, std::string text, std::string file,
                              bool folderProblem) {
    // The text is complete already, so this is a finished note, not a pending one. It waits in a
    // list of its own, because finish treats problems with a file and those without one at
    // different times.
    LoadNote note;
    note.file = std::move(file);
    note.line = line;
    // Asks note.file, because the argument has been moved away by now. A folder problem keeps its
    // kind whether or not a file is named; otherwise a named file means a string table and none
    // means an #include.
    note.kind = folderProblem ? NoteKind::FolderProblem
                : note.file.empty() ? NoteKind::IncludeProblem : NoteKind::StringTableProblem;
    note.name.assign(name);
    note.text = std::move(text);
    sourceProblems_.push_back(std::move(note));
}

void LoadNotes::otherSpelling(std::size_t line, NoteOwner owner, std::size_t ownerIndex, std::string_view what,
                              std::string_view used, std::string_view defined, std::size_t definedAt, NoteKey key) {
    // The place of the definition is named at the end of the load, when the
    // files of its lines are known.
    const std::string said = std::string(what) + " " + quoted(used) + " steht als " + quoted(defined);
    // said is the first half of the sentence. With what "Makro", used "HP" and defined "Hp" it
    // reads: Makro "HP" steht als "Hp". addInfos puts the place and the ending behind it.
    Text name, text;
    // A definedAt of 0 is accepted and means that no place is known; addInfos then leaves the
    // place out.
    if (!keep(line, used, name) || !keep(line, said, text) || definedAt > UINT32_MAX) return;
    infos_.push_back({{static_cast<Line>(line), name, static_cast<std::uint32_t>(ownerIndex), 0,
                       NoteRole::ValueReadAsZero, owner, key},
                      NoteKind::OtherSpelling, text, static_cast<Line>(definedAt)});
}

void LoadNotes::addInfos(const Registries& data) {
    for (const PendingInfo& info : infos_) {
        const Pending& p = info.pending;
        // recordText can be asked only now that the registries are complete. While the lines were
        // read, the position of the owner was enough.
        std::string text = recordText(data, p.owner, p.ownerIndex) + ": ";
        if (info.kind == NoteKind::RestIgnored)
            text += "Rest der Zeile ignoriert: " + quoted(kept(info.text));
        else
            text.append(kept(info.text))
                .append(info.definedAt ? " in " + lineText(map_, info.definedAt) : std::string())
                .append("; Gro\xC3\x9F- und Kleinschreibung z\xC3\xA4hlen nicht, der Wert gilt.");
        add(p.line, info.kind, kept(p.name), std::move(text), p.owner, ownerName(data, p.owner, p.ownerIndex), p.key);
    }
}

void LoadNotes::add(std::size_t line, NoteKind kind, std::string_view name, std::string text, NoteOwner owner,
                    std::string record, NoteKey key) {
    const auto k = static_cast<std::size_t>(kind);
    // total_ and counts_ go on past the cap, so headings and the closing lines tell the true
    // numbers.
    ++total_;
    // The first note beyond the cap leaves its line behind. With a cap of 2 the third note finds
    // the count at 2, stores its line and is dropped; the fourth finds 3 and is just counted. The
    // checks must therefore add the notes of a kind in line order, or the line stored would not be
    // where the gap begins.
    if (counts_[k]++ == cap_) firstLeftOut_[k] = line;
    if (counts_[k] > cap_) return;
    notes_.push_back({line, kind, std::string(name), std::move(text), owner, std::move(record), key, {}});
}

void LoadNotes::checkValues(const Registries& data) {
    // Built on the first value that is neither an expression nor a macro, so a load without such
    // values does not pay for the index.
    std::optional<IndexedList<std::vector<TExperienceObject>, GroupName>> groups;
    for (const PendingValue& v : values_) {
        const Pending& p = v.pending;
        const std::string_view name = kept(p.name);
        const std::string_view value = kept(v.value);
        std::string text = recordText(data, p.owner, p.ownerIndex) + ": ";
        // The two sentences differ in word order, and each text below comes in both. A value "X 5"
        // with the name "X" starts with: Im Wert "X 5" steht das Makro "X". Where value and name
        // are the same it starts with: Das Makro "X" steht.
        if (value != name) text += "Im Wert " + quoted(value) + " ";
        // evaluateValue found no macro of this name while the line was read; one
        // that exists now is defined further down.
        const bool expression = !name.empty() && name.front() == '#';
        // Text that starts with "#" is an expression and not a name, so neither the macros nor the
        // groups are asked for it.
        const TGame* macro = expression ? nullptr : data.findMacro(name);
        if (macro) {
            const auto position = static_cast<std::size_t>(macro - data.GameDataList.data());
            const std::size_t definedAt = position < macroLines_.size() ? macroLines_[position] : 0;
            text += (value != name ? "steht das Makro " + quoted(name) : "Das Makro " + quoted(name) + " steht") +
                    " erst in " + lineText(map_, definedAt) + "; hier ist es noch unbekannt, " +
                    consequence(p.role);
            add(p.line, NoteKind::MacroBelow, name, std::move(text), p.owner,
                ownerName(data, p.owner, p.ownerIndex), p.key);
            continue;
        }
        // A #define whose value is no number is a list of names, which a
        // number cannot use.
        if (!expression) {
            if (!groups) groups.emplace(data.ExperienceObjectList, NameCase::Exact, GroupName{});
            if (groups->first(name) != NameIndex::npos) {
                // Puts the members together in the order of the list, with a blank between them:
                // entries A and B of one group are quoted as "A B". The index alone would give
                // just the first of them.
                std::string list;
                for (const TExperienceObject& entry : data.ExperienceObjectList)
                    if (entry.Experience == name) list.append(list.empty() ? "" : " ").append(entry.Name);
                text += (value != name ? "ist " + quoted(name) : quoted(name) + " ist") +
                        " ein Makro, dessen Wert keine Zahl ist, sondern die Liste " + quoted(list) +
                        "; hier wird eine Zahl gebraucht, " + consequence(p.role);
                add(p.line, NoteKind::UnknownValue, name, std::move(text), p.owner,
                    ownerName(data, p.owner, p.ownerIndex), p.key);
                continue;
            }
        }
        // A field that takes no expressions must not suggest one.
        const char* what = p.role == NoteRole::ValueNotTaken ? " weder Zahl noch Makro mit Zahlenwert; "
                           : expression ? " kein Rechenausdruck, den der Loader kennt (#ADD, #SUBTRACT, #MULTIPLY "
                                          "oder #DIVIDE mit Klammern); "
                                        : " weder Zahl noch Makro mit Zahlenwert noch Rechenausdruck; ";
        // The last case: the name is neither a macro nor a group anywhere in the data. The wording
        // depends on whether the field takes expressions and whether this was meant as one.
        text += value != name ? "ist " + quoted(name) + what : quoted(name) + " ist" + what;
        add(p.line, NoteKind::UnknownValue, name, std::move(text) + consequence(p.role), p.owner,
            ownerName(data, p.owner, p.ownerIndex), p.key);
    }
}

void LoadNotes::checkReferences(const Registries& data, const RegistryIndex& index) {
    constexpr std::size_t npos = NameIndex::npos;
    // Only the notes look these up.
    const IndexedList armors(data.ArmorList);
    // Groups are compared in exact case, as in checkValues, so a group whose name differs only in
    // case does not count as found.
    const IndexedList groups(data.ExperienceObjectList, NameCase::Exact, GroupName{});
    // The labels missed as spelled, folded, with the first entry that
    // matches them with A-Z case ignored: one walk over the table finds
    // them all. An index of the whole table would cost more memory than
    // the notes themselves, and buttons without text are common.
    std::unordered_map<std::string, std::size_t> missedLabels;
    for (const Pending& p : references_)
        if ((p.role == NoteRole::DisplayName || p.role == NoteRole::ButtonLabel) &&
            index.texts.first(kept(p.name)) == npos)
            missedLabels.emplace(foldedCopy(kept(p.name)), npos);
    if (!missedLabels.empty()) {
        std::string folded;
        for (std::size_t i = 0; i < data.StringTableList.size(); ++i) {
            const std::string& label = data.StringTableList[i].Name;
            // One buffer is used again for the whole table, which saves an allocation per label.
            // foldInPlace has to fold just as foldedCopy did for the keys, or no label would meet
            // its key.
            folded.assign(label);
            foldInPlace(folded);
            const auto found = missedLabels.find(folded);
            if (found != missedLabels.end() && found->second == npos) found->second = i;
        }
    }
    // Labels with a blank, by their first word folded: the game reads the
    // whole label line as the label, so a key that names the first word
    // finds nothing. Few tables have any; looked for only on a miss.
    std::optional<std::vector<std::pair<std::string, std::size_t>>> blankLabels;
    auto labelWithBlank = [&](std::string_view name) -> const TStringEntry* {
        // Built at most once, on the first label that no spelling matches. A label "GUI:Foo Bar"
        // is filed under the folded "GUI:Foo".
        if (!blankLabels) {
            blankLabels.emplace();
            for (std::size_t i = 0; i < data.StringTableList.size(); ++i) {
                const std::string& label = data.StringTableList[i].Name;
                const std::size_t blank = label.find(' ');
                if (blank != std::string::npos) blankLabels->emplace_back(foldedCopy(label.substr(0, blank)), i);
            }
        }
        const std::string folded = foldedCopy(name);
        // A plain walk in table order, so the first entry with that word is the one named in the
        // note.
        for (const auto& [word, i] : *blankLabels)
            if (word == folded) return &data.StringTableList[i];
        return nullptr;
    };
    for (const Pending& p : references_) {
        const std::string_view target = kept(p.name);
        // Starts as found, so a role without a lookup below gives no note.
        bool found = true;
        std::string reason;
        switch (p.role) {
            case NoteRole::WeaponSetWeapon:
            case NoteRole::CrushWeapon:
            case NoteRole::WarheadWeapon: found = index.weapons.first(target) != npos; break;
            case NoteRole::ArmorSetArmor: found = armors.first(target) != npos; break;
            case NoteRole::ObjectStance: found = index.stances.first(target) != npos; break;
            case NoteRole::ObjectCommandSet: found = index.commandSets.first(target) != npos; break;
            case NoteRole::CommandSlotButton: found = index.buttons.first(target) != npos; break;
            case NoteRole::UpgradeModifierList:
            case NoteRole::StanceModifierList:
            case NoteRole::LevelModifierList: found = index.modifierLists.first(target) != npos; break;
            case NoteRole::LevelTarget:
                // A level may name a single Object or a whole group, and either is enough.
                found = index.objects.first(target) != npos || groups.first(target) != npos;
                break;
            case NoteRole::DisplayName:
            case NoteRole::ButtonLabel: {
                found = index.texts.first(target) != npos;
                if (found) break;
                // The game matches the label with A-Z case ignored.
                const std::size_t i = missedLabels.at(foldedCopy(target));
                // The first pass entered each label that the same lookup missed, so the key exists
                // and at() does not throw. The value npos in it means that no entry matches in any
                // case.
                if (i == npos) {
                    // A button without text is common in the game's own
                    // data; only a label with a blank tells why.
                    const TStringEntry* entry = labelWithBlank(target);
                    // A button label without any trace in the table counts as found and stays
                    // silent. A DisplayName, or a button whose label turns up with a blank, goes
                    // on to the note below, then with the reason.
                    found = p.role == NoteRole::ButtonLabel && !entry;
                    if (entry)
                        reason = " Die String-Tabelle hat das Label " + quoted(entry->Name) +
                                 (entry->Line ? " in " + lineText(map_, entry->Line) : std::string()) +
                                 " mit Leerzeichen; das Spiel liest die ganze Zeile als Label, nicht ihr erstes Wort.";
                    break;
                }
                // The text does exist under another spelling, so the note about a missing one is
                // skipped and OtherSpelling is added in its place.
                found = true;
                const TStringEntry& entry = data.StringTableList[i];
                add(p.line, NoteKind::OtherSpelling, target,
                    recordText(data, p.owner, p.ownerIndex) +
                        (p.role == NoteRole::DisplayName ? ": Der DisplayName " : ": Der TextLabel ") + quoted(target) +
                        " steht in der String-Tabelle als " + quoted(entry.Name) +
                        (entry.Line ? " in " + lineText(map_, entry.Line) : std::string()) +
                        "; Gro\xC3\x9F- und Kleinschreibung z\xC3\xA4hlen nicht, der Text gilt.",
                    p.owner, ownerName(data, p.owner, p.ownerIndex), p.key);
                break;
            }
            case NoteRole::HordePayload:
            case NoteRole::BuildVariation: found = index.objects.first(target) != npos; break;
            case NoteRole::ValueReadAsZero:
            case NoteRole::ValueNotTaken: break;
        }
        if (found) continue;
        // missingText tells what the missing name means for the role; reason is empty except for
        // labels with a blank.
        add(p.line, kindOf(p.role), target,
            recordText(data, p.owner, p.ownerIndex) + ": " + missingText(p.role, target, p.slot) + reason, p.owner,
            ownerName(data, p.owner, p.ownerIndex), p.key);
    }
}

void LoadNotes::checkObjectsAndWeapons(const Registries& data, const RegistryIndex& index, const BlockLines& blocks) {
    constexpr std::size_t npos = NameIndex::npos;
    const std::vector<std::size_t>& objectLines = blocks.objects;
    const std::vector<std::size_t>& weaponLines = blocks.weapons;
    // Only records whose block line is known are checked. Since firstOfName stays below the same
    // count, a first position can be used in objectLines and weaponLines without a further test.
    const std::size_t objectCount = std::min(data.ObjectList.size(), objectLines.size());
    const std::size_t weaponCount = std::min(data.WeaponList.size(), weaponLines.size());
    const std::vector<std::size_t> firstObject = firstOfName(index.objects, objectCount);
    const std::vector<std::size_t> firstWeapon = firstOfName(index.weapons, weaponCount);

    auto object = [&](std::size_t o) {
        const TObjecte& record = *data.ObjectList[o];
        const std::size_t line = objectLines[o];
        const std::size_t first = firstObject[o];
        // The note goes to the later block and points back to the first one. Of three objects with
        // one name the second and the third each get a note, both naming the line of the first.
        if (first != o)
            add(line, NoteKind::DuplicateName, record.Name,
                "Object " + record.Name + ": Der Name steht schon in " + lineText(map_, objectLines[first]) +
                    "; Bericht, Suche und Verweise nehmen das erste Object.",
                NoteOwner::Object, record.Name);
        // A plain object names itself, which is always found.
        if (record.ChildObject.empty() || record.ChildObject == record.Name) return;
        // The parent is looked for only among the objects up to this one.
        const std::size_t parent = index.objects.first(record.ChildObject);
        // The index gives the first object of the parent's name. If even that one lies behind this
        // object, there is none before it: a child at position 3 with its parent at 7 gets the
        // second note, with the parent's line.
        if (parent == npos)
            add(line, NoteKind::MissingParent, record.ChildObject,
                "Object " + record.Name + ": Ein Elternobjekt " + quoted(record.ChildObject) +
                    " gibt es nicht; das ChildObject erbt nichts.",
                NoteOwner::Object, record.Name, NoteKey::ChildObject);
        else if (parent > o)
            add(line, NoteKind::MissingParent, record.ChildObject,
                "Object " + record.Name + ": Das Elternobjekt " + quoted(record.ChildObject) + " steht erst in " +
                    lineText(map_, objectLines[parent]) + ", nach diesem ChildObject; es erbt nichts.",
                NoteOwner::Object, record.Name, NoteKey::ChildObject);
    };
    auto weapon = [&](std::size_t w) {
        const TWeapon& record = *data.WeaponList[w];
        // Warheads take all weapons of a name while the other uses take the first, so the note on
        // a repeated Weapon spells out both.
        const std::size_t first = firstWeapon[w];
        if (first != w)
            add(weaponLines[w], NoteKind::DuplicateName, record.Name,
                "Weapon " + record.Name + ": Der Name steht schon in " + lineText(map_, weaponLines[first]) +
                    "; WeaponSets und \xC3\x9C" "berreitschaden nehmen die erste Weapon, WarheadTemplateName alle "
                    "gleichnamigen.",
                NoteOwner::Weapon, record.Name);
    };
    // The game keeps the first level block of a name; a later one adds
    // nothing, not even its TargetNames.
    const std::vector<std::size_t>& levelLines = blocks.levels;
    // Levels are walked on their own, before objects and weapons. They share the kind
    // DuplicateName with them, and so its cap; the sort in finish puts the notes back among the
    // others.
    const std::size_t levelCount = std::min(data.ExperienceLevelList.size(), levelLines.size());
    const std::vector<std::size_t> firstLevel = firstOfName(index.levels, levelCount);
    for (std::size_t l = 0; l < levelCount; ++l)
        if (firstLevel[l] != l)
            add(levelLines[l], NoteKind::DuplicateName, data.ExperienceLevelList[l]->Name,
                "ExperienceLevel " + data.ExperienceLevelList[l]->Name + ": Der Name steht schon in " +
                    lineText(map_, levelLines[firstLevel[l]]) + "; es gilt der erste Block, dieser wird nicht gelesen.",
                NoteOwner::ExperienceLevel, data.ExperienceLevelList[l]->Name);
    // In line order, so that the cap keeps the first notes of the file.
    std::size_t o = 0, w = 0;
    while (o < objectCount || w < weaponCount) {
        if (w == weaponCount || (o < objectCount && objectLines[o] <= weaponLines[w])) object(o++);
        else weapon(w++);
    }
}

void LoadNotes::finish(const Registries& data, const RegistryIndex& index, const BlockLines& blocks,
                       std::string dataFile, std::string fileRead, const LineMap* map) {
    // These must be set before any check runs, because lineText needs the map to name the file of
    // a line.
    dataFile_ = std::move(dataFile);
    fileRead_ = std::move(fileRead);
    map_ = map;
    // Problems without a file have a line of the scanned text, so they go in before the sort and
    // get their place from the map like the others. Those with a file wait until the end.
    for (LoadNote& note : sourceProblems_)
        if (note.file.empty()) add(note.line, note.kind, note.name, std::move(note.text));
    // Each check adds the notes of its kinds in line order.
    checkValues(data);
    addInfos(data);
    checkReferences(data, index);
    checkObjectsAndWeapons(data, index, blocks);
    // Must be stable: notes on the same line keep the order in which the checks added them.
    std::stable_sort(notes_.begin(), notes_.end(), [](const LoadNote& a, const LoadNote& b) { return a.line < b.line; });
    // One closing line for each kind that went over its cap. With 130 notes and a cap of 100 it
    // says that 30 more follow from the first one left out. It is pushed directly, since add would
    // count it and drop it, and after the sort, so that these lines stand behind the single notes.
    for (int k = 0; k < kNoteKindCount; ++k) {
        if (counts_[k] <= cap_) continue;
        const std::size_t more = counts_[k] - cap_;
        notes_.push_back({firstLeftOut_[k], static_cast<NoteKind>(k), {},
                          "\xE2\x80\xA6 und " + std::to_string(more) + " weitere Hinweise dieser Art ab " +
                              lineText(map_, firstLeftOut_[k]) + ", nicht einzeln aufgef\xC3\xBChrt.",
                          NoteOwner::Object, {}, NoteKey::None, {}});
    }

    // Keeps the line of the scanned text before the loop below replaces it with the line within
    // its own file. It comes after the closing lines were added, so those get both as well.
    for (LoadNote& note : notes_) note.scanLine = note.line;
    if (map_)
        for (LoadNote& note : notes_) {
            // With a map the scanned text may come from many files, and a line number means
            // something only together with its file.
            const LinePlace place = map_->at(note.line);
            note.file = map_->fileOf(place);
            note.line = place.line;
        }
    // Problems of files without lines come last, with their file.
    for (LoadNote& note : sourceProblems_)
        if (!note.file.empty()) {
            // add may drop the note at the cap. Without comparing the sizes, the file would then
            // be written into some earlier note.
            const std::size_t before = notes_.size();
            add(0, note.kind, note.name, std::move(note.text));
            if (notes_.size() > before) notes_.back().file = note.file;
        }
    // The map belongs to the caller and is not kept beyond this call; the finished notes hold
    // their own text. The pending lists point into names_ by offset, so they have to be emptied
    // together with it.
    map_ = nullptr;
    sourceProblems_ = {};
    macroLines_ = {};
    references_ = {};
    values_ = {};
    infos_ = {};
    names_ = {};
}

// Three forms: "412" for the data file itself, "data/ini/a.ini:412" for a line of a named file,
// and the file alone when no line is known.
std::string notePlace(const LoadNote& note) {
    if (note.file.empty()) return std::to_string(note.line);
    return note.line == 0 ? note.file : note.file + ":" + std::to_string(note.line);
}

// Four fields with a tab between them: place, kind, name and text. writeNotesFile compares whole
// lines, so a change here makes it write an existing file anew.
std::string noteLine(const LoadNote& note) {
    std::string line = notePlace(note);
    line.append("\t").append(noteKindText(note.kind));
    line.append("\t").append(note.name);
    line.append("\t").append(note.text);
    return line;
}

std::string noteBlock(const LoadNote& note) {
    // The closing lines of finish have no record, and their owner Object is a filler. The record
    // must be asked first, or they would seem to belong to an object.
    if (note.record.empty()) return {};
    const char* kind = "Object";
    switch (note.owner) {
        case NoteOwner::Object: break;
        case NoteOwner::Weapon: kind = "Weapon"; break;
        case NoteOwner::Armor: kind = "Armor"; break;
        case NoteOwner::ModifierList: kind = "ModifierList"; break;
        case NoteOwner::ExperienceLevel: kind = "ExperienceLevel"; break;
        case NoteOwner::StanceTemplate: kind = "StanceTemplate"; break;
        case NoteOwner::CommandSet: kind = "CommandSet"; break;
        case NoteOwner::CommandButton: kind = "CommandButton"; break;
    }
    // The inner sum makes a std::string first; the kind alone is a plain pointer. The result has
    // the form "Weapon Sword".
    return kind + (" " + note.record);
}

bool noteShown(const LoadNote& note, const NoteFilter& filter) {
    // An empty list of kinds lets all of them through; the folders are then still checked.
    if (!filter.kinds.empty() && std::find(filter.kinds.begin(), filter.kinds.end(), note.kind) == filter.kinds.end())
        return false;
    // A note without a file passes all folder filters, as there is no folder in an empty text to
    // match.
    const std::string_view file = note.file;
    for (std::string_view folder : filter.leftOut) {
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
        while (!folder.empty() && (folder.front() == '/' || folder.front() == '\\')) folder.remove_prefix(1);
        // A filter that is empty or made of separators alone is ignored after the trimming;
        // "/obsolete/" has become "obsolete" by now.
        if (folder.empty()) continue;
        if (folder.find_first_of("/\\") != std::string_view::npos) {
            // A path: folders of the note's file, from any folder on
            // ("ini/obsolete" in "data/ini/obsolete/a.ini"). Typed on
            // Windows, its separators may be either.
            for (std::size_t start = 0; start + folder.size() < file.size();) {
                // The match must end at a separator, so "ini/obs" does not hit "ini/obsolete". For
                // "ini/obsolete" in "data/ini/obsolete/a.ini" the first try finds no "/" at
                // position 12. The next starts at 5, behind "data/", finds one at 17, compares the
                // 12 characters before it and hides the note.
                bool same = file[start + folder.size()] == '/';
                for (std::size_t i = 0; i < folder.size() && same; ++i) {
                    const char a = folder[i] == '\\' ? '/' : folder[i];
                    // Compares one character at a time, because a backslash typed in the filter
                    // has to count as the "/" used in the note's file.
                    same = equalIgnoringCase(std::string_view(&a, 1), file.substr(start + i, 1));
                }
                if (same) return false;
                // Moves on to the next folder name, so a match never begins in the middle of one.
                const std::size_t slash = file.find('/', start);
                if (slash == std::string_view::npos) break;
                start = slash + 1;
            }
            continue;
        }
        // A name: any folder of the note's file, not the file itself.
        for (std::size_t start = 0, slash; (slash = file.find('/', start)) != std::string_view::npos; start = slash + 1)
            if (equalIgnoringCase(file.substr(start, slash - start), folder)) return false;
    }
    return true;
}

std::string notesHeading(const LoadNotes& notes) {
    std::string heading;
    // total() includes the notes left out by the cap, so the number may be larger than the count
    // of lines that follow.
    if (notes.total() == 0) heading = "Keine Hinweise";
    else if (notes.total() == 1) heading = "1 Hinweis";
    else heading = std::to_string(notes.total()) + " Hinweise";
    heading += " zu \"" + notes.dataFile() + "\"";
    // The line numbers count as in the data file even when the copy was read, and the heading says
    // so.
    if (notes.fromCopy())
        heading += ", gelesen aus der optimierten Kopie \"" + notes.fileRead() + "\" (Zeilennummern wie in der Datei)";
    return heading + ".";
}

void writeNotesFile(const std::string& path, const LoadNotes& notes) {
    std::vector<std::string> lines;
    lines.reserve(notes.notes().size() + 1);
    lines.push_back("# " + notesHeading(notes));
    for (const LoadNote& note : notes.notes()) lines.push_back(noteLine(note));
    // Loading the same file again gives the same notes. Rewriting a file
    // makes the file system put it on disk at once, which on a busy disk
    // costs more than the notes themselves; a file that already says it
    // all stays as it is.
    if (fileExists(path)) {
        // Has to give the same bytes that writeTextLines puts into the file, a line end after each
        // line included. If the two differed, the comparison below would fail each time and the
        // file would be written again.
        std::string written;
        for (const std::string& line : lines) written.append(line).append("\r\n");
        try {
            if (readWholeFile(path) == written) return;
        } catch (const FileError&) {
            // Not readable: writing it tells what is wrong.
        }
    }
    // Reached when the file is new, differs or cannot be read.
    writeTextLines(path, lines);
}
