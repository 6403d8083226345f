/*
 * Loads the configuration tables in parallel, then turns text settings into typed fields and picks
 * the display language of some tables. Init builds a single promise chain: settings first,
 * language second, and the completion flag at the end. Two levels of parsing serve it: the
 * file-local helpers throw on bad text, while the public list parsers catch that, log it and
 * return an empty list. Code that needs the parsed settings has to wait for the flag.
 */
#include "game/core/ConfigManager.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/core/LocalizationStringManager.h"
#include "game/core/RemoteTableSource.h"

namespace Tavo::Game {
namespace {

constexpr std::string_view kTableFolder = "Json/";
constexpr std::string_view kTableExtension = ".json";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Blank text has no first character to keep; without this return the length below would be
    // computed from npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// Decimal signed 32-bit integer; surrounding white space and a leading sign
// are allowed. Throws std::invalid_argument or std::out_of_range.
int ParseInt32(std::string_view text) {
    std::string_view digits = Trim(text);
    // One sign at most: from_chars takes a leading '-' itself, so after a '+'
    // only a digit may follow.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() < '0' || digits.front() > '9')
            throw std::invalid_argument("\"" + std::string(text) + "\" is no decimal integer");
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the general failure so that a well-formed but too large number, such as
    // 3000000000, is reported as a range error.
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("\"" + std::string(text) + "\" is outside the 32-bit integer range");
    // The end check rejects trailing characters: for "12x" from_chars succeeds with 12 but stops
    // at the x.
    if (ec != std::errc() || digits.empty() || end != digits.data() + digits.size())
        throw std::invalid_argument("\"" + std::string(text) + "\" is no decimal integer");
    return value;
}

std::vector<int> ParsePieces(std::string_view text) {
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, npos serves as the length and takes the rest of the text. So
        // "1,2" yields "1" then "2", and "1," ends with an empty piece that throws.
        values.push_back(ParseInt32(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) return values;
        start = comma + 1;
    }
}

std::string TablePath(std::string_view tableName) {
    return std::string(kTableFolder) + std::string(tableName) + std::string(kTableExtension);
}

// A template because the row types are only required to share these four member names. The default
// texts are overwritten in place and cannot be recovered from the rows afterwards.
template <class Loader>
void CopyEnglishTexts(Loader& loader) {
    for (const auto& row : loader.GetAllItems()) {
        row->Name = row->Name_en;
        row->Desc = row->Desc_en;
    }
}

}  // namespace

template <class T>
Kiva::Promise<void> ConfigManager::CreateLoadTask(JsonDataLoader<T>& loader) {
    // The file name comes from the row type itself, so a loader cannot be paired with another
    // table's path.
    return loader.LoadData(TablePath(T::TableName), RemoteTableSource());
}

void ConfigManager::Init() {
    Singleton<ConfigManager>::Init();
    const std::vector<Kiva::Promise<void>> tasks{
        CreateLoadTask(BuffTableLoader),
        CreateLoadTask(CharaTableLoader),
        CreateLoadTask(CharaUnlockTable),
        CreateLoadTask(SkillBuffTableLoader),
        CreateLoadTask(MonsterRefreshTableLoader),
        CreateLoadTask(MonsterRefreshTemplateTableLoader),
        CreateLoadTask(BossMonsterTableLoader),
        CreateLoadTask(MonsterHPGrowthTableLoader),
        CreateLoadTask(BoardTemplateTableLoader),
        CreateLoadTask(ItemTableLoader),
        CreateLoadTask(LevelRewardTableLoader),
        CreateLoadTask(LevelFirstClearTableLoader),
        CreateLoadTask(TalentTableLoader),
        CreateLoadTask(PublicConfigTableLoader),
        CreateLoadTask(UnitDrawTableLoader),
        CreateLoadTask(TerrainEffectsTableLoader),
    };
    // Waits for every table, failed or not, so that loadDone never comes while
    // a table is still on its way; the first failure decides the error.
    Kiva::Promise<void>::AllSettled(tasks)
        .Then([this] {
            // Comes before the language step, so an exception thrown here also skips the English
            // copy.
            setPublicConfigArgument();
            setTableLocalizationString();
        })
        .Catch([](std::exception_ptr error) { HandleLoadError(error); })
        .Finally([this] { OnLoadComplete(); })
        .Done();
}

// List settings with bad text become empty and parsing goes on, but a bad single number throws and
// ends the method. Fields assigned earlier keep their new values: a malformed CoinId leaves the
// three settings above it applied and the ones below it at their defaults.
void ConfigManager::setPublicConfigArgument() {
    // The explicit return type keeps this a reference; plain deduction would copy the string on
    // each call.
    auto value = [this](int id) -> const std::string& { return PublicConfigTableLoader.GetInfoById(id).Value; };
    StartUnlockUnit = ParseIntList(value(kStartUnlockUnitId));
    StartBushu = ParseInt32(value(kStartBushuId));
    BattleStartBagUnits = ParseIntList(value(kBattleStartBagUnitsId));
    CoinId = ParseInt32(value(kCoinIdId));
    RefreshShopBattleCoinNum = ParseInt32(value(kRefreshShopBattleCoinNumId));
    WaveRewardBattleCoinNum = ParseInt32(value(kWaveRewardBattleCoinNumId));
    InitialtItemData = Parse2DIntList(value(kInitialItemDataId));
    Guide123Bushu = ParseIntList(value(kGuide123BushuId));
    Guide123BattleCoin = ParseIntList(value(kGuide123BattleCoinId));
    Kiva::Log::Info("全局配置参数初始化完成");
}

void ConfigManager::setTableLocalizationString() {
    // The language is checked once, after the tables have arrived, so a later language change does
    // not alter the rows here.
    if (LocalizationStringManager::Inst()->GetLanguageName() != "en") return;
    CopyEnglishTexts(CharaTableLoader);
    CopyEnglishTexts(ItemTableLoader);
    CopyEnglishTexts(TalentTableLoader);
}

void ConfigManager::HandleLoadError(const std::exception_ptr& error) {
    Kiva::Log::Error("配置表加载失败，请检查JSON文件路径和格式");
    Kiva::Log::Error(Kiva::ErrorMessage(error));
}

// Last in the chain, so on success whoever sees the flag also sees the parsed settings.
void ConfigManager::OnLoadComplete() {
    loadDone = true;
    Kiva::Log::Info("所有配置表加载完成");
}

std::vector<int> ConfigManager::ParseIntList(std::string_view input) {
    // Blank input is answered here because ParsePieces would treat it as an empty piece and throw,
    // logging an error for a setting that is merely empty.
    if (Trim(input).empty()) return {};
    try {
        // All or nothing: "1,x,3" gives an empty list, not the 1 read before the failure.
        return ParsePieces(input);
    } catch (const std::exception& e) {
        Kiva::Log::Error(Kiva::FormatIndexed("解析整型列表失败: {0}\nError: {1}", input, e.what()));
        return {};
    }
}

std::vector<std::vector<int>> ConfigManager::Parse2DIntList(std::string_view input) {
    if (Trim(input).empty()) return {};
    try {
        std::vector<std::vector<int>> result;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = input.find('|', start);
            // Calls ParsePieces rather than ParseIntList so that a bad row throws and discards the
            // whole result instead of slipping in as an empty row. In "1001,5|1002,10" the bar is
            // at index 6, so the first row is the six characters before it and the next starts at
            // 7. An empty row, as in "1,2||3,4", fails the whole text.
            result.push_back(ParsePieces(input.substr(start, bar == std::string_view::npos ? bar : bar - start)));
            if (bar == std::string_view::npos) return result;
            start = bar + 1;
        }
    } catch (const std::exception& e) {
        Kiva::Log::Error(Kiva::FormatIndexed("解析二维整型列表失败: {0}\nError: {1}", input, e.what()));
        return {};
    }
}

}  // namespace Tavo::Game
