#include "loader/block_headers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Entry = std::pair<std::string_view, BlockKind>;

// Sorted by keyword for the binary search; the skipped ones are the other
// top-level blocks of the game's INI files. Names that objects also use for
// nested blocks (AutoResolveArmor, AutoResolveWeapon, ...) are left out: a
// nested block must not end its object.
constexpr auto kHeaders = [] {
    std::array<Entry, 93> table{{
        {"AIData", BlockKind::Skipped},
        {"AptButtonTooltipMap", BlockKind::Skipped},
        {"Armor", BlockKind::Armor},
        {"ArmyDefinition", BlockKind::Skipped},
        {"AudioEvent", BlockKind::Skipped},
        {"AudioLOD", BlockKind::Skipped},
        {"AudioSettings", BlockKind::Skipped},
        {"AutoResolveCombatChain", BlockKind::Skipped},
        {"AutoResolveHandicapLevel", BlockKind::Skipped},
        {"AutoResolveReinforcementSchedule", BlockKind::Skipped},
        {"AutoResolveLeadership", BlockKind::Skipped},
        {"AwardSystem", BlockKind::Skipped},
        {"BannerType", BlockKind::Skipped},
        {"BannerUI", BlockKind::Skipped},
        {"BenchProfile", BlockKind::Skipped},
        {"Bridge", BlockKind::Skipped},
        {"Campaign", BlockKind::Skipped},
        {"ChallengeGenerals", BlockKind::Skipped},
        {"ChildObject", BlockKind::ChildObject},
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
        {"ExperienceLevel", BlockKind::ExperienceLevel},
        {"FXList", BlockKind::Skipped},
        {"FXParticleSystem", BlockKind::Skipped},
        {"FactionVictoryData", BlockKind::Skipped},
        {"FireEffectSystem", BlockKind::Skipped},
        {"FireLogicSystem", BlockKind::Skipped},
        {"FontDefaultSettings", BlockKind::Skipped},
        {"FontSubstitution", BlockKind::Skipped},
        {"GameData", BlockKind::Skipped},
        {"HeaderTemplate", BlockKind::Skipped},
        {"HouseColor", BlockKind::Skipped},
        {"InGameNotificationBox", BlockKind::Skipped},
        {"InGameUI", BlockKind::Skipped},
        {"Language", BlockKind::Skipped},
        {"LargeGroupAudioMap", BlockKind::Skipped},
        {"LinearCampaign", BlockKind::Skipped},
        {"LivingWorldAITemplate", BlockKind::Skipped},
        {"LivingWorldAnimObject", BlockKind::Skipped},
        {"LivingWorldBuilding", BlockKind::Skipped},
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
        {"MappedImage", BlockKind::Skipped},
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
        {"Object", BlockKind::Object},
        {"ObjectCreationList", BlockKind::Skipped},
        {"ObjectReskin", BlockKind::ObjectReskin},
        {"OnlineChatColors", BlockKind::Skipped},
        {"ParticleSystem", BlockKind::Skipped},
        {"PlayerAIType", BlockKind::Skipped},
        {"PlayerTemplate", BlockKind::Skipped},
        {"Rank", BlockKind::Skipped},
        {"Road", BlockKind::Skipped},
        {"Science", BlockKind::Skipped},
        {"ShellMenuScheme", BlockKind::Skipped},
        {"SpecialPower", BlockKind::Skipped},
        {"StanceTemplate", BlockKind::StanceTemplate},
        {"StreamedSound", BlockKind::Skipped},
        {"Upgrade", BlockKind::Skipped},
        {"Weapon", BlockKind::Weapon},
        {"WindowTransition", BlockKind::Skipped},
    }};
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return table;
}();

// The next word of `text` from `at` on, with `at` moved past it.
std::string_view nextWord(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
}

}  // namespace

BlockHeader blockHeaderOf(std::string_view line) {
    // Keys, the commonest lines, are out at the first test.
    if (line.empty() || line.find('=') != std::string_view::npos) return {};
    std::size_t at = 0;
    const std::string_view keyword = nextWord(line, at);
    const auto found = std::lower_bound(kHeaders.begin(), kHeaders.end(), keyword,
                                        [](const Entry& e, std::string_view k) { return e.first < k; });
    if (found == kHeaders.end() || found->first != keyword) return {};
    BlockHeader header;
    header.kind = found->second;
    header.keyword = found->first;
    if (header.kind == BlockKind::Skipped) return header;
    header.name = nextWord(line, at);
    // "Object" alone, as in "EndObject", opens nothing and ends nothing.
    if (header.name.empty()) return {};
    if (header.kind == BlockKind::ChildObject || header.kind == BlockKind::ObjectReskin) header.base = nextWord(line, at);
    while (at < line.size() && line[at] == ' ') ++at;
    header.rest = line.substr(at);
    return header;
}
