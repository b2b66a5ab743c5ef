// The command-line modes: the export, the comparison and the check. Only
// Qt's core classes are used here (parsing, hashing): no display.
#include "app/command_line.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "commands/check.h"
#include "commands/compare_files.h"
#include "commands/export_file.h"
#include "commands/herkunft_file.h"
#include "commands/setze.h"
#include "edit/edit_files.h"
#include "loader/copy_record.h"
#include "loader/data_file.h"
#include "loader/data_source.h"
#include "loader/loaded_files.h"
#include "loader/text_file.h"
#include "model/text.h"
#include "report/compare.h"
#include "report/export.h"
#include "search/name_suggestions.h"

namespace {

// The exit codes, the same in every mode.
const char* const kExitCodesText =
    "R\xC3\xBC" "ckgabewert (in jedem Modus):\n"
    "  0  Erfolg (auch ein Vergleich mit Unterschieden, ein Export einer Datei mit Hinweisen)\n"
    "  1  Erfolg mit Befunden: --pruefen hat Hinweise gefunden\n"
    "  2  falscher Aufruf, Datei nicht geladen oder Ausgabe nicht geschrieben\n";

// The literals break after some escapes because a hex escape swallows every hex digit that
// follows: "\xC3\xBC" directly before "ckgabewert" would take the c as part of the number. Keep
// the break wherever the next character is a digit or a letter from a to f. For --help this text
// goes out first, followed by noteKindsText and kExitCodesText.
const char* const kUsage =
    "Brumlok Searcher: die Werte der Einheiten einer Spieldatei nachschlagen, vergleichen und exportieren.\n"
    "\n"
    "Aufruf:\n"
    "  brumlok-searcher                          \xC3\xB6" "ffnet das Fenster\n"
    "  brumlok-searcher --export DATEI [Optionen]\n"
    "                    die Werte aller Objects einer Kategorie als Tabelle\n"
    "  brumlok-searcher --vergleich ALT NEU [Optionen]\n"
    "                    was sich zwischen zwei Versionen einer Datei ge\xC3\xA4ndert hat\n"
    "  brumlok-searcher --vergleich DATEI --setze NAME=WERT [Optionen]\n"
    "                    was die \xC3\x84nderungen aus --setze an den Werten \xC3\xA4ndern\n"
    "  brumlok-searcher --herkunft OBJECT DATEI [Optionen] [--horde HORDE]\n"
    "                    woher jeder Wert des Berichts eines Objects kommt, Zeile f\xC3\xBCr Zeile\n"
    "  brumlok-searcher --pruefen DATEI [--format text|json|github] [--nur ART] [--ohne ORDNER]\n"
    "                    l\xC3\xA4" "dt die Datei und nennt die Hinweise (f\xC3\xBCr Build-Skripte)\n"
    "  brumlok-searcher --help | -h | --version\n"
    "  DATEI darf in jedem Modus auch ein Mod-Ordner sein (mit data/ini oder mit INI-Dateien).\n"
    "\n"
    "Optionen f\xC3\xBCr --export und --vergleich:\n"
    "  --level N         Level der Auswertung, 1 bis zum h\xC3\xB6" "chsten Level der Datei (Vorgabe 1)\n"
    "  --haltung H       offensiv, normal oder defensiv (Vorgabe normal)\n"
    "  --upgrades A,B    diese Upgrades ankreuzen, wo die Upgrade-Liste eines Objects sie anbietet;\n"
    "                    jedes muss ein Object der Datei kennen (beim Vergleich: einer der Dateien)\n"
    "  --kategorie K     Alle, Ohne Eggs, Geb\xC3\xA4ude, Einheiten, Horden, Helden, Eggs oder Sonstige\n"
    "                    (Vorgabe: Einheiten, Horden und Helden)\n"
    "  --format F        Export: csv, markdown oder json (Vorgabe csv);\n"
    "                    Vergleich: markdown oder csv (Vorgabe markdown)\n"
    "  --ziel NAME       Export: die Spalten \"Treffer gegen Ziel\" und \"Sekunden gegen Ziel\" gegen diese\n"
    "                    Einheit oder Horde (ausgewertet mit demselben Level, derselben Haltung, denselben Upgrades)\n"
    "  --dezimalpunkt    CSV mit \",\" zwischen den Werten, \".\" in Zahlen und ohne Byte-Order-Mark (f\xC3\xBCr Skripte)\n"
    "  --ausgabe DATEI   in diese Datei schreiben statt auf die Standardausgabe\n"
    "  --sprache S       bei einem Mod-Ordner die String-Tabellen dieser Sprache (Ordner unter lang/;\n"
    "                    Vorgabe german, sonst english, sonst die erste); in jedem Modus. Eine Sprache,\n"
    "                    die die Daten nicht haben, ist ein Fehler (R\xC3\xBC" "ckgabewert 2)\n"
    "\n"
    "Was w\xC3\xA4re wenn, in jedem Modus (die Dateien selbst bleiben, wie sie sind):\n"
    "  --setze NAME=WERT ein Makro (GONDOR_FIGHTER_HEALTH=250) oder einen Schl\xC3\xBCssel eines Blocks\n"
    "                    (GondorFighter.MaxHealth=250: die erste Zeile des Schl\xC3\xBCssels im Block, Module\n"
    "                    eingeschlossen; Weapon:GondorSword.Damage=80, wo Bl\xC3\xB6" "cke zweier Arten so hei\xC3\x9F" "en)\n"
    "                    vor dem Laden \xC3\xA4ndern; mehrmals m\xC3\xB6glich. Bei --vergleich mit zwei Dateien gilt\n"
    "                    es f\xC3\xBCr NEU, mit einer vergleicht es die Datei mit und ohne die \xC3\x84nderungen.\n"
    "                    Steht der Schl\xC3\xBCssel mehrmals im Block, nennt [N] seine N-te Zeile, ab 1\n"
    "                    (Weapon:GondorSword.Damage[2]=40: Damage des zweiten DamageNugget); einen Eintrag\n"
    "                    \"Armor = SLASH 60%\" einer R\xC3\xBCstung nennt seine Schadensart\n"
    "                    (Armor:GondorFighterArmor.SLASH=50%). Einen Wert, den das Spiel nicht meinen kann\n"
    "                    (negative Lebenspunkte, Kosten, Anzahl oder Zeit, ein Prozentwert unter -100 %),\n"
    "                    \xC3\xBC" "bernimmt es mit einer Warnung.\n"
    "  --patch DATEI     die \xC3\x84nderungen aus --setze zus\xC3\xA4tzlich als Patch (unified diff) in diese\n"
    "                    Datei schreiben; die Pfade sind relativ zum Mod-Ordner (bei einer Datei: ihrem\n"
    "                    Ordner), \"patch -p1\" oder \"git apply\" dort \xC3\xBC" "bernimmt sie\n"
    "\n"
    "Optionen f\xC3\xBCr --pruefen (f\xC3\xBCr die CI eines Mod-Repositorys):\n"
    "  --format F        text, json oder github (Vorgabe text). json: ein Dokument mit formatVersion und\n"
    "                    je Hinweis Datei, Zeile, Art, Block, Text und ob er nur informiert; github: je\n"
    "                    Hinweis eine Workflow-Meldung (::warning, ::notice f\xC3\xBCr einen, der nur informiert,\n"
    "                    ::error f\xC3\xBCr einen Ladefehler), die Pfade vom Arbeitsverzeichnis aus wie DATEI\n"
    "  --nur ART         nur Hinweise dieser Arten (siehe unten); mehrmals oder mit \",\" getrennt\n"
    "  --ohne ORDNER     ohne die Hinweise aus Dateien in einem Ordner dieses Namens (etwa obsolete) oder\n"
    "                    unter diesem Pfad im Mod-Ordner (etwa data/ini/obsolete); mehrmals oder mit \",\" getrennt\n"
    "                    Mit --nur oder --ohne z\xC3\xA4hlt der R\xC3\xBC" "ckgabewert nur die gezeigten Hinweise.\n"
    "\n"
    "Optionen f\xC3\xBCr --herkunft: --level, --haltung, --upgrades, --ausgabe wie oben, und\n"
    "  --horde HORDE     OBJECT als Einheit dieser Horde auswerten (mit den Haltungen der Horde)\n"
    "  --format F        text oder json (Vorgabe text)\n"
    "\n"
    "Namen: ein Object (--herkunft, --horde, --ziel) darf auch mit dem Anzeigetext genannt werden, den genau\n"
    "  eines tr\xC3\xA4gt (bei --horde: genau eine Horde). Zu einem unbekannten Namen nennt der Fehler die bis zu\n"
    "  drei \xC3\xA4hnlichsten (\"Meinten Sie: ...\"), ebenso zu Makro, Block und Schl\xC3\xBCssel von --setze.\n"
    "\n"
    "Beispiele:\n"
    "  brumlok-searcher --export mod.ini --level 2 --haltung offensiv > werte.csv\n"
    "  brumlok-searcher --pruefen ~/mods/MeineMod --sprache english\n"
    "  brumlok-searcher --export mod.ini --format markdown --kategorie Helden --ausgabe helden.md\n"
    "  brumlok-searcher --export mod.ini --ziel GondorArcherHorde > gegen-bogenschuetzen.csv\n"
    "  brumlok-searcher --vergleich alt.ini neu.ini --upgrades Upgrade_GondorHeavyArmor\n"
    "  brumlok-searcher --herkunft GondorFighter mod.ini --horde GondorFighterHorde --level 2\n"
    "  brumlok-searcher --pruefen mod.ini || echo \"Hinweise oder Fehler\"\n"
    "  brumlok-searcher --pruefen . --format github --ohne obsolete\n"
    "  brumlok-searcher --vergleich mod.ini --setze GONDOR_FIGHTER_HEALTH=250 --setze GondorSword.Damage=80 \\\n"
    "                    --patch staerker.patch\n"
    "\n"
    "Der Ordner \"Variablen\" (mit \"NuggetList.txt\") wird im Arbeitsverzeichnis erwartet; fehlt er dort,\n"
    "arbeitet das Programm im Datenordner des Benutzers.\n"
    "\n";

// The kinds of notes for --nur, each with its text as the notes name it.
std::string noteKindsText() {
    std::string text = "Arten von Hinweisen (f\xC3\xBCr --nur; * nur zur Information, bei github ::notice):\n";
    // Counts through the enum by number, so the kinds have to run from 0 to kNoteKindCount - 1
    // without a gap.
    for (int k = 0; k < kNoteKindCount; ++k) {
        const auto kind = static_cast<NoteKind>(k);
        std::string id = noteKindId(kind);
        // Pads to a column of 29 characters, so an id of 12 gets 17 spaces; the max keeps resize
        // from cutting a longer id short.
        id.resize(std::max<std::size_t>(id.size(), 29), ' ');
        text += "  " + id + noteKindText(kind) + (noteOnlyInforms(kind) ? " *" : "") + "\n";
    }
    return text + "\n";
}

// A wrong call: the text says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One set for all modes. Which of them a mode accepts stands in Mode::formats, and readCall
// refuses the rest, so the run functions only meet formats of their own mode and need no error
// branch for the others.
enum class Format { Csv, Markdown, Json, Text, Github };

// What the command line asks for, its values checked.
struct Call {
    std::string object;  // --herkunft: the object to explain
    std::string horde;   // --herkunft: evaluated as the unit of this horde
    std::vector<std::string> files;
    // Counted from 1 as typed, while the evaluation counts from 0; exportOptions and runHerkunft
    // subtract 1, the headers show it as it is.
    int levelNumber = 1;
    // 0 is offensiv, 1 normal, 2 defensiv, as readCall maps the words.
    int stance = 1;
    StringList upgrades;
    std::string category = kDefaultCategory;
    std::string target;  // --ziel
    // Empty when --format was not given; each mode then falls back to its own default, such as Csv
    // for the export and Markdown for the comparison.
    std::optional<Format> format;
    CsvStyle csvStyle = CsvStyle::German;
    std::string output;  // empty: standard output
    std::string language;  // the string tables of a mod folder; empty: the default
    std::vector<std::string> settings;  // --setze, NAME=WERT each
    std::string patch;                  // --patch: where the diff of the settings goes
    // The edited files of the settings, for the loads of the edited data.
    const FileBytes* edited = nullptr;
    NoteFilter notes;  // --nur and --ohne: the notes --pruefen prints and counts
    std::string shownFile;  // the first file as typed, before it is made absolute
};

// A mode: the option that chooses it, the files it takes and what it does.
// `run` gives the text for the output, or an exit code of its own when it
// writes its output itself.
struct Mode {
    const char* option;
    // Counted without the object name, which readCall takes off the list first when objectFirst is
    // set.
    std::size_t fileCount;
    const char* filesText;  // for the message when the count is wrong
    std::vector<Format> formats;
    // Each entry of modes() sets either this or `own`. runCommandLine tests `own` first and calls
    // `text` without a test, so an entry with neither would fail only when it is run.
    std::function<std::string(const Call&, std::ostream& err)> text;
    std::function<int(const Call&, std::ostream& out, std::ostream& err)> own;
    bool objectFirst = false;  // the first name is an object, not a file
    bool oneWithSettings = false;  // takes one file less when --setze gives the changes
};


// The registries of the command's loads. The process ends as soon as the
// command is done; the system then takes their memory back at once, where
// destroying them record by record would take longer than the export. The
// holder is never destroyed, and stays reachable, so that leak checkers
// do not count it.
KeptRegistries& keptUntilExit() {
    static auto* const kept = new KeptRegistries;
    return *kept;
}

ExportOptions exportOptions(const Call& c) {
    ExportOptions options;
    // `--level 2` becomes index 1. readCall lets nothing below 1 through, so the index is never
    // negative.
    options.Level = c.levelNumber - 1;
    options.Stance = c.stance;
    options.Upgrades = c.upgrades;
    options.Target = c.target;
    return options;
}

// `edited`: the load of the data with the changes of --setze.
LoadOptions loadOptions(const Call& c, const std::string& file, bool edited = true) {
    LoadOptions load;
    load.dataFile = file;
    load.language = c.language;
    // Left null for the data as they are: runComparison loads its old side that way, and
    // applySettings its starting point. Without --setze, c.edited is null too and both kinds of
    // load are the same.
    if (edited) load.editedFiles = c.edited;
    return load;
}

void reportMessages(const StringList& messages, std::ostream& err) {
    for (const std::string& message : messages) err << "Hinweis: " << message << '\n';
}

ExportHeader exportHeader(const Call& c, const std::string& file) {
    ExportHeader header;
    header.ProgramVersion = kProgramVersion;
    header.DataFile = file;
    header.Category = c.category;
    header.StanceWord = stanceWord(c.stance);
    header.LevelNumber = c.levelNumber;
    header.Upgrades = c.upgrades;
    return header;
}

std::string runExport(const Call& c, std::ostream& err) {
    const ExportTable table = exportDataFile(loadOptions(c, c.files[0]), c.category, exportOptions(c), &keptUntilExit());
    reportMessages(table.Messages, err);
    ExportHeader header = exportHeader(c, c.files[0]);
    switch (c.format.value_or(Format::Csv)) {
    case Format::Markdown: return writeMarkdown(table, &header);
    case Format::Json:
        // Filled for JSON only; sha256OfFile reads the whole data once more, which the other
        // formats are spared.
        header.Sha256 = sha256OfFile(c.files[0]);
        return writeJson(table, header);
    default: return writeCsv(table, c.csvStyle, &header);
    }
}

std::string runComparison(const Call& c, std::ostream& err) {
    // One file: the data as they are against the data with the changes.
    const std::string& neu = c.files.back();
    // With one file, files[0] and `neu` are the same path and the two loads differ only in the
    // edited bytes. With two files the edited bytes go to the second load alone, so --setze acts
    // on NEU.
    const Comparison comparison = compareDataFiles(loadOptions(c, c.files[0], false), loadOptions(c, neu),
                                                   c.category, exportOptions(c), &keptUntilExit());
    reportMessages(comparison.Messages, err);
    if (c.format.value_or(Format::Markdown) == Format::Csv) return writeComparisonCsv(comparison, c.csvStyle);
    ComparisonHeader header;
    header.Alt = c.files[0];
    header.Neu = c.files.size() == 1 ? neu + " mit --setze" : neu;
    header.Category = c.category;
    header.LevelNumber = c.levelNumber;
    header.StanceWord = stanceWord(c.stance);
    header.Upgrades = c.upgrades;
    return writeComparisonMarkdown(comparison, header);
}

// Loads the data, resolves the typed names, evaluates, and only then chooses between text and
// JSON. An unknown name or a message from the evaluation is thrown as std::runtime_error, which
// runCommandLine prints after "Fehler: " and answers with kExitLoadFailed.
std::string runHerkunft(const Call& c, std::ostream&) {
    CategoryLists lists;
    std::unique_ptr<Registries> data = loadForExport(loadOptions(c, c.files[0]), lists);
    const Registries& registries = *data;
    // Hands over the ownership, not the object: `registries` refers to what the pointer holds and
    // stays valid. It also puts this load on the list that refuseLoadedFiles goes through before
    // an output is written.
    keptUntilExit().push_back(std::move(data));
    // A mistyped name ends here with the nearest names; a display text that
    // names one object (one horde for --horde) is taken as that object.
    auto named = [&registries](const std::string& typed, bool horde) {
        // An empty Name is the sign for "not found"; the same result then supplies the suggestions
        // for the message.
        const search::ObjectLookup found = search::lookUpObject(registries, typed, horde);
        if (found.Name.empty())
            throw std::runtime_error((horde ? "Die Horde " : "Das Object ") + typed + " konnte nicht gefunden werden." +
                                     search::notFoundText(found, typed));
        return found.Name;
    };
    HerkunftRequest request;
    request.Object = named(c.object, false);
    if (!c.horde.empty()) request.Horde = named(c.horde, true);
    request.Level = c.levelNumber - 1;
    request.Stance = c.stance;
    request.Upgrades = c.upgrades;
    Herkunft h = herkunft(registries, request);
    // An unknown object: the report's own message, and exit 2.
    if (!h.Message.empty()) throw std::runtime_error(h.Message);
    addSourceLines(h, registries, c.edited);
    if (c.format.value_or(Format::Text) == Format::Text) return herkunftText(h);
    HerkunftHeader header;
    header.ProgramVersion = kProgramVersion;
    header.DataFile = c.files[0];
    header.Sha256 = sha256OfFile(c.files[0]);
    // The resolved name, not the typed one: when --horde was given a display text, the header
    // still carries the name that was evaluated.
    header.Horde = request.Horde;
    header.StanceWord = stanceWord(c.stance);
    header.LevelNumber = c.levelNumber;
    header.Upgrades = c.upgrades;
    return herkunftJson(h, header);
}

// Drives the parser, the argument checks and the run: describe registers an option per entry,
// readCall takes the counts and formats, runCommandLine the functions. The table is built once and
// stays put, so the Mode pointer taken in runCommandLine remains valid. A new mode needs an entry
// here, and any new option with a value needs its name in kValueOptions.
const std::vector<Mode>& modes() {
    static const std::vector<Mode> table = {
        {"export", 1, "genau eine Datendatei", {Format::Csv, Format::Markdown, Format::Json}, runExport, {}},
        {"vergleich", 2, "genau zwei Datendateien: ALT und NEU (mit --setze auch eine)", {Format::Markdown, Format::Csv},
         runComparison, {}, false, true},
        {"pruefen", 1, "genau eine Datendatei", {Format::Text, Format::Json, Format::Github}, {},
         [](const Call& c, std::ostream& out, std::ostream& err) {
             CheckOptions options;
             options.language = c.language;
             options.edited = c.edited;
             const Format format = c.format.value_or(Format::Text);
             options.format = format == Format::Json     ? CheckFormat::Json
                              : format == Format::Github ? CheckFormat::Github
                                                         : CheckFormat::Text;
             options.filter = c.notes;
             options.shownPath = c.shownFile;
             options.programVersion = kProgramVersion;
             // The return value is the exit code itself; runCommandLine sends it through
             // writePatch, which replaces it only when the patch cannot be written.
             return Pruefen(c.files[0], out, err, options);
         }},
        {"herkunft", 1, "zuerst den Namen eines Objects, dann genau eine Datendatei", {Format::Text, Format::Json},
         runHerkunft, {}, true},
    };
    return table;
}

// The options with a value, by name.
const char* const kValueOptions[] = {"level",   "haltung", "upgrades", "kategorie", "format", "ausgabe",
                                     "horde",   "sprache", "ziel",     "setze",     "patch",
                                     "nur",     "ohne"};

QCommandLineParser& describe(QCommandLineParser& parser) {
    // Makes "-export" mean "--export"; by default Qt would read it as the single letters e, x, p
    // and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
    parser.addOption(QCommandLineOption(QStringLiteral("dezimalpunkt")));
    for (const Mode& mode : modes()) parser.addOption(QCommandLineOption(QString::fromLatin1(mode.option)));
    // A value name that is not empty is what tells Qt that the option takes a value. "WERT" itself
    // is not printed, as --help writes kUsage instead of Qt's own help.
    for (const char* name : kValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("WERT")));
    return parser;
}

// toStdString gives UTF-8, the same encoding as the escaped literals in this file, so typed names
// and message texts can be joined.
std::string text(const QString& s) { return s.toStdString(); }

// The value of an option given once; the last one counts.
std::optional<std::string> valueOf(const QCommandLineParser& parser, const char* name) {
    // An option that was not given yields nullopt, one given with an empty value yields an empty
    // string, so callers can tell the two apart and refuse the second. `--level 1 --level 3` gives
    // "3".
    const QStringList values = parser.values(QString::fromLatin1(name));
    if (values.isEmpty()) return std::nullopt;
    return text(values.last());
}

// Turns the parsed options into a checked Call and throws UsageError at the first thing that is
// wrong. The order matters in two places: the object name leaves the file list before the files
// are counted, and --setze is read before that count because it decides whether one file is
// enough. The data are not loaded here, so whether a level, an upgrade or an object exists in them
// comes out later.
Call readCall(const QCommandLineParser& parser, const Mode& mode) {
    Call c;
    for (const QString& file : parser.positionalArguments()) c.files.push_back(text(file));
    if (mode.objectFirst) {
        if (c.files.empty() || c.files.front().empty())
            throw UsageError("--" + std::string(mode.option) + " erwartet " + mode.filesText + ".");
        c.object = c.files.front();
        c.files.erase(c.files.begin());
    }
    if (auto t = valueOf(parser, "horde")) c.horde = *t;
    for (const QString& value : parser.values(QStringLiteral("setze"))) {
        const std::string setting = text(value);
        // Only the part before the first "=" is checked: "=250" and " =250" are refused for want
        // of a name, while "X=" passes on with an empty value.
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos || trim(std::string_view(setting).substr(0, equals)).empty())
            throw UsageError("--setze erwartet NAME=WERT (etwa GONDOR_FIGHTER_HEALTH=250), nicht \"" + setting + "\".");
        c.settings.push_back(setting);
    }
    if (auto t = valueOf(parser, "patch")) {
        if (t->empty()) throw UsageError("--patch erwartet einen Dateinamen.");
        // runCommandLine relies on this check: writePatch uses `edits` without a test, and that is
        // filled only when there are settings.
        if (c.settings.empty()) throw UsageError("--patch schreibt die \xC3\x84nderungen aus --setze; ohne --setze gibt es keine.");
        c.patch = *t;
    }
    // For the comparison, whose fileCount is 2, one file with a --setze passes as 1 + 1 == 2. One
    // file without --setze is refused, and so are three files.
    const bool oneLess = mode.oneWithSettings && !c.settings.empty() && c.files.size() + 1 == mode.fileCount;
    if (c.files.size() != mode.fileCount && !oneLess)
        throw UsageError("--" + std::string(mode.option) + " erwartet " + mode.filesText + ".");
    for (const std::string& file : c.files)
        if (file.empty()) throw UsageError("Ein leerer Dateiname ist keine Datendatei.");
    if (auto t = valueOf(parser, "level")) {
        int number = 0;
        // from_chars accepts no leading blank or plus sign and stops at the first character that
        // is not a digit, so "2x" leaves `end` short of the end of the text and is refused. A
        // number too large for int comes back as an error. "0" and "-1" parse and fail the last
        // test. There is no upper limit here, as the highest level of the file is not known yet.
        const auto [end, error] = std::from_chars(t->data(), t->data() + t->size(), number);
        if (error != std::errc() || end != t->data() + t->size() || number < 1)
            throw UsageError("--level erwartet eine ganze Zahl ab 1, nicht \"" + *t + "\".");
        c.levelNumber = number;
    }
    if (auto t = valueOf(parser, "haltung")) {
        if (*t == "offensiv") c.stance = 0;
        else if (*t == "normal") c.stance = 1;
        else if (*t == "defensiv" || *t == "deffensiv") c.stance = 2;
        else throw UsageError("--haltung erwartet offensiv, normal oder defensiv, nicht \"" + *t + "\".");
    }
    // Unlike the options read through valueOf, repeated ones add up here: `--upgrades A --upgrades
    // B` keeps both, in that order.
    for (const QString& value : parser.values(QStringLiteral("upgrades"))) {
        const StringList more = splitUpgrades(text(value));
        c.upgrades.insert(c.upgrades.end(), more.begin(), more.end());
    }
    if (auto t = valueOf(parser, "kategorie")) {
        const std::optional<std::string> category = categoryNamed(*t);
        if (!category) throw UsageError("Unbekannte Kategorie \"" + *t + "\".");
        c.category = *category;
    }
    if (auto t = valueOf(parser, "ziel")) {
        if (t->empty()) throw UsageError("--ziel erwartet den Namen einer Einheit oder Horde.");
        c.target = *t;
    }
    if (auto t = valueOf(parser, "format")) {
        static const std::pair<const char*, Format> names[] = {
            {"csv", Format::Csv},   {"markdown", Format::Markdown}, {"json", Format::Json},
            {"text", Format::Text}, {"github", Format::Github}};
        std::string allowed;
        // One pass does both jobs: it looks for the typed word among the formats this mode
        // accepts, and collects those formats for the message. A known word that the mode lacks,
        // such as github for --export, is therefore refused like an unknown one.
        for (const auto& [name, format] : names)
            if (std::find(mode.formats.begin(), mode.formats.end(), format) != mode.formats.end()) {
                if (*t == name) c.format = format;
                allowed += (allowed.empty() ? "" : ", ") + std::string(name);
            }
        if (!c.format) {
            if (allowed.empty()) throw UsageError("--" + std::string(mode.option) + " kennt kein --format.");
            // Turns the last comma into "oder": "csv, markdown, json" becomes "csv, markdown oder
            // json". A single name has no comma and stays as it is.
            if (const std::size_t last = allowed.rfind(", "); last != std::string::npos) allowed.replace(last, 2, " oder ");
            throw UsageError("--format erwartet " + allowed + ", nicht \"" + *t + "\".");
        }
    }
    if (parser.isSet(QStringLiteral("dezimalpunkt"))) c.csvStyle = CsvStyle::Script;
    if (auto t = valueOf(parser, "sprache")) {
        if (t->empty()) throw UsageError("--sprache erwartet den Namen eines Sprachordners (etwa german).");
        c.language = *t;
    }
    // The filter of the notes: each kind and folder may come in its own
    // option or several in one, separated by ",".
    const bool check = std::string_view(mode.option) == "pruefen";
    // With another mode these two are refused rather than ignored, since c.notes is handed to
    // Pruefen alone and the filter would have no effect.
    for (const char* name : {"nur", "ohne"}) {
        const QStringList values = parser.values(QString::fromLatin1(name));
        if (values.isEmpty()) continue;
        if (!check) throw UsageError("--" + std::string(name) + " gilt nur f\xC3\xBCr --pruefen.");
        for (const QString& value : values) {
            // The splitter for upgrades serves these lists too. A value that leaves no part is an
            // error, because it would add nothing to the filter and the run would look as if the
            // option had not been given.
            const StringList parts = splitUpgrades(text(value));
            if (parts.empty()) throw UsageError("Bei --" + std::string(name) + " fehlt der Wert.");
            for (const std::string& part : parts) {
                // Folder names are taken as they come, with no check that such a folder exists; a
                // kind has to be one that noteKindNamed knows.
                if (std::string_view(name) == "ohne") {
                    c.notes.leftOut.push_back(part);
                } else if (const std::optional<NoteKind> kind = noteKindNamed(part)) {
                    c.notes.kinds.push_back(*kind);
                } else {
                    throw UsageError("Eine Art von Hinweis \"" + part + "\" gibt es nicht; die Arten nennt --help.");
                }
            }
        }
    }
    // Taken while the names are still as typed. makeAbsolute leaves this field alone, and Pruefen
    // gets it as the path to show.
    if (!c.files.empty()) c.shownFile = c.files.front();
    if (auto t = valueOf(parser, "ausgabe")) {
        if (t->empty()) throw UsageError("--ausgabe erwartet einen Dateinamen.");
        c.output = *t;
    }
    return c;
}

// Why `language` cannot be given for `files`: a mod folder among them has
// no string tables in that language, or none of them is a mod folder, and
// the load would silently take another language's texts. A single file
// beside a folder takes the folder's language. Empty when all is well, or
// when a file is missing (the load says so).
std::string missingLanguage(const std::string& language, const std::vector<std::string>& files) {
    std::vector<std::string> checked;
    for (const std::string& file : files) {
        if (!QFileInfo::exists(QString::fromStdString(file))) return {};
        if (isDataFolder(file)) checked.push_back(file);
    }
    // With no folder among them the first file stands for all of them, and it is the one the
    // message names.
    if (checked.empty() && !files.empty()) checked.push_back(files.front());
    for (const std::string& file : checked) {
        const std::vector<std::string> languages = dataLanguages(file);
        // Case is ignored, so "German" finds "german". The first entry that lacks the language
        // ends the loop with its message; the ones after it are not looked at.
        if (std::any_of(languages.begin(), languages.end(),
                        [&](const std::string& offered) { return equalIgnoringCase(offered, language); }))
            continue;
        std::string text = "Die Sprache \"" + language + "\" gibt es in \"" + file + "\" nicht; ";
        if (languages.empty()) return text + "die Daten bieten keine an (kein Sprachordner unter data/lang oder lang).";
        text += "die Daten bieten: ";
        for (std::size_t i = 0; i < languages.size(); ++i) text.append(i ? ", " : "").append(languages[i]);
        return text + ".";
    }
    return {};
}

// Qt's own parse errors are English: the German text from what it found.
std::string parseError(const QCommandLineParser& parser, const std::vector<std::string>& args) {
    // Comes first because Qt names the unknown options itself, while the two checks below have to
    // infer the cause from the raw arguments. A name of one letter is shown with one dash, a
    // longer one with two.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return "Unbekannte Option " + std::string(name.size() == 1 ? "-" : "--") + text(name) + ".";
    }
    // An option with a value takes the next argument, whatever it is, so only the last argument
    // can be left without one. `--export mod.ini --level` ends here.
    for (const char* name : kValueOptions)
        if (!args.empty() && args.back() == "--" + std::string(name)) return "Bei --" + std::string(name) + " fehlt der Wert.";
    // `--export=mod.ini` ends here: the mode options are plain switches, and Qt fails the parse
    // when a switch is given a value. The message names the part before the "=".
    for (const std::string& arg : args)
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos)
            return "Die Option " + arg.substr(0, arg.find('=')) + " nimmt keinen Wert.";
    return "Der Aufruf ist unvollst\xC3\xA4ndig.";
}

int usageError(const std::string& message, std::ostream& err) {
    // The message goes to `err` so that standard output carries results only; returning the code
    // lets the callers report and leave in one statement.
    err << "Fehler: " << message << "\nMehr dazu: brumlok-searcher --help\n";
    return kExitUsage;
}

// Relative file names are the user's, meant from where the command was
// typed: made absolute before the program may change its folder.
void makeAbsolute(Call& c) {
    // Empty stays empty, because an empty output means standard output and an empty patch means
    // none. Typed in /home/u, "mod.ini" becomes "/home/u/mod.ini".
    auto absolute = [](std::string& path) {
        if (!path.empty()) path = text(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    };
    for (std::string& file : c.files) absolute(file);
    absolute(c.output);
    absolute(c.patch);
}

}  // namespace

// Takes one command from its arguments to its exit code; with no arguments it returns nullopt,
// which leaves the start to the window. Each step needs the ones before it: parse, answer --help
// and --version, find the one mode, check the call, settle the folder, apply --setze, run the
// mode, check the targets, write the output and then the patch. A step that fails prints its
// reason to `err` and returns, so the later ones do not run.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  const std::function<bool()>& chooseFolder) {
    if (args.empty()) return std::nullopt;
    QCommandLineParser parser;
    // Qt takes the first entry for the program's name and skips it; `args` comes without one, and
    // its first option would be lost.
    QStringList arguments{QStringLiteral("brumlok-searcher")};
    for (const std::string& arg : args) arguments.push_back(QString::fromStdString(arg));
    if (!describe(parser).parse(arguments)) return usageError(parseError(parser, args), err);
    // Answered before a mode is looked for, so --help needs none. Beside a mode, as in `--export
    // --help`, it still prints the help and nothing is exported.
    if (parser.isSet(QStringLiteral("help"))) {
        out << kUsage << noteKindsText() << kExitCodesText;
        out.flush();
        return kExitOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "brumlok-searcher " << kProgramVersion << '\n';
        out.flush();
        return kExitOk;
    }
    const Mode* mode = nullptr;
    for (const Mode& m : modes()) {
        if (!parser.isSet(QString::fromLatin1(m.option))) continue;
        // The loop goes on after the first match to find a second one. The message names the two
        // in the order of modes(), not in the order typed.
        if (mode) return usageError("--" + std::string(mode->option) + " und --" + m.option + " schlie\xC3\x9F" "en sich aus.", err);
        mode = &m;
    }
    // Only the window takes no mode: it takes no arguments either.
    if (!mode) return usageError("Kein Modus: --export, --vergleich, --herkunft oder --pruefen fehlt.", err);

    Call call;
    try {
        call = readCall(parser, *mode);
    } catch (const UsageError& e) {
        return usageError(e.what(), err);
    }
    // Asked before chooseFolder runs, while relative names still resolve from the folder the
    // command was typed in.
    if (!call.language.empty())
        if (const std::string why = missingLanguage(call.language, call.files); !why.empty()) return usageError(why, err);
    if (chooseFolder) {
        // The absolute names have to be built before chooseFolder is called, since it may change
        // the working folder they are resolved against. They are taken over only when it returns
        // true; otherwise the call keeps the names as typed, and those then appear in messages and
        // headers.
        Call absolute = call;
        makeAbsolute(absolute);
        try {
            if (chooseFolder()) call = absolute;
        } catch (const std::runtime_error& e) {
            // Without its working folder no command gets anywhere.
            err << e.what() << '\n';
            return kExitLoadFailed;
        }
    }
    // The changes of --setze, made on the data as they are (for --vergleich
    // of two files: on NEU).
    std::optional<SettingEdits> edits;
    if (!call.settings.empty()) {
        try {
            // files.back() is NEU when there are two files and the only file otherwise. An
            // EditError is answered as a wrong call, with the hint at --help; a LoadFailure prints
            // its own text and nothing more.
            edits = applySettings(loadOptions(call, call.files.back(), false), call.settings, &keptUntilExit());
        } catch (const EditError& e) {
            return usageError(e.what(), err);
        } catch (const LoadFailure& e) {
            err << e.what() << '\n';
            return kExitLoadFailed;
        }
        // Points into `edits`, which lives until the end of this function and must not be reset or
        // assigned again while the mode runs. From here on a load through loadOptions gets the
        // edited bytes unless it asks for the data without them.
        call.edited = &edits->Bytes;
        // Beside the mode's output, which may be a table read by a program.
        reportMessages(edits->Replaced, err);
        reportMessages(edits->CommaRead, err);
        for (const std::string& warning : edits->Warnings) err << warning << '\n';
    }
    // An output onto a file the command read would replace the modder's
    // data with a table or a diff: refused before anything is written.
    auto refuseLoadedFiles = [&](std::ostream& err) {
        // Collected anew at each call, because the kept loads grow while the mode runs; a list
        // made before the run would miss the files the mode itself loaded.
        std::vector<std::string> loaded;
        for (const auto& data : keptUntilExit())
            for (std::string& file : filesOfLoad(*data)) loaded.push_back(std::move(file));
        try {
            // Both targets are checked in one go, so for a mode that returns its text, a refused
            // --patch also keeps --ausgabe from being written.
            for (const std::string* output : {&call.output, &call.patch})
                if (!output->empty()) refuseLoadedFile(*output, loaded);
        } catch (const FileError& e) {
            err << "Fehler: " << e.what() << '\n';
            return false;
        }
        return true;
    };
    // The patch goes besides the mode's output, once that is done.
    auto writePatch = [&](int code) {
        // Without --patch the mode's code passes through unchanged, and after a failed load no
        // patch is written. Any other code still gets its patch and is returned once that is
        // saved, so a check that found notes keeps its own exit code.
        if (call.patch.empty() || code == kExitLoadFailed) return code;
        if (!refuseLoadedFiles(err)) return kExitOutputFailed;
        try {
            savePatch(edits->List, edits->BaseFolder, call.patch);
        } catch (const std::exception& e) {
            err << "Fehler: " << germanText(e) << '\n';
            return kExitOutputFailed;
        }
        return code;
    };
    // This call stands outside the try blocks below, so a function in `own` has to turn its
    // failures into an exit code itself.
    if (mode->own) return writePatch(mode->own(call, out, err));

    std::string result;
    try {
        // The whole result is held in memory before any of it goes out, so a run that fails
        // halfway leaves no partial table behind. The specific exceptions are caught ahead of
        // std::exception: an OptionError counts as a wrong call, a LoadFailure prints its text
        // bare, and the rest get "Fehler: " in front.
        result = mode->text(call, err);
    } catch (const OptionError& e) {
        return usageError(e.what(), err);
    } catch (const LoadFailure& e) {
        err << e.what() << '\n';
        return kExitLoadFailed;
    } catch (const std::exception& e) {
        err << "Fehler: " << germanText(e) << '\n';
        return kExitLoadFailed;
    }
    if (!refuseLoadedFiles(err)) return kExitOutputFailed;
    try {
        if (call.output.empty()) {
            out << result;
            // A full disk or a closed pipe may show only when the buffer is flushed, so the stream
            // is tested after that and not right after the insertion.
            out.flush();
            if (!out) throw FileError("Die Standardausgabe kann nicht geschrieben werden.");
        } else {
            writeFile(call.output, result);
        }
    } catch (const std::exception& e) {
        err << "Fehler: " << germanText(e) << '\n';
        return kExitOutputFailed;
    }
    // Reached only when the output is complete; if it could not be written, the function has
    // already returned and there is no patch either.
    return writePatch(kExitOk);
}

std::optional<std::string> missingDisplay() {
#if defined(Q_OS_LINUX)
    // Another platform (offscreen, vnc, ...) brings its own screen.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A variable that is set but empty counts as not set.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // A named platform decides which variable is needed: xcb asks for DISPLAY, wayland for
    // WAYLAND_DISPLAY, and another name passes without either. With no name, one of the two
    // variables is enough. So QT_QPA_PLATFORM=xcb with only WAYLAND_DISPLAY set gives the message,
    // while the same session without QT_QPA_PLATFORM opens the window.
    if (platform.startsWith(QLatin1String("xcb")) ? x11
        : platform.startsWith(QLatin1String("wayland")) ? wayland
        : !platform.isEmpty() || x11 || wayland)
        return std::nullopt;
    return std::string(
        "Fehler: Kein Bildschirm gefunden: weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist gesetzt.\n"
        "Das Fenster braucht eine grafische Sitzung. Ohne Bildschirm laufen --export, --vergleich und --pruefen;\n"
        "mehr dazu: brumlok-searcher --help\n");
#else
    return std::nullopt;
#endif
}


// Throws FileError when `path` is one of the files behind `data`, so it has to be called before
// the file is opened for writing. For data marked as a copy, the path that findCopy gives for the
// source is passed to filesOfLoad as well; otherwise that argument is empty.
void refuseDataInUse(const Registries& data, const QString& path) {
    const std::string copy = data.Source.Copy ? findCopy(kVariablen, data.Source.Path).path : std::string();
    refuseLoadedFile(path.toStdString(), filesOfLoad(data, copy));
}

std::string sha256OfFile(const std::string& path) {
    // A folder's checksum is that of its lines in reading order.
    if (isDataFolder(path)) {
        // `lines` only points into `source`, and the hash reads it without copying, so `source`
        // has to stay alive until the digest is made.
        const SourceText source = readDataSource(path);
        const std::string_view lines = source.view();
        return QCryptographicHash::hash(QByteArrayView(lines.data(), static_cast<qsizetype>(lines.size())),
                                        QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    }
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the open file to its end piece by piece, so a large file is not held in
    // memory. The `||` keeps it from running on a file that did not open; either failure is
    // described through file.error().
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden: " + fileErrorText(file.error()) + ".");
    // 64 lowercase hex digits, the same form as for a folder.
    return hash.result().toHex().toStdString();
}

std::string fileErrorText(QFileDevice::FileError error) {
    // Qt's own texts are English; the user reads German.
    switch (error) {
    // The switch has no default, so a compiler can warn when Qt's enum gains a value. Such a
    // value, like UnspecifiedError, ends at the text after the switch, and the function returns a
    // message in every case.
    case QFileDevice::NoError: return "kein Fehler";
    case QFileDevice::ReadError: return "Lesefehler";
    case QFileDevice::WriteError: return "Schreibfehler";
    case QFileDevice::FatalError: return "schwerer Fehler des Datentr\xC3\xA4gers";
    case QFileDevice::ResourceError: return "zu wenig Speicher oder Platz";
    case QFileDevice::OpenError: return "die Datei kann nicht ge\xC3\xB6" "ffnet werden";
    case QFileDevice::AbortError: return "abgebrochen";
    case QFileDevice::TimeOutError: return "Zeit\xC3\xBC" "berschreitung";
    case QFileDevice::RemoveError: return "die Datei kann nicht gel\xC3\xB6scht werden";
    case QFileDevice::RenameError: return "die Datei kann nicht umbenannt werden";
    case QFileDevice::PositionError: return "Positionsfehler";
    case QFileDevice::ResizeError: return "die Gr\xC3\xB6\xC3\x9F" "e kann nicht ge\xC3\xA4ndert werden";
    case QFileDevice::PermissionsError: return "keine Berechtigung";
    case QFileDevice::CopyError: return "die Datei kann nicht kopiert werden";
    case QFileDevice::UnspecifiedError: break;
    }
    return "unbekannter Fehler";
}
