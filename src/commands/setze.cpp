#include "commands/setze.h"

#include <algorithm>

#include "edit/edit_files.h"
#include "edit/find_place.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"
#include "loader/text_file.h"
#include "model/text.h"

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
        EditRequest request;
        std::string text;
    };
    std::vector<Setting> chosen;
    for (const std::string& setting : settings) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos)
            throw EditError("--setze erwartet NAME=WERT, nicht \"" + setting + "\".");
        const std::string name(trim(std::string_view(setting).substr(0, equals)));
        ValuePlaceFound place = findValuePlace(name, *data, source);
        EditRequest& request = place.Request;
        const TypedValue typed = checkTypedValue(request.OldText, std::string_view(setting).substr(equals + 1), *data,
                                                 place.Place, static_cast<LineNo>(place.ScannedLine));
        if (!typed.Reason.empty()) throw EditError(name + " (" + place.Shown + "): " + typed.Reason);
        request.NewText = typed.Text;
        if (typed.CommaRead)
            edits.CommaRead.push_back("--setze " + setting + ": das Komma gilt als Dezimalpunkt; in die Daten kommt \"" +
                                      std::string(trim(typed.Text)) + "\" (" + place.Shown + ").");
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const Setting& earlier) {
            const EditRequest& e = earlier.request;
            return e.File == request.File && e.Line == request.Line && e.Start == request.Start &&
                   e.Length == request.Length && e.OldText == request.OldText;
        });
        if (same == chosen.end()) {
            chosen.push_back({request, setting});
            continue;
        }
        edits.Replaced.push_back("--setze " + setting + " ersetzt das fr\xC3\xBChere --setze " + same->text + " (" +
                                 place.Shown + ").");
        *same = {request, setting};
    }
    for (const Setting& setting : chosen) {
        const EditRequest& request = setting.request;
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
