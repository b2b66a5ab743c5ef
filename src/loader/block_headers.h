#pragma once
// The top-level headers of the game's data: a line without "=" whose first
// word is a block keyword. Every header ends the block before it, so that a
// key after an "End" never lands on the record above; the kinds that the
// tool does not read are known too, so that their lines belong to no block.

#include <cstdint>
#include <string_view>

enum class BlockKind : std::uint8_t {
    None,  // no header
    Object,
    ChildObject,
    ObjectReskin,
    Weapon,
    Armor,
    ModifierList,
    ExperienceLevel,
    CommandSet,
    CommandButton,
    StanceTemplate,
    Skipped,  // a block of the game's data that the tool does not read
    // Skipped, with nested "Object NAME ... End" blocks of its own (the icons
    // of the living-world map); blockHeaderOf gives it as Skipped.
    SkippedHoldingObjects,
};

struct BlockHeader {
    BlockKind kind = BlockKind::None;
    std::string_view keyword;
    // The first word after the keyword; empty when the line has none.
    std::string_view name;
    // ChildObject NAME BASE and ObjectReskin NAME BASE only.
    std::string_view base;
    // What follows the words the game reads, for the note that names it.
    std::string_view rest;
    // A skipped block whose nested Object lines are no objects.
    bool holdsObjects = false;
};

// `line` is a cleaned line (no comment, trimmed, TABs as blanks). A keyword
// of a kind the tool reads without a name after it is no header.
BlockHeader blockHeaderOf(std::string_view line);

// The headers of the lines of one file, in order. Inside a block that holds
// objects of its own, an "Object NAME" line opens a nested block up to its
// "End" and is no header; any other header ends that block, as always.
class HeaderReader {
public:
    BlockHeader next(std::string_view line) {
        if (nested_ > 0) return nested(line);
        BlockHeader header = blockHeaderOf(line);
        if (header.holdsObjects) nested_ = 1;
        return header;
    }
    // A file's first line: nothing open reaches into it.
    void fileStart() { nested_ = 0; }

private:
    BlockHeader nested(std::string_view line);
    int nested_ = 0;  // blocks open in a block that holds objects, itself included
};
