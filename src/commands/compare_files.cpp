#include "commands/compare_files.h"

#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "loader/notes.h"

namespace {

// Destroys registries on a thread of its own; waits for it when it goes.
class Release {
public:
    explicit Release(std::unique_ptr<Registries> data)
        : thread_([data = std::move(data)]() mutable { data.reset(); }) {}
    Release(Release&&) = default;
    ~Release() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace

Comparison compareDataFiles(const LoadOptions& alt, const LoadOptions& neu, std::string_view category,
                            const ExportOptions& options, KeptRegistries* keep) {
    // Letting a load go takes a while; it is done beside the next step.
    std::vector<Release> releases;
    releases.reserve(2);
    auto done = [&](std::unique_ptr<Registries> data) {
        if (keep)
            keep->push_back(std::move(data));
        else
            releases.emplace_back(std::move(data));
    };
    // The notes of both loads mark the values that come from a forgiven place.
    LoadNotes oldNotes, newNotes;
    LoadOptions altLoad = alt, neuLoad = neu;
    altLoad.notes = &oldNotes;
    neuLoad.notes = &newNotes;
    CategoryLists oldLists;
    std::unique_ptr<Registries> oldData = loadForExport(altLoad, oldLists);
    // The old version is exported on a second thread while the new one
    // loads; each thread touches only its own registries. The old records
    // stay until the new load is done, but the two loads never run at once:
    // the peak holds the records of both and the file of one only.
    // A target is named as ALT names it; one that only NEU knows is looked
    // up there (and its display text too, but ALT's table then has no
    // target: it was made before).
    ExportOptions named = options;
    const bool targetInOld = nameTarget(named, *oldData);
    auto exported = std::async(std::launch::async, [&, named] {
        return exportObjects(*oldData, categoryObjects(oldLists, category), named);
    });
    CategoryLists newLists;
    std::unique_ptr<Registries> newData;
    try {
        newData = loadForExport(neuLoad, newLists);
    } catch (...) {
        exported.wait();
        throw;
    }
    const ExportTable before = exported.get();
    if (!targetInOld) requireTarget(named, *newData);
    checkOptionsFit({oldData.get(), newData.get()}, named);
    done(std::move(oldData));
    const ExportTable after = exportObjects(*newData, categoryObjects(newLists, category), named);
    done(std::move(newData));
    Comparison result = compareTables(before, after, &oldNotes, &newNotes);
    using Source = std::pair<const LoadOptions*, const ExportTable*>;
    for (const auto& [file, table] : {Source{&alt, &before}, Source{&neu, &after}})
        for (const std::string& message : table->Messages) result.Messages.push_back(file->dataFile + ": " + message);
    return result;
}
