#pragma once
// The object names of one category, as the name edits list and complete
// them while the user types: the load's category list (the one its list
// file is written from), in its order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace search {

// The list box under a name edit shows at most this many names.
inline constexpr std::size_t kListedNames = 15;

class NameList {
public:
    // The names of a load's list, as its list file holds them.
    explicit NameList(const StringList& names);

    std::size_t size() const { return lines_.size(); }
    std::string_view operator[](std::size_t i) const { return view(text_, i); }
    std::string_view folded(std::size_t i) const { return view(folded_, i); }

private:
    struct Line {
        std::size_t start;
        std::size_t length;
    };
    std::string_view view(const std::string& block, std::size_t i) const {
        return std::string_view(block).substr(lines_[i].start, lines_[i].length);
    }

    // A typed character reads the list once or twice; one block and its
    // folded twin instead of a string per name keep that cheap.
    std::string text_;
    std::string folded_;
    std::vector<Line> lines_;
};

// Up to 15 names for the list box: the names that begin with `text`, in file
// order (a name listed twice in the file comes twice), then, while fewer
// than 15 stand, the names that hold it anywhere and equal none listed.
// Case is ignored for A to Z only; an empty text lists nothing.
std::vector<std::string> ObjecteAnzeigen(const NameList& names, std::string_view text);

// The characters that complete `text` to the first name that begins with
// it, or nothing when the text is empty, no name begins with it, or any
// name equals it.
std::optional<std::string> EditAutocomplete(const NameList& names, std::string_view text);

}  // namespace search
