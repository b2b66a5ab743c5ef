#include "commands/check.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "loader/load.h"
#include "loader/loaded_files.h"
#include "loader/platform.h"
#include "report/export.h"

namespace {

// A failed load as the check reports it.
struct Failure {
    std::string text;
    std::string file;  // relative to the folder read; empty for the data file itself
    std::size_t line = 0;
};

// The data as the user named them, with "/" and without "./": the start of
// every path an annotation gives, so that GitHub finds the file from the
// folder the check ran in.
struct Paths {
    std::string data;  // the data file or folder
    std::string base;  // the folder the notes' files are relative to; empty for "."
    bool folder = false;
    // A note's or an error's file as the repository holds it; empty for
    // the folder itself.
    std::string of(const std::string& file) const {
        if (file.empty()) return folder ? std::string() : data;
        return base.empty() ? file : base + "/" + file;
    }
};

Paths pathsOf(const std::string& dataFile, const std::string& shown) {
    const std::filesystem::path typed =
        platform::toPath(shown.empty() ? dataFile : shown).lexically_normal();
    Paths paths;
    paths.data = platform::fromPath(typed.generic_u8string());
    while (paths.data.size() > 1 && paths.data.back() == '/') paths.data.pop_back();
    paths.folder = isDataFolder(dataFile);
    paths.base = platform::fromPath((paths.folder ? typed : typed.parent_path()).generic_u8string());
    while (!paths.base.empty() && paths.base.back() == '/') paths.base.pop_back();
    if (paths.base == ".") paths.base.clear();
    return paths;
}

// The escapes of a workflow command's message and of its properties.
std::string githubEscaped(std::string_view text, bool property) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            case ':': out += property ? "%3A" : ":"; break;
            case ',': out += property ? "%2C" : ","; break;
            default: out += c;
        }
    }
    return out;
}

std::string annotation(const char* level, const std::string& file, std::size_t line, std::string_view title,
                       std::string_view text) {
    std::string out = "::";
    out += level;
    std::string properties;
    auto property = [&](const char* name, std::string_view value) {
        properties += properties.empty() ? ' ' : ',';
        properties.append(name).append("=").append(githubEscaped(value, true));
    };
    if (!file.empty()) property("file", file);
    if (line != 0) property("line", std::to_string(line));
    if (!title.empty()) property("title", title);
    return out + properties + "::" + githubEscaped(text, false) + "\n";
}

std::string jsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out.append(i ? ", " : "").append(jsonString(texts[i]));
    return out + "]";
}

std::string jsonPlace(const std::string& file, std::size_t line) {
    return "\"datei\": " + (file.empty() ? std::string("null") : jsonString(file)) + ", \"zeile\": " + (line ? std::to_string(line) : std::string("null"));
}

std::string checkJson(const CheckOptions& options, const Paths& paths, const LoadNotes* notes,
                      const std::vector<const LoadNote*>& shown, const std::optional<Failure>& failure) {
    std::vector<std::string> kinds;
    for (NoteKind kind : options.filter.kinds) kinds.push_back(noteKindId(kind));
    std::string out = "{\n";
    out += "  \"formatVersion\": " + std::to_string(kCheckFormatVersion) + ",\n";
    out += "  \"programmVersion\": " + jsonString(options.programVersion) + ",\n";
    out += "  \"daten\": " + jsonString(paths.data) + ",\n";
    out += "  \"filter\": {\"nur\": " + jsonStrings(kinds) + ", \"ohne\": " + jsonStrings(options.filter.leftOut) + "},\n";
    out += "  \"ladefehler\": [";
    if (failure) {
        out += "\n    {";
        out += jsonPlace(paths.of(failure->file), failure->line) + ", \"text\": " + jsonString(failure->text) + "}\n  ";
    }
    out += "],\n";
    out += "  \"hinweiseGesamt\": " + std::to_string(notes ? notes->total() : 0) + ",\n";
    out += "  \"hinweise\": [";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LoadNote& note = *shown[i];
        const std::string block = noteBlock(note);
        out.append(i ? "," : "").append("\n    {");
        out += jsonPlace(paths.of(note.file), note.line) +
               ", \"art\": " + jsonString(noteKindId(note.kind)) + ", \"artText\": " + jsonString(noteKindText(note.kind)) +
               ", \"block\": " + (block.empty() ? std::string("null") : jsonString(block)) +
               ", \"name\": " + jsonString(note.name) + ", \"text\": " + jsonString(note.text) +
               ", \"nurInformation\": " + (noteOnlyInforms(note.kind) ? "true" : "false") + "}";
    }
    out += shown.empty() ? "]\n" : "\n  ]\n";
    return out + "}\n";
}

}  // namespace

int Pruefen(const std::string& dataFile, std::ostream& out, std::ostream& err, const CheckOptions& options) {
    LoadNotes notes;
    LoadOptions load;
    load.dataFile = dataFile;
    load.language = options.language;
    load.notes = &notes;
    load.editedFiles = options.edited;
    // A build script checks what it ships: the file itself, never a copy.
    load.useCopy = false;
    const Paths paths = pathsOf(dataFile, options.shownPath);
    std::optional<Failure> failure;
    LoadResult loaded;
    try {
        loaded = loadDataWithReport(load);
    } catch (const LoadError& e) {
        failure = Failure{e.what(), e.file, e.line};
    } catch (const std::exception& e) {
        failure = Failure{"Fehler beim Laden von \"" + load.dataFile + "\": " + germanText(e), {}, 0};
    }
    if (failure) {
        if (options.format != CheckFormat::Github) err << failure->text << "\n";
        if (options.format == CheckFormat::Json) out << checkJson(options, paths, nullptr, {}, failure);
        // A load error stands at its line, else at the data as named.
        if (options.format == CheckFormat::Github)
            out << annotation("error", paths.of(failure->file), failure->line, "Ladefehler", failure->text);
        out.flush();
        return 2;
    }
    // The lists and the notes file only serve later work; the check itself
    // is complete without them.
    std::string unwritten;
    writeLoadFiles(load.variablen, loaded.lists, &notes, filesOfLoad(*loaded.data, loaded.fileRead), &unwritten);
    if (!unwritten.empty()) err << "Hinweis: " << unwritten << "\n";
    std::vector<const LoadNote*> shown;
    for (const LoadNote& note : notes.notes())
        if (noteShown(note, options.filter)) shown.push_back(&note);
    switch (options.format) {
        case CheckFormat::Text:
            out << notesHeading(notes) << "\n";
            if (!options.filter.empty()) out << "Davon gezeigt: " << shown.size() << ".\n";
            for (const LoadNote* note : shown) out << noteLine(*note) << "\n";
            break;
        case CheckFormat::Json: out << checkJson(options, paths, &notes, shown, std::nullopt); break;
        case CheckFormat::Github:
            for (const LoadNote* note : shown)
                out << annotation(noteOnlyInforms(note->kind) ? "notice" : "warning", paths.of(note->file), note->line,
                                  noteKindText(note->kind), note->text);
            break;
    }
    out.flush();
    // Without a filter, the notes beyond the cap count too.
    const std::size_t found = options.filter.empty() ? notes.total() : shown.size();
    return found == 0 ? 0 : 1;
}
