// The edits live in the files' own bytes (edit/edit_list.h); nothing is
// written anywhere before "Als Patch speichern" or "In die Dateien
// schreiben".
#include "app/edit_controller.h"

#include <algorithm>

#include "app/load_controller.h"
#include "edit/edit_files.h"
#include "edit/line_encoding.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"

EditController::EditController(LoadController& loads, QObject* parent) : QObject(parent), loads_(loads) {
    // Connected before any view: the edits' state is current when the views
    // follow the new data.
    connect(&loads_, &LoadController::dataReplaced, this, &EditController::dataReplaced);
    connect(&loads_, &LoadController::loadFailed, this,
            [this](std::exception_ptr error, bool, bool forEdits, std::uint64_t tag) { loadFailed(error, forEdits, tag); });
    connect(&loads_, &LoadController::workEnded, this, [this] {
        if (waiting_) startLoad();
    });
}

qint64 EditController::takeElapsed() {
    const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : -1;
    clock_.invalidate();
    return elapsed;
}

std::string EditController::valueAt(const std::string& file, std::size_t line, ValuePlace place, std::string& why) {
    const Registries& data = loads_.data()->registries;
    try {
        if (!list_.hasFile(file)) {
            // The bytes the data came from, read at the file's first edit.
            SourceStamp stamp;
            std::string bytes = readForEdit(unedited_ ? unedited_->registries : data, file, stamp);
            list_.addFile(file, std::move(bytes), stamp);
        }
        const std::string current = list_.currentLine(file, line);
        std::size_t start = 0;
        std::size_t length = 0;
        if (!lineValueSpan(current, place, data, start, length)) {
            why = "In dieser Zeile steht kein Wert, den das Programm als Zahl liest.";
            return {};
        }
        return decodeLine(std::string_view(current).substr(start, length), encodingOf(current));
    } catch (const EditError& e) {
        why = e.what();
        return {};
    }
}

std::string EditController::edit(const std::string& file, std::size_t line, ValuePlace place, const std::string& old,
                                 const std::string& typed, bool& made) {
    made = false;
    const Registries& data = loads_.data()->registries;
    // In a single file, a macro defined only below the line is not known there.
    const LineNo at = data.Lines ? 0 : static_cast<LineNo>(line);
    TypedValue value = checkTypedValue(old, typed, data, place, at);
    if (!value.Reason.empty()) return value.Reason;
    written_ = value.CommaRead ? value.Text : std::string();
    EditRequest request;
    request.File = file;
    request.Line = line;
    request.OldText = old;
    request.NewText = std::move(value.Text);
    try {
        if (!list_.add(request)) return {};
    } catch (const EditError& e) {
        return e.what();
    }
    made = true;
    undone_.clear();
    changed(list_.edits().size() - 1);
    return {};
}

void EditController::undo(std::size_t index) {
    if (index >= list_.edits().size()) return;
    Undone gone{index, list_.edits()[index]};
    list_.undo(index);
    undone_.push_back(std::move(gone));
    changed();
}

std::string EditController::redo() {
    if (undone_.empty()) return {};
    const Undone again = std::move(undone_.back());
    undone_.pop_back();
    try {
        list_.restore(again.index, again.edit);
    } catch (const EditError& e) {
        return e.what();
    }
    changed(std::min(again.index, list_.edits().size() - 1));
    return {};
}

void EditController::undoLast() {
    if (!list_.empty()) undo(list_.edits().size() - 1);
}

void EditController::changed(std::optional<std::size_t> added) {
    ++changes_;
    addedOne_ = added.has_value();
    added_ = added.value_or(0);
    if (!clock_.isValid()) clock_.start();
    if (!unedited_) {
        // The first edit: what was loaded stays for the comparison and undo.
        unedited_ = loads_.data();
        baseFolder_ = patchBaseFolder(unedited_->source);
    }
    emit listChanged();
    startLoad();
}

void EditController::startLoad() {
    if (loads_.busy()) {
        waiting_ = true;
        return;
    }
    waiting_ = false;
    auto bytes = std::make_shared<const FileBytes>(editedFileBytes(list_));
    if (bytes->empty() && unedited_) {
        // Nothing differs from the files as loaded: those data serve as
        // they are, without a load.
        SharedData asLoaded = unedited_;
        shown_.reset();
        if (list_.empty()) unedited_.reset();
        loads_.restore(std::move(asLoaded), changes_);
        return;
    }
    loading_ = bytes->empty() ? nullptr : bytes;
    const SharedData& data = loads_.data();
    LoadRequest request;
    request.source = data->source;
    // The string tables of the language the data in place were read with.
    if (data->registries.Lines) request.language = data->registries.Lines->Language;
    request.forEdits = true;
    request.edited = std::move(bytes);
    request.tag = changes_;
    loads_.load(std::move(request));
}

void EditController::dataReplaced(const SharedData& data, const LoadSummary& summary) {
    if (!summary.forEdits) {
        drop();
        return;
    }
    if (summary.restored) return;
    shown_ = loading_;
    // The files on disk were read (after they were written): they are the
    // data as loaded from now on.
    if (!shown_) unedited_ = list_.empty() ? nullptr : data;
}

void EditController::loadFailed(std::exception_ptr error, bool forEdits, std::uint64_t tag) {
    if (!forEdits) return;
    QString text = QStringLiteral("Die Daten mit den geänderten Zeilen lassen sich nicht laden.");
    // The edit that broke the load goes, unless others came since and it is
    // no longer the last.
    if (tag == changes_ && !list_.empty()) {
        if (addedOne_ && added_ < list_.edits().size()) list_.undo(added_);
        else list_.undoLast();
        addedOne_ = false;
        text += QStringLiteral(" Die letzte Änderung wurde zurückgenommen.");
        clock_.invalidate();
        ++changes_;
        emit listChanged();
    }
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    emit editLoadFailed(text);
}

void EditController::drop() {
    if (list_.empty() && !unedited_) return;
    list_ = EditList();
    undone_.clear();
    unedited_.reset();
    shown_.reset();
    loading_.reset();
    waiting_ = false;
    ++changes_;
    saved_ = changes_;
    emit listChanged();
}

void EditController::savePatch(const std::string& path) {
    ::savePatch(list_, baseFolder_, path);
    saved_ = changes_;
}

std::vector<std::string> EditController::write() {
    std::vector<std::string> written = writeEdits(list_);
    // The files now read as the edits made them: an edit taken back before
    // would start from other bytes.
    undone_.clear();
    // The files on disk now hold the edits: they are what a load reads, and
    // the data are loaded from them again.
    unedited_.reset();
    ++changes_;
    saved_ = changes_;
    emit listChanged();
    startLoad();
    return written;
}
