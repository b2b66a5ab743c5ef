#include "loader/data_source.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "loader/line_breaks.h"
#include "loader/platform.h"
#include "loader/string_tables.h"
#include "model/text.h"

namespace fs = std::filesystem;

namespace {

// No mod nests its folders or its #include lines deeper than this.
constexpr std::size_t kDeepest = 64;
// Mods include a few shared files hundreds of times, which multiplies
// their own size a few times at most; files that each include the next one
// twice multiply it beyond any memory. The leeway lets a small folder
// include a file often.
constexpr std::uintmax_t kMostGrowth = 16;
constexpr std::uintmax_t kGrowthLeeway = 1u << 20;

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string fa = foldedCopy(a), fb = foldedCopy(b);
    return fa != fb ? fa < fb : a < b;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view end) {
    return name.size() > end.size() && equalIgnoringCase(name.substr(name.size() - end.size()), end);
}

// The path of an #include line, or false for any other line.
bool includePath(std::string_view line, std::string& path) {
    // Nearly every line fails at its first non-blank byte.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '#') return false;
    line = trim(line);
    if (line.substr(0, 8) != "#include") return false;
    std::string_view rest = line.substr(8);
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t' && rest.front() != '"') return false;
    rest = trim(rest);
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find('"'));
    } else {
        rest = rest.substr(0, std::min(rest.find_first_of(" \t;"), rest.size()));
    }
    path.assign(rest);
    return true;
}

// The bytes `replaced` holds for the file, or null.
const std::string* replacedBytes(const FileBytes* replaced, const std::string& key) {
    if (!replaced) return nullptr;
    const auto found = replaced->find(key);
    return found == replaced->end() ? nullptr : &found->second;
}

class Reader {
public:
    Reader(fs::path root, const FileBytes* replaced) : root_(std::move(root)), replaced_(replaced) {}

    // The real folders of one walk: those it went through (by identity,
    // whatever link led there) and those it is in now.
    struct Walk {
        std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
        std::vector<platform::FileIdentity> above;
        std::size_t depth = 0;
    };

    // Lists the files of a folder with the ending, and with `deep` those of
    // its subfolders, in reading order: its own files, then each subfolder.
    // Each real folder is listed once; a link back into a folder the walk
    // is in is a note. A folder that cannot be listed throws with `strict`
    // and is a note without.
    void listFiles(const fs::path& folder, std::string_view ending, std::vector<fs::path>& out, Walk& walk,
                   bool deep = true, bool strict = true) {
        if (walk.depth > kDeepest) return;
        const std::string key = platform::fromPath(folder);
        platform::FileIdentity identity;
        const bool known = platform::fileIdentity(key, identity);
        if (known) {
            for (const platform::FileIdentity& above : walk.above)
                if (above.sameFile(identity)) {
                    const std::string name = shownName(folder);
                    folderProblem(name, "Der Ordner \"" + name + "\" f\xC3\xBChrt \xC3\xBC" "ber eine Verkn\xC3\xBCpfung "
                                        "zur\xC3\xBC" "ck in einen Ordner, in dem er selbst liegt; er wird hier nicht "
                                        "noch einmal gelesen.");
                    return;
                }
            // Another link to a folder already read: its files are there.
            if (!walk.seen.insert({identity.device, identity.file}).second) return;
        }
        int error = 0;
        std::vector<platform::FolderEntry> entries = platform::listFolder(key, &error);
        if (error) {
            const std::string name = shownName(folder);
            const std::string text =
                "Der Ordner \"" + name + "\" kann nicht gelesen werden: " + systemErrorText(error) + ".";
            if (strict) throw FileError(text);
            folderProblem(name, text);
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return lessIgnoringCase(a.name, b.name); });
        for (const auto& e : entries)
            if (!e.folder && endsWithIgnoringCase(e.name, ending)) out.push_back(folder / platform::toPath(e.name));
        if (!deep) return;
        if (known) walk.above.push_back(identity);
        ++walk.depth;
        for (const auto& e : entries)
            if (e.folder) listFiles(folder / platform::toPath(e.name), ending, out, walk, true, strict);
        --walk.depth;
        if (known) walk.above.pop_back();
    }

    // Once, though the INI files and each kind of string table walk the
    // same folders.
    void folderProblem(const std::string& name, std::string text) {
        for (const SourceProblem& p : problems_)
            if (p.folderProblem && p.text == text) return;
        problems_.push_back({0, name, std::move(text), name, true});
    }

    // A path as notes and errors name it: relative to the folder read.
    std::string shownName(const fs::path& path) const {
        const fs::path relative = path.lexically_relative(root_);
        return relative.empty() ? platform::fromPath(path) : platform::fromPath(relative.generic_u8string());
    }

    // The string tables: in a mod's "data" folder and its "lang" folder
    // with one language's folder, else anywhere under the folder; ".str"
    // before ".csf", each by path with case ignored.
    void readStringTables(const std::string& language) {
        std::vector<fs::path> folders;  // with their subfolders
        std::vector<fs::path> flat;     // their own files only
        const fs::path dataFolder = modDataFolder();
        if (dataFolder.empty()) {
            folders.push_back(root_);
        } else {
            flat.push_back(dataFolder);
            std::vector<std::string> languages;
            const std::vector<fs::path> langFolders = languageFolders(dataFolder, languages);
            flat.insert(flat.end(), langFolders.begin(), langFolders.end());
            std::string chosen;
            for (const std::string& wanted : {language, std::string("german"), std::string("english")}) {
                for (const std::string& name : languages)
                    if (!wanted.empty() && equalIgnoringCase(name, wanted)) chosen = name;
                if (!chosen.empty()) break;
            }
            if (chosen.empty() && !languages.empty()) chosen = languages.front();
            map_->Language = chosen;
            for (const fs::path& langFolder : langFolders)
                if (const std::string folder = entryNamed(langFolder, chosen, true); !chosen.empty() && !folder.empty())
                    folders.push_back(langFolder / platform::toPath(folder));
        }
        for (const char* ending : {".str", ".csf"}) {
            std::vector<fs::path> files;
            Walk walk;
            for (const fs::path& folder : flat) listFiles(folder, ending, files, walk, false, false);
            for (const fs::path& folder : folders) listFiles(folder, ending, files, walk, true, false);
            std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
                return lessIgnoringCase(platform::fromPath(a.generic_u8string()), platform::fromPath(b.generic_u8string()));
            });
            for (const fs::path& file : files) {
                const std::string name = platform::fromPath(file.lexically_relative(root_).generic_u8string());
                map_->Tables.push_back(platform::fromPath(file));
                std::vector<TStringEntry> entries;
                std::string problem;
                try {
                    const std::string& bytes = content(file, true);
                    entries = ending[1] == 's' ? readStrTable(bytes) : readCsfTable(bytes, problem);
                } catch (const FileError& e) {
                    problem = e.what();
                }
                if (!problem.empty()) problems_.push_back({0, name, problem, name});
                for (TStringEntry& entry : entries) strings_.push_back(std::move(entry));
            }
        }
    }

    // The "data" folder of a mod that has "data/ini"; empty for any other
    // folder.
    fs::path modDataFolder() {
        const std::string data = entryNamed(root_, "data", true);
        if (data.empty() || entryNamed(root_ / platform::toPath(data), "ini", true).empty()) return {};
        return root_ / platform::toPath(data);
    }

    // The "lang" folders of a mod, beside "ini" in "data" or beside "data"
    // in the mod, and the language folders in them, sorted with case ignored.
    std::vector<fs::path> languageFolders(const fs::path& dataFolder, std::vector<std::string>& languages) {
        std::vector<fs::path> langFolders;
        for (const fs::path& parent : {dataFolder, root_})
            if (const std::string lang = entryNamed(parent, "lang", true); !lang.empty())
                langFolders.push_back(parent / platform::toPath(lang));
        for (const fs::path& langFolder : langFolders)
            for (const auto& e : platform::listFolder(platform::fromPath(langFolder)))
                if (e.folder) languages.push_back(e.name);
        std::sort(languages.begin(), languages.end(), lessIgnoringCase);
        return langFolders;
    }

    // The entry of `folder` named `name` with A-Z case ignored; the exact
    // spelling wins.
    std::string entryNamed(const fs::path& folder, std::string_view name, bool wantFolder) {
        const std::string key = platform::fromPath(folder);
        auto found = listings_.find(key);
        if (found == listings_.end()) found = listings_.emplace(key, platform::listFolder(key)).first;
        const platform::FolderEntry* match = nullptr;
        for (const auto& e : found->second) {
            if (e.folder != wantFolder || !equalIgnoringCase(e.name, name)) continue;
            if (e.name == name) return e.name;
            if (!match) match = &e;
        }
        return match ? match->name : std::string();
    }

    // The file an #include names, relative to the including file; empty
    // when there is none.
    fs::path resolve(const fs::path& from, std::string_view written) {
        fs::path at = from.parent_path();
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= written.size(); ++i)
            if (i == written.size() || written[i] == '/' || written[i] == '\\') {
                parts.emplace_back(written.substr(start, i - start));
                start = i + 1;
            }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                at = at.parent_path();
                continue;
            }
            const bool last = i + 1 == parts.size();
            const std::string name = entryNamed(at, part, !last);
            if (name.empty()) return {};
            at /= platform::toPath(name);
        }
        return platform::isRegularFile(platform::fromPath(at)) ? at : fs::path();
    }

    // `table`: a string table, whose compiled form holds NUL bytes.
    const std::string& content(const fs::path& file, bool table = false) {
        const std::string key = platform::fromPath(file);
        auto found = contents_.find(key);
        if (found != contents_.end()) return found->second;
        const std::string* edited = replacedBytes(replaced_, key);
        bool nul = false;
        std::string bytes = edited ? *edited : readWholeFile(key, table ? nullptr : &nul);  // throws FileError
        // A NUL byte is in no text a modder writes: the file is something
        // else under an INI name, and none of its bytes are read.
        if (nul || (edited && !table && std::memchr(bytes.data(), 0, bytes.size()))) {
            notText_.insert(key);
            std::string().swap(bytes);
        }
        const SourceStamp stamp = stampOf(key);
        if (!notText_.count(key)) size_ += stamp.Size;
        time_ = std::max(time_, stamp.Time);
        return contents_.emplace(key, std::move(bytes)).first->second;
    }

    bool isText(const fs::path& file) const { return !notText_.count(platform::fromPath(file)); }

    static std::string notTextReason() {
        return "Die Datei enth\xC3\xA4lt Null-Bytes und ist damit kein Text; sie wird nicht gelesen.";
    }

    // Whether two paths name one file: by identity, so that a link or a
    // second spelling does not hide a file that includes itself.
    bool sameFile(const std::string& a, const std::string& b) {
        if (a == b) return true;
        const auto& ia = identityOf(a);
        const auto& ib = identityOf(b);
        return ia.first && ib.first && ia.second.sameFile(ib.second);
    }

    const std::pair<bool, platform::FileIdentity>& identityOf(const std::string& key) {
        auto found = identities_.find(key);
        if (found != identities_.end()) return found->second;
        platform::FileIdentity identity;
        const bool known = platform::fileIdentity(key, identity);
        return identities_.emplace(key, std::make_pair(known, identity)).first->second;
    }

    // The chain of #include lines as the error names it.
    std::string chainText(const std::vector<std::string>& chain) const {
        std::string text;
        for (const std::string& key : chain)
            text.append(text.empty() ? "" : " \xE2\x86\x92 ").append(shownName(platform::toPath(key)));
        return text;
    }

    // Adds the files that #include lines reach, from the given ones on.
    void includedFrom(const std::vector<fs::path>& files, std::set<std::string>& reached) {
        std::vector<fs::path> queue = files;
        std::string written;
        while (!queue.empty()) {
            const fs::path file = std::move(queue.back());
            queue.pop_back();
            const std::string* bytes = nullptr;
            try {
                bytes = &content(file);
            } catch (const FileError&) {
                continue;  // told where it is included
            }
            if (!isText(file) || !hasIncludeLine(*bytes)) continue;
            line_breaks::forEachLine(*bytes, [&](std::string_view line) {
                if (!includePath(line, written)) return;
                const fs::path target = resolve(file, written);
                if (!target.empty() && reached.insert(platform::fromPath(target)).second) queue.push_back(target);
            });
        }
    }

    std::size_t fileIndex(const fs::path& file) {
        const std::string key = platform::fromPath(file);
        auto found = indexes_.find(key);
        if (found != indexes_.end()) return found->second;
        const std::size_t index = map_->Files.size();
        fs::path relative = file.lexically_relative(root_);
        map_->Files.push_back(relative.empty() ? key : platform::fromPath(relative.generic_u8string()));
        map_->Absolute.push_back(key);
        indexes_.emplace(key, index);
        return index;
    }

    // Appends the lines of `file`, with the lines of its #include files
    // where they stand. Throws FileError when the #include lines nest too
    // deep or multiply the data beyond any mod's.
    void expand(const fs::path& file, std::vector<std::string>& chain) {
        const std::size_t index = fileIndex(file);
        const std::string key = platform::fromPath(file);
        chain.push_back(key);
        std::size_t fileLine = 0;
        std::string written;
        map_->Spans.push_back({lines_ + 1, index, 1});
        const std::string& bytes = content(file);
        if (out_.size() + bytes.size() > kMostGrowth * size_ + kGrowthLeeway)
            throw FileError("Die #include-Zeilen bringen mehr als das " + std::to_string(kMostGrowth) +
                            "-Fache aller gelesenen Dateien zusammen (sie schlie\xC3\x9F" "en Dateien immer wieder "
                            "mehrfach ein); das Laden wird abgebrochen. Kette der #include-Zeilen: " +
                            chainText(chain) + ".");
        if (!hasIncludeLine(bytes)) {
            // Most files include nothing: their bytes go over whole.
            out_.append(bytes);
            // A last line without its break gets one; a lone CR at the end
            // becomes CR LF, so that no LF of the next file joins it.
            if (!bytes.empty() && bytes.back() != '\n') out_.append(1, '\n');
            lines_ += countLines(bytes);
            chain.pop_back();
            return;
        }
        line_breaks::forEachLine(bytes, [&](std::string_view line) {
            ++fileLine;
            out_.append(line).append(1, '\n');
            ++lines_;
            if (!includePath(line, written)) return;
            const fs::path target = resolve(file, written);
            const std::string targetKey = platform::fromPath(target);
            if (target.empty()) {
                problems_.push_back({lines_, written,
                                     "#include \"" + written + "\": Diese Datei gibt es nicht; ihre Zeilen fehlen."});
                return;
            }
            const auto closed = std::find_if(chain.begin(), chain.end(),
                                             [&](const std::string& k) { return sameFile(k, targetKey); });
            if (closed != chain.end()) {
                std::string text = "#include \"" + written + "\": ";
                if (closed + 1 == chain.end()) {
                    text += "Die Datei schlie\xC3\x9Ft sich damit selbst ein; sie wird hier nicht noch einmal gelesen.";
                } else {
                    const std::vector<std::string> circle(closed, chain.end());
                    text += "Die Dateien schlie\xC3\x9F" "en sich im Kreis ein (" + chainText(circle) +
                            " \xE2\x86\x92 " + shownName(platform::toPath(*closed)) + "); " +
                            shownName(platform::toPath(*closed)) + " wird hier nicht noch einmal gelesen.";
                }
                problems_.push_back({lines_, written, std::move(text)});
                return;
            }
            if (chain.size() >= kDeepest) {
                chain.push_back(targetKey);
                throw FileError("Die #include-Zeilen sind tiefer als " + std::to_string(kDeepest) +
                                " Stufen verschachtelt; das Laden wird abgebrochen. Kette der #include-Zeilen: " +
                                chainText(chain) + ".");
            }
            try {
                content(target);
            } catch (const FileError& e) {
                problems_.push_back({lines_, written, "#include \"" + written + "\": " + e.what()});
                return;
            }
            if (!isText(target)) {
                problems_.push_back({lines_, written, "#include \"" + written + "\": " + notTextReason()});
                return;
            }
            expand(target, chain);
            map_->Spans.push_back({lines_ + 1, index, fileLine + 1});
        });
        chain.pop_back();
    }

    SourceText finish(const std::string& shown) {
        SourceText source;
        source.joined_ = std::move(out_);
        source.lineCount = lines_;
        source.map = std::move(map_);
        source.problems = std::move(problems_);
        source.strings = std::move(strings_);
        source.stamp.Path = shown;
        source.stamp.Size = size_;
        source.stamp.Time = time_;
        return source;
    }

    // Room for every file read so far and a line break each.
    void reserveText(std::size_t files) { out_.reserve(static_cast<std::size_t>(size_) + files); }

    std::shared_ptr<LineMap> map_ = std::make_shared<LineMap>();
    std::string out_;
    std::size_t lines_ = 0;
    std::vector<SourceProblem> problems_;
    std::vector<TStringEntry> strings_;

private:
    fs::path root_;
    const FileBytes* replaced_;
    std::map<std::string, std::vector<platform::FolderEntry>> listings_;
    std::map<std::string, std::string> contents_;
    std::map<std::string, std::size_t> indexes_;
    std::set<std::string> notText_;
    std::map<std::string, std::pair<bool, platform::FileIdentity>> identities_;
    std::uintmax_t size_ = 0;
    long long time_ = 0;
};

}  // namespace

bool hasIncludeLine(std::string_view text) {
    for (std::size_t at = text.find("#include"); at != std::string_view::npos; at = text.find("#include", at + 1)) {
        // Only at the start of a line, after blanks.
        std::size_t before = at;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
        if (before == 0 || text[before - 1] == '\n' || text[before - 1] == '\r') return true;
    }
    return false;
}

void SourceText::release() {
    buffer_.release();
    std::string().swap(joined_);
}

bool isDataFolder(const std::string& path) { return platform::isFolder(path); }

std::string sourceFileKey(const std::string& path) {
    return platform::fromPath(fs::absolute(platform::toPath(path)).lexically_normal());
}

std::vector<std::string> dataLanguages(const std::string& path) {
    std::vector<std::string> languages;
    if (!isDataFolder(path)) return languages;
    Reader reader(fs::absolute(platform::toPath(path)).lexically_normal(), nullptr);
    if (const fs::path dataFolder = reader.modDataFolder(); !dataFolder.empty())
        reader.languageFolders(dataFolder, languages);
    // "data/lang" and "lang" may both hold a language.
    languages.erase(std::unique(languages.begin(), languages.end(),
                                [](const std::string& a, const std::string& b) { return equalIgnoringCase(a, b); }),
                    languages.end());
    return languages;
}

SourceText readDataSource(const std::string& path, const std::string& language, const FileBytes* replaced) {
    if (!isDataFolder(path)) {
        // Checked before the file is opened: opening a FIFO waits for a
        // writer, and a device may never end.
        platform::FileIdentity identity;
        if (!platform::isRegularFile(path) && platform::fileIdentity(path, identity)) throw FileError(notAFileText(path));
        SourceText source;
        if (const std::string* edited = replacedBytes(replaced, sourceFileKey(path))) {
            source.joined_ = *edited;
            source.lineCount = countLines(*edited);
        } else {
            source.buffer_ = FileBuffer::read(path);
            source.lineCount = source.buffer_.lineCount();
        }
        source.stamp = stampOf(path);
        if (!hasIncludeLine(source.view())) return source;
        // The file's own lines keep their numbers; included ones name their file.
        const fs::path file = fs::absolute(platform::toPath(path)).lexically_normal();
        Reader reader(file.parent_path(), replaced);
        std::vector<std::string> chain;
        reader.expand(file, chain);
        reader.map_->Files[0] = path;
        reader.map_->FirstIsOwnFile = true;
        // Its stamp covers the included files too: a change in one of them is
        // a change of the data.
        return reader.finish(path);
    }
    const fs::path root = fs::absolute(platform::toPath(path)).lexically_normal();
    Reader reader(root, replaced);
    fs::path iniFolder = root;
    if (const std::string data = reader.entryNamed(root, "data", true); !data.empty())
        if (const std::string ini = reader.entryNamed(root / platform::toPath(data), "ini", true); !ini.empty())
            iniFolder = root / platform::toPath(data) / platform::toPath(ini);
    std::vector<fs::path> files;
    Reader::Walk walk;
    reader.listFiles(iniFolder, ".ini", files, walk);
    if (files.empty())
        throw FileError("Im Ordner \"" + path + "\" gibt es keine INI-Datei (weder in data/ini noch im Ordner selbst).");
    // gamedata.ini first, as the game reads it.
    auto gamedata = std::find_if(files.begin(), files.end(), [&](const fs::path& f) {
        return f.parent_path() == iniFolder && equalIgnoringCase(platform::fromPath(f.filename()), "gamedata.ini");
    });
    if (gamedata != files.end()) std::rotate(files.begin(), gamedata, gamedata + 1);
    // A file that another includes is read there, not on its own; but files
    // that include each other in a circle, and none of them from elsewhere,
    // would then be read nowhere: the first of them in the folder's order
    // is read at its place.
    std::set<std::string> included;
    reader.includedFrom(files, included);
    std::vector<bool> onItsOwn(files.size());
    std::vector<fs::path> roots;
    for (std::size_t i = 0; i < files.size(); ++i)
        if ((onItsOwn[i] = !included.count(platform::fromPath(files[i])))) roots.push_back(files[i]);
    if (roots.size() < files.size()) {
        std::set<std::string> reached;
        reader.includedFrom(roots, reached);
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!onItsOwn[i] && !reached.count(platform::fromPath(files[i]))) {
                onItsOwn[i] = true;
                reached.insert(platform::fromPath(files[i]));
                reader.includedFrom({files[i]}, reached);
            }
    }
    reader.reserveText(files.size());
    std::vector<std::size_t> starts;
    std::vector<std::string> chain;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!onItsOwn[i]) continue;
        reader.content(files[i]);  // throws FileError
        if (!reader.isText(files[i])) {
            const std::string name = reader.shownName(files[i]);
            reader.problems_.push_back({0, name, Reader::notTextReason(), name, true});
            continue;
        }
        starts.push_back(reader.lines_);
        reader.expand(files[i], chain);
    }
    reader.readStringTables(language);
    SourceText source = reader.finish(path);
    source.fileStarts = std::move(starts);
    return source;
}
