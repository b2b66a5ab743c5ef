/*
 * Keeps the names in one text block with a folded twin, and from it lists or completes what is
 * typed. Both lookups compare folded text but hand out the stored spelling.
 */
#include "search/name_list.h"

#include "model/text.h"

namespace search {

NameList::NameList(const StringList& names) {
    std::size_t size = 0;
    for (const std::string& name : names) size += name.size() + 1;
    text_.reserve(size);
    lines_.reserve(names.size());
    for (const std::string& name : names) {
        // The start is taken before the name is appended: "Ab" and "Cde" get {0, 2} and {3, 3}.
        // Folding moves no byte, so these lines serve both blocks.
        lines_.push_back({text_.size(), name.size()});
        text_ += name;
        text_ += '\n';
    }
    folded_ = foldedCopy(text_);
}

std::vector<std::string> ObjecteAnzeigen(const NameList& names, std::string_view text) {
    std::vector<std::string> listed;
    if (text.empty()) return listed;
    const std::string wanted = foldedCopy(text);

    for (std::size_t i = 0; i < names.size() && listed.size() < kListedNames; ++i)
        if (names.folded(i).starts_with(wanted)) listed.emplace_back(names[i]);

    // If there is room left, the first pass has listed every name that begins with the text, so
    // the check below drops those as well as repeats.
    for (std::size_t i = 0; i < names.size() && listed.size() < kListedNames; ++i) {
        const std::string_view name = names.folded(i);
        if (name.find(wanted) == std::string_view::npos) continue;
        bool known = false;
        for (const std::string& shown : listed) known = known || equalsFolded(shown, name);
        if (!known) listed.emplace_back(names[i]);
    }
    return listed;
}

std::optional<std::string> EditAutocomplete(const NameList& names, std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string wanted = foldedCopy(text);
    std::optional<std::size_t> first;
    // The scan goes on past the first match because an equal name further down still cancels the
    // completion.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names.folded(i).starts_with(wanted)) continue;
        // A text that already names an object is not completed to a longer
        // name, wherever the two stand in the list: "GondorFighter" must not
        // turn into "GondorFighterHorde" behind the user's back.
        if (names[i].size() == text.size()) return std::nullopt;
        if (!first) first = i;
    }
    if (!first) return std::nullopt;
    return std::string(names[*first].substr(text.size()));
}

}  // namespace search
