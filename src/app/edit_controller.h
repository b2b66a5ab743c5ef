#pragma once
// The what-if edits of the window: the list of edits, undo, the check of a
// new value, the patch and the write into the files. Each change asks the
// load controller for the data with the edited lines; the views follow
// its signal. It knows no window.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/edit_list.h"
#include "edit/find_place.h"
#include "loader/loaded_data.h"

class LoadController;
struct LoadSummary;

class EditController : public QObject {
    Q_OBJECT
public:
    explicit EditController(LoadController& loads, QObject* parent = nullptr);

    const EditList& list() const { return list_; }
    // The folder the patch's paths are relative to.
    const std::string& baseFolder() const { return baseFolder_; }
    // Edits neither saved as a patch nor written since their last change.
    bool hasUnsaved() const { return !list_.empty() && saved_ != changes_; }
    // The data as loaded while there are edits (the list of changes
    // compares with them); null otherwise.
    const SharedData& unedited() const { return unedited_; }
    // Whether the data in place carry the edits.
    bool editsShown() const { return shown_ != nullptr; }
    // A newer change waits for the running load: the data it brings are
    // outdated before they are shown.
    bool moreComing() const { return waiting_; }
    // Milliseconds since the first change the views do not show yet; -1
    // without one. Reading it ends the count.
    qint64 takeElapsed();

    // The value that `line` of `file` holds at `place`, as it reads now;
    // empty, with the reason in `why`, when there is none.
    std::string valueAt(const std::string& file, std::size_t line, ValuePlace place, std::string& why);
    // Puts `typed` in place of that value (`old`, as valueAt gave it) and
    // asks for the data with the edit. Returns the reason when the text is
    // refused; `made` tells whether the list changed.
    std::string edit(const std::string& file, std::size_t line, ValuePlace place, const std::string& old,
                     const std::string& typed, bool& made);
    // The text the last edit wrote when a decimal comma was read as the
    // game's point ("262,5" typed, "262.5" written); empty otherwise.
    const std::string& commaWritten() const { return written_; }
    // Takes back one edit (in the order made), or the last. Throws EditError.
    void undo(std::size_t index);
    void undoLast();
    // Whether an edit taken back can be made again: until a new edit, a
    // write or other data.
    bool canRedo() const { return !undone_.empty(); }
    // Makes the edit taken back last again, like an edit; the reason when
    // it cannot be (the edit is then forgotten), empty otherwise.
    std::string redo();
    void savePatch(const std::string& path);
    // Writes the edited files; the data are then loaded from them again.
    std::vector<std::string> write();

signals:
    // The list of edits changed: its length, its lines, saved or not.
    void listChanged();
    // The data with the latest edit could not be loaded; the data in place
    // stay, and the last edit is taken back when it was the cause.
    void editLoadFailed(const QString& text);

private:
    LoadController& loads_;
    EditList list_;
    std::string baseFolder_;
    SharedData unedited_;
    // The edited bytes of the data in place, and of the running load.
    std::shared_ptr<const FileBytes> shown_;
    std::shared_ptr<const FileBytes> loading_;
    // Every change of the list counts one up.
    std::uint64_t changes_ = 0;
    std::uint64_t saved_ = 0;
    bool waiting_ = false;
    std::string written_;
    QElapsedTimer clock_;
    // The edits taken back, each with its place in the list, the last
    // taken back at the end.
    struct Undone {
        std::size_t index = 0;
        ValueEdit edit;
    };
    std::vector<Undone> undone_;
    // Where the latest change put an edit, when it put one: a load that
    // fails on it takes that one back.
    std::size_t added_ = 0;
    bool addedOne_ = false;

    // `added`: where the change put an edit into the list, if it did.
    void changed(std::optional<std::size_t> added = std::nullopt);
    void startLoad();
    // A load from disk replaced the data: the edits belonged to the old.
    void drop();
    void dataReplaced(const SharedData& data, const LoadSummary& summary);
    void loadFailed(std::exception_ptr error, bool forEdits, std::uint64_t tag);
};
