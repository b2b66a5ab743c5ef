/*
 * Prepares the texts of a guided tour around units and hordes that the loaded data really hold,
 * and handles the forum address kept in a file. The example is chosen first: the fixed sample if
 * the data contain it, otherwise names found through the same searches the user is told to run.
 * The messages are then built from that example alone, without another look at the data. The forum
 * functions are separate: one reads the address, one tests its form, and the rest word the
 * refusals.
 */
#include "help/tour.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "loader/platform.h"
#include "loader/text_file.h"
#include "model/text.h"
#include "search/name_list.h"
#include "search/object_search.h"

namespace help {

namespace {

std::string quoted(std::string_view address) {
    std::string out(1, '"');
    out.append(address);
    out += '"';
    return out;
}

// Unqualified, a std::string argument would pick std::quoted.
std::string inQuotes(std::string_view text) { return quoted(text); }

// The display text of `object`, empty when its label names no entry.
std::string shownText(const Registries& data, const std::string& object) {
    // The first object of that name decides. If it has no label, or its label has no entry, the
    // result is empty even when a later object of the same name has one.
    for (const auto& candidate : data.ObjectList) {
        if (!equalsFolded(candidate->Name, foldedCopy(object))) continue;
        if (candidate->DisplayName.empty()) return {};
        // Labels are compared exactly, while object names are compared folded.
        for (const TStringEntry& entry : data.StringTableList)
            if (entry.Name == candidate->DisplayName) return entry.Wert;
        return {};
    }
    return {};
}

// The first unit a horde holds, empty for none.
std::string unitOf(const Registries& data, const std::string& horde) {
    // Empty strings among the search results are skipped, so an empty return reliably means that
    // the horde offers no unit.
    for (const std::string& unit : search::EinheitSuchen(data, horde))
        if (!unit.empty()) return unit;
    return {};
}

// The fixed texts need both sample units, so all three searches must succeed. The hit line and the
// first horde are compared letter for letter; for the second unit any horde is enough.
bool holdsSample(const Registries& data) {
    const std::vector<std::string> hits = search::ObjectSuchen(data, kAnzeigeName);
    const std::vector<std::string> hordes = search::HordeSuchen(data, kEinheit1);
    return std::find(hits.begin(), hits.end(), kTrefferZeile) != hits.end() &&
           std::find(hordes.begin(), hordes.end(), kHorde1) != hordes.end() &&
           !search::HordeSuchen(data, kEinheit2).empty();
}

}  // namespace

TourExample chooseTourExample(const Registries& data, const std::vector<std::string>& hordes) {
    // Filled with the fixed sample before anything is checked, because it is also the answer when
    // no horde in `hordes` has a unit.
    TourExample example;
    example.shownName = kAnzeigeName;
    example.hitLine = kTrefferZeile;
    example.unit1 = kEinheit1;
    example.horde1 = kHorde1;
    example.shownName2 = "Isengard Uruk-Hai";
    example.typed2 = kEinheit2;
    example.horde2 = std::string(kEinheit2) + "Horde";
    example.unit2 = kEinheit2;
    if (holdsSample(data)) return example;

    // The first horde whose unit the display-text search can find, else the
    // first with a unit at all.
    std::size_t first = hordes.size();
    // The list's size stands for "none found" in both indices. If horde 0 has no unit, horde 1 a
    // unit without display text and horde 2 one with it, `withUnit` becomes 1 and `first` 2;
    // without horde 2, `first` falls back to 1.
    std::size_t withUnit = hordes.size();
    for (std::size_t i = 0; i < hordes.size() && first == hordes.size(); ++i) {
        const std::string unit = unitOf(data, hordes[i]);
        if (unit.empty()) continue;
        if (withUnit == hordes.size()) withUnit = i;
        if (!shownText(data, unit).empty()) first = i;
    }
    if (first == hordes.size()) first = withUnit;
    if (first == hordes.size()) return example;

    // From here on every sample field is replaced. Clearing this flag is what makes tourMessages
    // build its texts from the names, so it must not be left set beside names from the data.
    example.sample = false;
    example.horde1 = hordes[first];
    example.unit1 = unitOf(data, example.horde1);
    const std::string text1 = shownText(data, example.unit1);
    // A unit without display text is introduced by its object name, and the hit line stays empty.
    example.shownName = text1.empty() ? example.unit1 : text1;
    example.hitLine = text1.empty() ? std::string() : example.unit1 + " (" + text1 + ")";

    // The next horde with a unit, round to the first; the same one when
    // the data hold no other.
    example.horde2 = example.horde1;
    // Starts one past `first` and wraps, leaving `first` itself out: with five hordes and `first`
    // 3 the order is 4, 0, 1, 2. With a single horde the loop does not run, and the tour compares
    // the horde with itself.
    for (std::size_t step = 1; step < hordes.size(); ++step) {
        const std::string& horde = hordes[(first + step) % hordes.size()];
        if (unitOf(data, horde).empty()) continue;
        example.horde2 = horde;
        break;
    }
    example.unit2 = unitOf(data, example.horde2);
    const std::string text2 = shownText(data, example.unit2);
    example.shownName2 = text2.empty() ? example.unit2 : text2;
    // The unit's name is typed where the completion turns it into its
    // horde's; otherwise the horde's whole name.
    const search::NameList names(hordes);
    // Asks the real completion, over the same horde list, what it would append. For a unit "Foo"
    // and horde "FooHorde", the tail "Horde" lets the tour type "Foo"; if the tail led to another
    // horde, the text would promise a wrong result, so the full horde name is typed.
    const auto tail = search::EditAutocomplete(names, example.unit2);
    example.typed2 = tail && equalsFolded(example.unit2 + *tail, foldedCopy(example.horde2)) ? example.unit2
                                                                                             : example.horde2;
    return example;
}

// Both branches return fourteen messages in the same step order. A step added to one has to be
// added to the other at the same place, or the two tours no longer match.
std::vector<std::string> tourMessages(const TourExample& e) {
    if (e.sample)
        return {std::string(kLangsamerStart), std::string(kEinheitSuchen), std::string(kNameEingeben),
                std::string(kTrefferWaehlen), std::string(kHordeSuchen),   std::string(kHordeWaehlen),
                std::string(kKriterien),      std::string(kAuswerten),     std::string(kErgebnis),
                std::string(kVergleichen),    std::string(kMitHordeAnfangen), std::string(kAutovervollstaendigung),
                std::string(kEinheitWaehlen), std::string(kVergleich)};
    // When the typed text already is the horde's name there is nothing to complete, so the
    // sentence about the completion and the word "einfach" are left out.
    const bool completes = e.typed2 != e.horde2;
    return {
        std::string(kLangsamerStart),
        "Wie kann ich eine Einheit suchen?\r\n"
        "Es wird dir jetzt Schritt für Schritt erklärt, wie du eine Einheit suchst.\r\n"
        "Als Beispiel wird " + inQuotes(e.shownName) + " genommen.",
        "Als erstes müssen wir in das Textfeld links oben den Objectnamen der Einheit eingeben.\r\n"
        "Falls wir diesen nicht wissen, geben wir den im Spiel angezeigten Namen ein " + inQuotes(e.shownName) +
            " und klicken auf Object suchen.",
        "Jetzt werden uns die Objecte angezeigt, die die gesuchte Beschreibung haben.\r\n"
        "Wir klicken auf " + e.unit1 + ".",
        "Da " + e.unit1 + " in einer Horde ist, müssen wir zusätzlich auch noch die Horde "
        "angeben, in der die Informationen wie der Preis stehen.\r\n"
        "Dazu aktivieren wir das Häkchen bei Horde und klicken dann auf Horde Suchen",
        "Jetzt klicken wir auf " + e.horde1 + " und haben unsere Horde und unsere Einheit.",
        std::string(kKriterien),
        std::string(kAuswerten),
        std::string(kErgebnis),
        "Als nächstes wollen wir " + inQuotes(e.shownName) + " mit " + inQuotes(e.shownName2) + " vergleichen.\r\n"
        "Dazu setzen wir das Häkchen bei 2 Einheiten anzeigen und wechseln in den Reiter Einheit 2.",
        "Dieses Mal fangen wir mit der Horde an:\r\n"
        "Wir setzen das Häkchen bei Horde und geben in das untere Textfeld " +
            std::string(completes ? "einfach " : "") + e.typed2 + " ein.",
        (completes ? "Die eingebaute Autovervollständigung macht uns passenderweise daraus schon den richtigen "
                     "Objectnamen: " + e.horde2 + "\r\n"
                   : std::string()) +
            "Um die Einheit herauszufinden klicken wir auf Einheit Suchen",
        "Jetzt klicken wir auf " + e.unit2 + " und haben unsere Horde und unsere Einheit. Anschließend klicken "
        "wir auf Auswerten",
        std::string(kVergleich),
    };
}

std::string readForumAddress(const std::string& path) {
    // Only a missing file means "no address"; one that is there but cannot
    // be read is an error the user should see.
    std::error_code missing;
    if (!std::filesystem::exists(platform::toPath(path), missing)) return {};
    const std::vector<std::string> lines = readTextLines(path);
    if (lines.empty()) return {};
    // A view into `lines`, which lives until the return; the result is copied out of it.
    std::string_view first = lines.front();
    // A byte order mark left in front would make isWebAddress miss the scheme. It goes before the
    // trim so that blanks after it are removed too.
    if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
    return std::string(trim(first));
}

bool isWebAddress(std::string_view address) {
    for (char c : address) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    std::string_view rest;
    // The scheme is matched with case folded; 7 and 8 are the lengths of the two prefixes. Any
    // other scheme is refused.
    if (startsWithFolded(address, "http://")) rest = address.substr(7);
    else if (startsWithFolded(address, "https://")) rest = address.substr(8);
    else return false;
    // The host is what comes before the path, the query or the fragment.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    // A host on its own gives npos, which passes. A third slash right after the scheme gives 0 and
    // is refused, as is an address that ends with the scheme.
    return hostEnd != 0 && !rest.empty();
}

// Names the first line because readForumAddress looks at no other; the two must change together.
std::string noForumMessage() {
    return "Es ist keine Adresse für das Forum eingestellt.\r\n"
           "Tragen Sie die Adresse in die erste Zeile der Datei \"" + kForumFile + "\" ein.";
}

// Repeats the two prefixes isWebAddress accepts, so a scheme added there belongs in this text as
// well.
std::string forumNotOpenedMessage(std::string_view address) {
    return "Die Adresse " + quoted(address) + " wird nicht geöffnet.\r\n"
           "Es werden nur Internetadressen geöffnet, die mit http:// oder https:// beginnen (erste Zeile "
           "der Datei \"" + kForumFile + "\").";
}

// For an address whose form was acceptable but whose opening failed, hence no hint about prefixes
// or the file.
std::string forumOpenFailedMessage(std::string_view address) {
    return "Die Adresse " + quoted(address) + " konnte nicht im Browser geöffnet werden.";
}

}  // namespace help
