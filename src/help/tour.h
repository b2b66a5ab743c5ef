#pragma once
// The guided tour's texts and its forum address: what "Hilfe" says between
// its actions, and whether the address it offers at the end may be opened.

#include <string>
#include <string_view>
#include <vector>

#include "loader/data_file.h"
#include "model/registries.h"

namespace help {

// The messages, in the order the tour shows them.
inline constexpr std::string_view kLangsamerStart =
    "Wieso dauert der Start manchmal einen Moment?\r\n"
    "\r\n"
    "Das Programm lädt bei jedem Start die gewünschte Datei. Das dauert meist weniger als eine Sekunde, bei "
    "sehr großen Dateien etwas länger. Der Ladebalken zeigt dann den Fortschritt, und das Fenster bleibt "
    "bedienbar.";
inline constexpr std::string_view kEinheitSuchen =
    "Wie kann ich eine Einheit suchen?\r\n"
    "Es wird dir jetzt Schritt für Schritt erklärt, wie du eine Einheit suchst.\r\n"
    "Als Beispiel werden die Gondor-Soldaten genommen.";
inline constexpr std::string_view kNameEingeben =
    "Als erstes müssen wir in das Textfeld links oben den Objectnamen der Einheit eingeben.\r\n"
    "Falls wir diesen nicht wissen, geben wir den im Spiel angezeigten Namen ein \"Gondor-Soldaten\" und klicken "
    "auf Object suchen.";
inline constexpr std::string_view kTrefferWaehlen =
    "Jetzt werden uns die Objecte angezeigt, die die gesuchte Beschreibung haben.\r\n"
    "Da wir uns für die normalen Schwertkämpfer interessieren, klicken wir auf die GondorFighter.";
inline constexpr std::string_view kHordeSuchen =
    "Da der Gondor-Soldat normalerweise in einer Horde ist, müssen wir zusätzlich auch noch die Horde "
    "angeben, in der die Informationen wie der Preis stehen.\r\n"
    "Dazu aktivieren wir das Häkchen bei Horde und klicken dann auf Horde Suchen";
inline constexpr std::string_view kHordeWaehlen =
    "Jetzt klicken wir auf die GondorFighterHorde und haben unsere Horde und unsere Einheit.";
inline constexpr std::string_view kKriterien =
    "Als nächstes wählen wir die Kriterien aus, die wir angezeigt haben möchten. In diesem "
    "Beispiel lassen wir uns alle anzeigen.";
inline constexpr std::string_view kAuswerten = "Jetzt haben wir alles richtig eingestellt und klicken auf Auswerten";
inline constexpr std::string_view kErgebnis =
    "Jetzt werden uns die ausgewählten Attribute angezeigt.\r\n"
    "Man hat jetzt die Möglichkeit, ein anderes Level auszuwählen, Upgrades zu aktivieren oder sich die "
    "Weapon oder das Fähigkeiten Set anzuschauen.";
inline constexpr std::string_view kVergleichen =
    "Als nächstes wollen wir die Gondor-Soldaten mit den Isengard Uruk-Hai vergleichen.\r\n"
    "Dazu setzen wir das Häkchen bei 2 Einheiten anzeigen und wechseln in den Reiter Einheit 2.";
inline constexpr std::string_view kMitHordeAnfangen =
    "Dieses Mal fangen wir mit der Horde an:\r\n"
    "Wir setzen das Häkchen bei Horde und geben in das untere Textfeld einfach IsengardFighter ein.";
inline constexpr std::string_view kAutovervollstaendigung =
    "Die eingebaute Autovervollständigung macht uns passenderweise daraus schon den richtigen Objectnamen: "
    "IsengardFighterHorde\r\n"
    "Um die Einheit herauszufinden klicken wir auf Einheit Suchen";
inline constexpr std::string_view kEinheitWaehlen =
    "Jetzt klicken wir auf IsengardFighter und haben unsere Horde und unsere Einheit. Anschließend klicken "
    "wir auf Auswerten";
inline constexpr std::string_view kVergleich = "Jetzt werden die ausgewählten Attribute der beiden Einheiten angezeigt.";
inline constexpr std::string_view kWeitereFragen = "Gibt es noch weitere Fragen, Probleme?";

// What the tour types and picks: the example objects of the game's data.
inline constexpr std::string_view kAnzeigeName = "Gondor-Soldaten";
inline constexpr std::string_view kTrefferZeile = "GondorFighter (Gondor-Soldaten)";
inline constexpr std::string_view kEinheit1 = "GondorFighter";
inline constexpr std::string_view kHorde1 = "GondorFighterHorde";
inline constexpr std::string_view kEinheit2 = "IsengardFighter";

// The objects the tour shows. The sample data's are the ones above; a mod
// without them lends its own, so that every search of the tour finds
// something.
struct TourExample {
    bool sample = true;          // the sample's objects: the texts above word for word
    std::string shownName;       // typed for the display-text search
    std::string hitLine;         // the line picked among its hits
    std::string unit1;
    std::string horde1;
    std::string shownName2;      // how the texts call the second unit
    std::string typed2;          // typed into the second horde edit
    std::string horde2;          // what the completion makes of it
    std::string unit2;
};

// The sample's objects where the data hold them; otherwise the first horde
// of `hordes` (the data's "Horden" list) whose unit has a display text, or
// failing that the first with a unit, and the horde after it for the
// comparison. Data without any horde keep the sample's objects.
TourExample chooseTourExample(const Registries& data, const std::vector<std::string>& hordes);

// The tour's messages in order, naming the objects of `example`.
std::vector<std::string> tourMessages(const TourExample& example);

// The setting that names the forum thread offered at the end: line 1 of
// this file. A user may change it; a missing file means no address.
inline const std::string kForumFile = kVariablen + "Forum.txt";

// Line 1 of the forum file without surrounding blanks (and without the
// byte-order mark an editor may put in front); empty when the file is
// missing or empty. Throws FileError when the file exists but cannot be read.
std::string readForumAddress(const std::string& path = kForumFile);

// Only web addresses go to the browser: "http://" or "https://" (the
// scheme in any case), a host, and no blanks or control characters. A
// setting that names a file, a program or another scheme is not opened.
bool isWebAddress(std::string_view address);

// The messages when the forum cannot be offered.
std::string noForumMessage();
std::string forumNotOpenedMessage(std::string_view address);
std::string forumOpenFailedMessage(std::string_view address);

}  // namespace help
