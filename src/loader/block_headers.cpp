/*
 * Decides whether a cleaned line opens a top-level block by looking up its first word in a table
 * built and sorted at compile time. A second compile-time table maps the word's first byte to the
 * stretch of keywords starting with it, so the binary search runs over that stretch alone.
 * blockHeaderOf keeps no state and judges a line by itself. HeaderReader adds the state that needs
 * the lines in file order: while a block holding objects is open, nested() counts Object and End
 * lines and hides the nested objects from the caller.
 */
#include "loader/block_headers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "model/text.h"

namespace {

using Entry = std::pair<std::string_view, BlockKind>;

// Every top-level block kind of the game's INI files, as the engine's own
// tables of block parsers list them: EA's released Command & Conquer
// Generals Zero Hour source (GeneralsMD/Code/GameEngine/Source/Common/INI/
// INI.cpp, theTypeTable) and, for the kinds the Battle for Middle-earth games
// added, OpenSAGE (src/OpenSage.Game/Data/Ini/IniParser.BlockParsers.cs).
// Names that objects also use for nested blocks (Animation, AutoResolveArmor,
// AutoResolveBody, AutoResolveWeapon) are left out: a nested block must not
// end its object. The table is sorted for the binary search below.
constexpr auto kHeaders = [] {
    // The size is written out and has to match the number of rows. A surplus row does not compile,
    // and a missing one would leave an empty keyword that sorts to the front and has no first byte
    // for kByFirstByte to read.
    std::array<Entry, 139> table{{
        {"AIBase", BlockKind::Skipped},
        {"AIData", BlockKind::Skipped},
        {"AIDozerAssignment", BlockKind::Skipped},
        {"AmbientStream", BlockKind::Skipped},
        {"AnimationSoundClientBehaviorGlobalSetting", BlockKind::Skipped},
        {"AptButtonTooltipMap", BlockKind::Skipped},
        {"Armor", BlockKind::Armor},
        {"ArmyDefinition", BlockKind::Skipped},
        {"ArmySummaryDescription", BlockKind::Skipped},
        {"AudioEvent", BlockKind::Skipped},
        {"AudioLOD", BlockKind::Skipped},
        {"AudioLowMHz", BlockKind::Skipped},
        {"AudioSettings", BlockKind::Skipped},
        {"AutoResolveCombatChain", BlockKind::Skipped},
        {"AutoResolveHandicapLevel", BlockKind::Skipped},
        {"AutoResolveLeadership", BlockKind::Skipped},
        {"AutoResolveReinforcementSchedule", BlockKind::Skipped},
        {"AwardSystem", BlockKind::Skipped},
        {"BannerType", BlockKind::Skipped},
        {"BannerUI", BlockKind::Skipped},
        {"BenchProfile", BlockKind::Skipped},
        {"Bridge", BlockKind::Skipped},
        {"Campaign", BlockKind::Skipped},
        {"ChallengeGenerals", BlockKind::Skipped},
        {"ChildObject", BlockKind::ChildObject},
        {"CloudEffect", BlockKind::Skipped},
        {"CommandButton", BlockKind::CommandButton},
        {"CommandMap", BlockKind::Skipped},
        {"CommandSet", BlockKind::CommandSet},
        {"ControlBarResizer", BlockKind::Skipped},
        {"ControlBarScheme", BlockKind::Skipped},
        {"CrateData", BlockKind::Skipped},
        {"CreateAHeroSystem", BlockKind::Skipped},
        {"Credits", BlockKind::Skipped},
        {"CrowdResponse", BlockKind::Skipped},
        {"DamageFX", BlockKind::Skipped},
        {"DialogEvent", BlockKind::Skipped},
        {"DrawGroupInfo", BlockKind::Skipped},
        {"DynamicGameLOD", BlockKind::Skipped},
        {"EmotionNugget", BlockKind::Skipped},
        {"Environment", BlockKind::Skipped},
        {"EvaEvent", BlockKind::Skipped},
        {"EvaEventForwardReference", BlockKind::Skipped},
        {"ExperienceLevel", BlockKind::ExperienceLevel},
        {"ExperienceScalarTable", BlockKind::Skipped},
        {"FXList", BlockKind::Skipped},
        {"FXParticleSystem", BlockKind::Skipped},
        {"FactionVictoryData", BlockKind::Skipped},
        {"Fire", BlockKind::Skipped},
        {"FireEffect", BlockKind::Skipped},
        {"FireEffectSystem", BlockKind::Skipped},
        {"FireLogicSystem", BlockKind::Skipped},
        {"FontDefaultSettings", BlockKind::Skipped},
        {"FontSubstitution", BlockKind::Skipped},
        {"FormationAssistant", BlockKind::Skipped},
        {"GameData", BlockKind::Skipped},
        {"GlowEffect", BlockKind::Skipped},
        {"HeaderTemplate", BlockKind::Skipped},
        {"HouseColor", BlockKind::Skipped},
        {"InGameNotificationBox", BlockKind::Skipped},
        {"InGameUI", BlockKind::Skipped},
        {"LODPreset", BlockKind::Skipped},
        {"Language", BlockKind::Skipped},
        {"LargeGroupAudioMap", BlockKind::Skipped},
        {"LargeGroupAudioUnusedKnownKeys", BlockKind::Skipped},
        {"LinearCampaign", BlockKind::Skipped},
        {"LivingWorldAITemplate", BlockKind::Skipped},
        {"LivingWorldAnimObject", BlockKind::Skipped},
        {"LivingWorldArmyIcon", BlockKind::SkippedHoldingObjects},
        {"LivingWorldAutoResolveResourceBonus", BlockKind::Skipped},
        {"LivingWorldAutoResolveSciencePurchasePointBonus", BlockKind::Skipped},
        {"LivingWorldBuildPlotIcon", BlockKind::SkippedHoldingObjects},
        {"LivingWorldBuilding", BlockKind::Skipped},
        {"LivingWorldBuildingIcon", BlockKind::SkippedHoldingObjects},
        {"LivingWorldCampaign", BlockKind::Skipped},
        {"LivingWorldMapInfo", BlockKind::Skipped},
        {"LivingWorldObject", BlockKind::Skipped},
        {"LivingWorldPlayerArmy", BlockKind::Skipped},
        {"LivingWorldPlayerTemplate", BlockKind::Skipped},
        {"LivingWorldRegionCampaign", BlockKind::Skipped},
        {"LivingWorldRegionEffects", BlockKind::Skipped},
        {"LivingWorldSound", BlockKind::Skipped},
        {"LoadSubsystem", BlockKind::Skipped},
        {"Locomotor", BlockKind::Skipped},
        {"MapCache", BlockKind::Skipped},
        {"MapData", BlockKind::Skipped},
        {"MappedImage", BlockKind::Skipped},
        {"MeshNameMatches", BlockKind::Skipped},
        {"MiscAudio", BlockKind::Skipped},
        {"MiscEvaData", BlockKind::Skipped},
        {"MissionObjectiveList", BlockKind::Skipped},
        {"ModifierList", BlockKind::ModifierList},
        {"Mouse", BlockKind::Skipped},
        {"MouseCursor", BlockKind::Skipped},
        {"MultiplayerColor", BlockKind::Skipped},
        {"MultiplayerSettings", BlockKind::Skipped},
        {"MultiplayerStartingMoneyChoice", BlockKind::Skipped},
        {"Multisound", BlockKind::Skipped},
        {"MusicTrack", BlockKind::Skipped},
        {"NewEvaEvent", BlockKind::Skipped},
        {"Object", BlockKind::Object},
        {"ObjectCreationList", BlockKind::Skipped},
        {"ObjectReskin", BlockKind::ObjectReskin},
        {"OnlineChatColors", BlockKind::Skipped},
        {"ParticleSystem", BlockKind::Skipped},
        {"Pathfinder", BlockKind::Skipped},
        {"PlayerAIType", BlockKind::Skipped},
        {"PlayerTemplate", BlockKind::Skipped},
        {"PredefinedEvaEvent", BlockKind::Skipped},
        {"Rank", BlockKind::Skipped},
        {"ReallyLowMHz", BlockKind::Skipped},
        {"RegionCampain", BlockKind::Skipped},
        {"RingEffect", BlockKind::Skipped},
        {"Road", BlockKind::Skipped},
        {"Science", BlockKind::Skipped},
        {"ScoredKillEvaAnnouncer", BlockKind::Skipped},
        {"ScriptAction", BlockKind::Skipped},
        {"ScriptCondition", BlockKind::Skipped},
        {"ShadowMap", BlockKind::Skipped},
        {"ShellMenuScheme", BlockKind::Skipped},
        {"SkirmishAIData", BlockKind::Skipped},
        {"SkyboxTextureSet", BlockKind::Skipped},
        {"SpecialPower", BlockKind::Skipped},
        {"StanceTemplate", BlockKind::StanceTemplate},
        {"StaticGameLOD", BlockKind::Skipped},
        {"StrategicHUD", BlockKind::Skipped},
        {"StreamedSound", BlockKind::Skipped},
        {"Terrain", BlockKind::Skipped},
        {"Upgrade", BlockKind::Skipped},
        {"VictorySystemData", BlockKind::Skipped},
        {"Video", BlockKind::Skipped},
        {"WaterSet", BlockKind::Skipped},
        {"WaterTextureList", BlockKind::Skipped},
        {"WaterTransparency", BlockKind::Skipped},
        {"Weapon", BlockKind::Weapon},
        {"Weather", BlockKind::Skipped},
        {"WeatherData", BlockKind::Skipped},
        {"WebpageURL", BlockKind::Skipped},
        {"WindowTransition", BlockKind::Skipped},
    }};
    // The order is by byte value, so capitals come before small letters: "FXList" stands ahead of
    // "FactionVictoryData". The lookup in blockHeaderOf compares the same way, and a different
    // order here would make its binary search miss keywords. Because of this sort, a new row may
    // be put anywhere in the list.
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return table;
}();

// The keywords of each first byte, as [begin, end) positions in kHeaders:
// most lines without "=" ("End", nested block names) are settled by their
// first byte and a few comparisons.
struct Span {
    // Both default to 0, which makes an empty range for a byte that starts no keyword.
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
};
constexpr auto kByFirstByte = [] {
    // The positions are stored in one byte, and the largest of them is the end of the last span,
    // which equals the table's size. Above 255 it would wrap round to a small number.
    static_assert(kHeaders.size() < 256);
    std::array<Span, 256> spans{};
    for (std::size_t i = 0; i < kHeaders.size(); ++i) {
        // char may be signed, so a byte such as an umlaut's would become a negative index without
        // the cast.
        Span& span = spans[static_cast<unsigned char>(kHeaders[i].first[0])];
        // An equal begin and end mean that this byte has not been met yet, so the first keyword
        // sets the start and later ones only move the end. This relies on the sorted table, where
        // keywords with the same first byte are neighbours. The 18 keywords with "A" give [0, 18),
        // and the 4 with "B" give [18, 22).
        if (span.begin == span.end) span.begin = static_cast<std::uint8_t>(i);
        span.end = static_cast<std::uint8_t>(i + 1);
    }
    return spans;
}();

// The next word of `text` from `at` on, with `at` moved past it.
std::string_view nextWord(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    // With nothing but blanks left, start equals the text's size. substr accepts that position and
    // the word comes out empty, which callers use as the sign that the line has ended.
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
}

}  // namespace

// The match is case-sensitive and takes the whole first word. In the result, name, base and rest
// are views into `line`, so they are valid only as long as its text is. "ChildObject A B C" gives
// name "A", base "B" and rest "C".
BlockHeader blockHeaderOf(std::string_view line) {
    // Keys, the commonest lines, are out at the first test.
    if (line.empty() || line.find('=') != std::string_view::npos) return {};
    std::size_t at = 0;
    const std::string_view keyword = nextWord(line, at);
    if (keyword.empty()) return {};
    // keyword[0] exists because the empty word has been turned away above.
    const Span span = kByFirstByte[static_cast<unsigned char>(keyword[0])];
    const auto end = kHeaders.begin() + span.end;
    // This finds the first keyword of the span that is not less than the word. For "End" that is
    // "Environment", since "EmotionNugget" sorts before it; the comparison below then finds them
    // unequal and the line is no header.
    const auto found = std::lower_bound(kHeaders.begin() + span.begin, end, keyword,
                                        [](const Entry& e, std::string_view k) { return e.first < k; });
    // The test against end has to come first: a word greater than its whole span yields end, which
    // for the last span lies past the table and must not be read.
    if (found == end || found->first != keyword) return {};
    BlockHeader header;
    header.kind = found->second;
    // Taken from the table and not from the line, so this view stays valid after the line's text
    // is gone.
    header.keyword = found->first;
    // Callers get one kind for both sorts of skipped block, and the difference survives in
    // holdsObjects, which HeaderReader uses to start counting.
    if (header.kind == BlockKind::SkippedHoldingObjects) {
        header.kind = BlockKind::Skipped;
        header.holdsObjects = true;
    }
    // Returning before the name is read lets a skipped block without a name, such as "GameData"
    // alone, still end the block before it. Its name, base and rest stay empty even if more words
    // follow.
    if (header.kind == BlockKind::Skipped) return header;
    header.name = nextWord(line, at);
    // "Object" alone, as in "EndObject", opens nothing and ends nothing.
    if (header.name.empty()) return {};
    // A missing base is no reason to refuse the header; base is then empty.
    if (header.kind == BlockKind::ChildObject || header.kind == BlockKind::ObjectReskin) header.base = nextWord(line, at);
    while (at < line.size() && line[at] == ' ') ++at;
    // With no words left, `at` equals the line's size and rest is empty.
    header.rest = line.substr(at);
    return header;
}

// next() calls this only while nested_ is above 0. After "LivingWorldArmyIcon" the count is 1,
// "Object X" raises it to 2, its "End" lowers it to 1 and the icon's own "End" to 0. From then on
// an "Object Y" line is a header again.
BlockHeader HeaderReader::nested(std::string_view line) {
    BlockHeader header = blockHeaderOf(line);
    // Plain Object lines alone nest. ChildObject and ObjectReskin fall through to the end of this
    // method and close the outer block like other headers.
    if (header.kind == BlockKind::Object) {
        ++nested_;
        return {};
    }
    if (header.kind == BlockKind::None) {
        // The whole line must be "End", in either case, so a longer word beginning with it leaves
        // the count alone.
        if (equalIgnoringCase(line, "End")) --nested_;
        return header;
    }
    // A real header drops however many levels were open, so a missing "End" cannot hide the blocks
    // that follow. The count restarts at 1 if the new block holds objects itself.
    nested_ = header.holdsObjects ? 1 : 0;
    return header;
}
