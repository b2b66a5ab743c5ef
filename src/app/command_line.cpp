// The export and the comparison on the command line. Only Qt's core classes
// are used here (hashing): no application object, no display.
#include "app/command_line.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <charconv>
#include <iostream>
#include <stdexcept>

#include "loader/data_file.h"
#include "loader/text_file.h"
#include "report/compare.h"
#include "report/export.h"

namespace {

const char* const kUsage =
    "Aufruf:\n"
    "  brumlok-searcher --export DATEI [Optionen]\n"
    "  brumlok-searcher --vergleich ALT NEU [Optionen]\n"
    "\n"
    "Optionen:\n"
    "  --level N         Level der Auswertung, 1 f\xC3\xBCr das erste (Vorgabe 1)\n"
    "  --haltung H       offensiv, normal oder defensiv (Vorgabe normal)\n"
    "  --upgrades A,B    diese Upgrades ankreuzen, wo die Upgrade-Liste eines Objects sie anbietet\n"
    "  --kategorie K     Alle, Ohne Eggs, Geb\xC3\xA4ude, Einheiten, Horden, Helden, Eggs oder Sonstige\n"
    "                    (Vorgabe: Einheiten, Horden und Helden)\n"
    "  --format F        Export: csv, markdown oder json (Vorgabe csv);\n"
    "                    Vergleich: markdown oder csv (Vorgabe markdown)\n"
    "  --dezimalpunkt    CSV mit \",\" zwischen den Werten und \".\" in Zahlen (f\xC3\xBCr Skripte)\n"
    "  --ausgabe DATEI   in diese Datei schreiben statt auf die Standardausgabe\n"
    "\n"
    "Der Ordner \"Variablen\" (mit \"NuggetList.txt\") wird im Arbeitsverzeichnis erwartet.\n"
    "R\xC3\xBC" "ckgabewert: 0 bei Erfolg, 1 bei falschen Angaben oder nicht schreibbarer Ausgabe,\n"
    "2 wenn eine Datendatei nicht geladen werden kann.\n";

// Wrong arguments: the text says which.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Format { Csv, Markdown, Json };

struct Command {
    bool compare = false;
    std::vector<std::string> files;
    int levelNumber = 1;
    int stance = 1;
    std::string stanceWord = "normal";
    StringList upgrades;
    std::string category = kDefaultCategory;
    std::optional<Format> format;
    CsvStyle csvStyle = CsvStyle::German;
    std::string output;  // empty: standard output
};

StringList splitUpgrades(const std::string& text) {
    StringList names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        const std::size_t first = name.find_first_not_of(' ');
        const std::size_t last = name.find_last_not_of(' ');
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

Command parse(const std::vector<std::string>& args) {
    Command c;
    c.compare = args.front() == "--vergleich";
    const std::size_t fileCount = c.compare ? 2 : 1;
    std::size_t i = 1;
    auto value = [&](const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError("Bei " + option + " fehlt der Wert.");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--level") {
            const std::string& text = value(arg);
            int number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size() || number < 1)
                throw UsageError("--level erwartet eine ganze Zahl ab 1, nicht \"" + text + "\".");
            c.levelNumber = number;
        } else if (arg == "--haltung") {
            const std::string& text = value(arg);
            if (text == "offensiv") c.stance = 0;
            else if (text == "normal") c.stance = 1;
            else if (text == "defensiv" || text == "deffensiv") c.stance = 2;
            else throw UsageError("--haltung erwartet offensiv, normal oder defensiv, nicht \"" + text + "\".");
            c.stanceWord = c.stance == 2 ? "defensiv" : text;
        } else if (arg == "--upgrades") {
            const StringList more = splitUpgrades(value(arg));
            c.upgrades.insert(c.upgrades.end(), more.begin(), more.end());
        } else if (arg == "--kategorie") {
            const std::string& text = value(arg);
            const std::optional<std::string> category = categoryNamed(text);
            if (!category) throw UsageError("Unbekannte Kategorie \"" + text + "\".");
            c.category = *category;
        } else if (arg == "--format") {
            const std::string& text = value(arg);
            if (text == "csv") c.format = Format::Csv;
            else if (text == "markdown") c.format = Format::Markdown;
            else if (text == "json" && !c.compare) c.format = Format::Json;
            else
                throw UsageError("--format erwartet " + std::string(c.compare ? "markdown oder csv" : "csv, markdown oder json") +
                                 ", nicht \"" + text + "\".");
        } else if (arg == "--dezimalpunkt") {
            c.csvStyle = CsvStyle::Script;
        } else if (arg == "--ausgabe") {
            c.output = value(arg);
            if (c.output.empty()) throw UsageError("--ausgabe erwartet einen Dateinamen.");
        } else if (arg.rfind("--", 0) == 0) {
            throw UsageError("Unbekannte Option " + arg + ".");
        } else {
            c.files.push_back(arg);
        }
    }
    if (c.files.size() != fileCount)
        throw UsageError(c.compare ? "--vergleich erwartet genau zwei Datendateien: ALT und NEU."
                                   : "--export erwartet genau eine Datendatei.");
    return c;
}

// The registries of the command's loads. The process ends as soon as the
// command is done; the system then takes their memory back at once, where
// destroying them record by record would take longer than the export. The
// holder is never destroyed, and stays reachable, so that leak checkers
// do not count it.
KeptRegistries& keptUntilExit() {
    static auto* const kept = new KeptRegistries;
    return *kept;
}

ExportOptions exportOptions(const Command& c) {
    ExportOptions options;
    options.Level = c.levelNumber - 1;
    options.Stance = c.stance;
    options.Upgrades = c.upgrades;
    return options;
}

LoadOptions loadOptions(const std::string& file) {
    LoadOptions load;
    load.dataFile = file;
    return load;
}

void reportMessages(const StringList& messages, std::ostream& err) {
    for (const std::string& message : messages) err << "Hinweis: " << message << '\n';
}

std::string runExport(const Command& c, std::ostream& err) {
    const ExportTable table = exportDataFile(loadOptions(c.files[0]), c.category, exportOptions(c), &keptUntilExit());
    reportMessages(table.Messages, err);
    switch (c.format.value_or(Format::Csv)) {
    case Format::Markdown: return writeMarkdown(table);
    case Format::Json: {
        ExportHeader header;
        header.ProgramVersion = kProgramVersion;
        header.DataFile = c.files[0];
        header.Sha256 = sha256OfFile(c.files[0]);
        header.Category = c.category;
        header.StanceWord = c.stanceWord;
        header.LevelNumber = c.levelNumber;
        header.Upgrades = c.upgrades;
        return writeJson(table, header);
    }
    default: return writeCsv(table, c.csvStyle);
    }
}

std::string runComparison(const Command& c, std::ostream& err) {
    const Comparison comparison =
        compareDataFiles(loadOptions(c.files[0]), loadOptions(c.files[1]), c.category, exportOptions(c),
                         &keptUntilExit());
    reportMessages(comparison.Messages, err);
    if (c.format.value_or(Format::Markdown) == Format::Csv) return writeComparisonCsv(comparison, c.csvStyle);
    ComparisonHeader header;
    header.Alt = c.files[0];
    header.Neu = c.files[1];
    header.Category = c.category;
    header.LevelNumber = c.levelNumber;
    header.StanceWord = c.stanceWord;
    header.Upgrades = c.upgrades;
    return writeComparisonMarkdown(comparison, header);
}

}  // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || (args.front() != "--export" && args.front() != "--vergleich")) return std::nullopt;
    Command command;
    try {
        command = parse(args);
    } catch (const UsageError& e) {
        err << "Fehler: " << e.what() << "\n\n" << kUsage;
        return kExitUsage;
    }
    std::string text;
    try {
        text = command.compare ? runComparison(command, err) : runExport(command, err);
    } catch (const LoadFailure& e) {
        err << e.what() << '\n';
        return kExitLoadFailed;
    } catch (const std::exception& e) {
        err << "Fehler: " << germanText(e) << '\n';
        return kExitUsage;
    }
    try {
        if (command.output.empty()) {
            out << text;
            out.flush();
            if (!out) throw FileError("Die Standardausgabe kann nicht geschrieben werden.");
        } else {
            saveWholeFile(QString::fromStdString(command.output), text);
        }
    } catch (const std::exception& e) {
        err << "Fehler: " << germanText(e) << '\n';
        return kExitUsage;
    }
    return kExitOk;
}

std::optional<int> runCommandLine(int argc, char* argv[]) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runCommandLine(args, std::cout, std::cerr);
}

void saveWholeFile(const QString& path, const std::string& bytes) { writeFile(path.toStdString(), bytes); }

std::string sha256OfFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden: " + fileErrorText(file.error()) + ".");
    return hash.result().toHex().toStdString();
}

std::string fileErrorText(QFileDevice::FileError error) {
    // Qt's own texts are English; the user reads German.
    switch (error) {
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
