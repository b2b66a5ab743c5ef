#include "commands/setze.h"

#include <algorithm>

#include "edit/edit_files.h"
#include "edit/find_place.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"
#include "edit/value_range.h"
#include "loader/text_file.h"
#include "model/text.h"
#include "search/name_suggestions.h"

namespace {

// The place of a name, or the reason it has none with the nearest names
// the data have in its place.
ValuePlaceFound placeOf(const std::string& name, const Registries& data, const SourceText& source) {
    try {
        return findValuePlace(name, data, source);
    } catch (const UnknownNameError& e) {
        const std::vector<std::string_view> known(e.Known.begin(), e.Known.end());
        throw EditError(e.what() + search::meintenSie(search::nearestNames(e.Typed, known)));
    }
}

// One warning for each reason a value cannot be meant, naming every key
// that gives it.
void warnOfRange(const ValuePlaceFound& place, const std::string& setting, const Registries& data,
                 std::vector<std::string>& warnings) {
    std::vector<std::pair<std::string, std::string>> reasons;  // reason, keys
    std::vector<std::string> keys = place.Keys;
    // A macro that no line takes as its value still has its own value.
    if (keys.empty()) keys.emplace_back();
    for (const std::string& key : keys) {
        const std::string why = valueRangeReason(key, place.Request.NewText, data);
        if (why.empty()) continue;
        auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == why; });
        if (same == reasons.end())
            reasons.emplace_back(why, key);
        else
            same->second += " und " + key;
    }
    for (const auto& [why, about] : reasons)
        warnings.push_back("Achtung: --setze " + setting + " (" + place.Shown + "): \"" +
                           std::string(trim(place.Request.NewText)) + "\"" +
                           (about.empty() ? "" : " f\xC3\xBCr " + about) + ": " + why +
                           " Der Wert wird trotzdem \xC3\xBC" "bernommen.");
}

}  // namespace

SettingEdits applySettings(const LoadOptions& load, const std::vector<std::string>& settings, KeptRegistries* keep) {
    CategoryLists lists;
    std::unique_ptr<Registries> data = loadForExport(load, lists);
    SourceText source;
    try {
        source = readDataSource(load.dataFile, load.language);
    } catch (const std::exception& e) {
        throw LoadFailure("Fehler beim Laden von \"" + load.dataFile + "\": " + germanText(e));
    }
    SettingEdits edits;
    edits.BaseFolder = patchBaseFolder(load.dataFile);
    // Every place is found in the data as loaded: a later setting of the
    // same place takes the earlier one's request instead of editing its edit.
    struct Setting {
        ValuePlaceFound place;  // its Request with the new text
        std::string text;
    };
    std::vector<Setting> chosen;
    for (const std::string& setting : settings) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos)
            throw EditError("--setze erwartet NAME=WERT, nicht \"" + setting + "\".");
        const std::string name(trim(std::string_view(setting).substr(0, equals)));
        ValuePlaceFound place = placeOf(name, *data, source);
        EditRequest& request = place.Request;
        const TypedValue typed = checkTypedValue(request.OldText, std::string_view(setting).substr(equals + 1), *data,
                                                 place.Place, static_cast<LineNo>(place.ScannedLine));
        if (!typed.Reason.empty()) throw EditError(name + " (" + place.Shown + "): " + typed.Reason);
        request.NewText = typed.Text;
        if (typed.CommaRead)
            edits.CommaRead.push_back("--setze " + setting + ": das Komma gilt als Dezimalpunkt; in die Daten kommt \"" +
                                      std::string(trim(typed.Text)) + "\" (" + place.Shown + ").");
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const Setting& earlier) {
            const EditRequest& e = earlier.place.Request;
            return e.File == request.File && e.Line == request.Line && e.Start == request.Start &&
                   e.Length == request.Length && e.OldText == request.OldText;
        });
        if (same == chosen.end()) {
            chosen.push_back({std::move(place), setting});
            continue;
        }
        edits.Replaced.push_back("--setze " + setting + " ersetzt das fr\xC3\xBChere --setze " + same->text + " (" +
                                 place.Shown + ").");
        *same = {std::move(place), setting};
    }
    for (const Setting& setting : chosen) {
        // Only a value that is used is warned of.
        warnOfRange(setting.place, setting.text, *data, edits.Warnings);
        const EditRequest& request = setting.place.Request;
        if (!edits.List.hasFile(request.File)) {
            // The file as the load read it; one changed since then is refused.
            SourceStamp stamp;
            std::string bytes = readForEdit(*data, request.File, stamp);
            edits.List.addFile(request.File, std::move(bytes), stamp);
        }
        edits.List.add(request);
    }
    edits.Bytes = editedFileBytes(edits.List);
    if (keep) keep->push_back(std::move(data));
    return edits;
}
