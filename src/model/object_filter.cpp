/*
 * Turns the text of an object filter into a rule, relation bits and two word lists, then tests one
 * target against them. The reader stores the words after + and - unjudged; each test looks them up
 * in the registries to tell an object's name from a kind, so one filter can answer differently
 * with other data. An unreadable or inactive filter restricts nothing.
 */
#include "model/object_filter.h"

#include "model/lookups.h"
#include "model/registries.h"
#include "model/text.h"

namespace {

// The game's tokens: words between blanks, TABs and "=".
template <class Fn>
void forEachWord(std::string_view text, Fn&& fn) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isTrimmed(text[i]) || text[i] == '=')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isTrimmed(text[i]) && text[i] != '=') ++i;
        if (i > start) fn(text.substr(start, i - start));
    }
}

bool hasWord(std::string_view words, std::string_view word) {
    bool found = false;
    // The walk cannot be stopped early, so a match is kept and later words are no longer compared.
    forEachWord(words, [&](std::string_view w) { found = found || equalIgnoringCase(w, word); });
    return found;
}

bool isName(const Registries& data, std::string_view word) { return findObjectIgnoringCase(data, word) != nullptr; }

bool applies(const TObjectFilter& filter) { return filter.Readable && filter.Active; }

}  // namespace

TObjectFilter readObjectFilter(std::string_view text) {
    TObjectFilter filter;
    filter.Text.assign(trim(text));
    bool first = true;
    forEachWord(text, [&](std::string_view word) {
        const bool wasFirst = first;
        first = false;
        if (!filter.Readable) return;
        if (equalIgnoringCase(word, "ALL") || equalIgnoringCase(word, "ANY") || equalIgnoringCase(word, "NONE")) {
            if (!wasFirst) {
                filter.Readable = false;
                return;
            }
            filter.Rules = equalIgnoringCase(word, "ALL")   ? TObjectFilter::Rule::All
                           : equalIgnoringCase(word, "ANY") ? TObjectFilter::Rule::Any
                                                            : TObjectFilter::Rule::None;
            // NONE waits for a + entry to become active, so "NONE -X" is not applied and admits
            // all.
            filter.Active = filter.Rules != TObjectFilter::Rule::None;
            return;
        }
        // Everything else needs the rule word before it.
        if (wasFirst) {
            filter.Readable = false;
            return;
        }
        if (equalIgnoringCase(word, "ALLIES")) filter.Relations |= TObjectFilter::Allies;
        else if (equalIgnoringCase(word, "ENEMIES")) filter.Relations |= TObjectFilter::Enemies;
        else if (equalIgnoringCase(word, "NEUTRAL")) filter.Relations |= TObjectFilter::Neutral;
        else if (equalIgnoringCase(word, "SAME_PLAYER")) filter.Relations |= TObjectFilter::SamePlayer;
        else if (equalIgnoringCase(word, "GOOD") || equalIgnoringCase(word, "EVIL")) {
        } else if (word.size() > 1 && word[0] == '+') {
            filter.Include.emplace_back(word.substr(1));
            filter.Active = true;
        } else if (word.size() > 1 && word[0] == '-') {
            filter.Exclude.emplace_back(word.substr(1));
        } else {
            filter.Readable = false;
        }
    });
    // No word at all, as in an empty text or one of blanks and "=", means no rule word either.
    if (first) filter.Readable = false;
    return filter;
}

// The view points into the registries' own text and must not outlive it.
std::string_view kindOfWords(const Registries& data, const TObjecte& object) { return data.kindOfText(object); }

const TObjectFilter* filterOf(const Registries& data, const TDamageNugget& nugget) {
    // Filter counts from 1: with three filters, 3 gives the last element and 4 gives nullptr.
    if (nugget.Filter == 0 || nugget.Filter > data.ObjectFilters.size()) return nullptr;
    return &data.ObjectFilters[nugget.Filter - 1];
}

bool admits(const Registries& data, const TObjectFilter& filter, const FilterTarget& target) {
    if (!applies(filter)) return true;
    // Relation words without ENEMIES refuse even a target named after +, since this test comes
    // first.
    if (filter.Relations != 0 && (filter.Relations & TObjectFilter::Enemies) == 0) return false;
    // Names after + are tested before those after -, so a name in both lists is admitted.
    for (const std::string& word : filter.Include)
        if (equalIgnoringCase(word, target.Name) && isName(data, word)) return true;
    for (const std::string& word : filter.Exclude)
        if (equalIgnoringCase(word, target.Name) && isName(data, word)) return false;
    for (const std::string& word : filter.Exclude)
        if (hasWord(target.Kinds, word) && !isName(data, word)) return false;
    if (filter.Rules == TObjectFilter::Rule::All) return true;
    bool anyKind = false;
    bool everyKind = true;
    bool kinds = false;
    for (const std::string& word : filter.Include) {
        if (isName(data, word)) continue;
        kinds = true;
        const bool has = hasWord(target.Kinds, word);
        anyKind = anyKind || has;
        everyKind = everyKind && has;
    }
    // Without this, NONE with no kind listed would admit every target, as everyKind is still true.
    if (!kinds) return false;
    // A target of kind INFANTRY against +INFANTRY +CAVALRY leaves anyKind true and everyKind
    // false: ANY admits it, NONE refuses it.
    return filter.Rules == TObjectFilter::Rule::Any ? anyKind : everyKind;
}

bool admitsOnlyNamed(const Registries& data, const TObjectFilter& filter) {
    if (!applies(filter) || filter.Rules == TObjectFilter::Rule::All) return false;
    // An empty list passes too, so "ANY" alone gives true and its nugget counts only against a
    // given target that admits() lets through.
    for (const std::string& word : filter.Include)
        if (!isName(data, word)) return false;
    return true;
}

bool nuggetCounts(const Registries& data, const TDamageNugget& nugget, const FilterTarget* target) {
    const TObjectFilter* filter = filterOf(data, nugget);
    if (!filter) return true;
    return target ? admits(data, *filter, *target) : !admitsOnlyNamed(data, *filter);
}
