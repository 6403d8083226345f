/*
 * Pure data: one string constant per failure and no lookup function, so code picks a text by
 * naming its field. The fields form two groups that a reader must treat differently. The first
 * holds keys, which mean nothing to a player until they are translated; the second holds finished
 * Chinese sentences, nearly all written as the operation, a space and the cause.
 */
#pragma once
// ServerError: failure texts of the game server's operations, one field per
// failure ("<operation>_Error_<n>"). A value is either a localisation key or a
// developer message naming the operation and the cause. Read directly; the
// offline game contacts no server and reads none of them.
#include <string>

namespace Tavo::Game {

// Static inline members give the program a single copy of each string without a source file to
// define them. They are constructed during static initialisation, and no instance of the struct is
// needed.
struct ServerError {
    // Localisation keys.
    static inline const std::string Power_Item_Insufficient_Props = "Power_Item_Insufficient_Props";
    static inline const std::string Item_Insufficient_Props = "Item_Insufficient_Props";
    static inline const std::string Common_Error_1 = "Common_Error_1";
    // Unlike the three keys above, this value differs from its field name, so a key cannot be
    // derived from the name.
    static inline const std::string Coin_Insufficient_Props = "InsufficientGoldTip";

    // Developer messages.
    static inline const std::string CardUpgrade_Error_4 = "卡牌升级 卡牌不存在";
    static inline const std::string CardUpgrade_Error_5 = "卡牌升级 卡牌已达到最大等级";
    static inline const std::string CardDecompose_Error_4 = "卡牌分解 卡牌不存在";
    static inline const std::string CardDecompose_Error_5 = "卡牌分解 卡牌数量不足";
    // The number is no shared cause code: "reward already claimed" is 5 here but 4 in
    // GetPlayerCompetitionReward_Error_4.
    static inline const std::string GetBoxReward_Error_5 = "领取宝箱奖励 奖励已领取";
    static inline const std::string CardOfYourChoice_Error_4 = "自选卡牌 活动未开启";
    static inline const std::string CardOfYourChoice_Error_5 = "自选卡牌 卡牌不在可选列表中";
    static inline const std::string CardOfYourChoice_Error_6 = "自选卡牌 选择次数达到上限";
    static inline const std::string GemExchangeCardBag_Error_4 = "宝石兑换卡包 宝石不足";
    static inline const std::string GetDailyGiftPackReward_Error_5 = "领取每日礼包奖励 礼包未购买";
    static inline const std::string GetDailyGiftPackReward_Error_6 = "领取每日礼包奖励 今日已领取";
    static inline const std::string FlowerRank_Error_4 = "鲜花排行 活动未开启";
    static inline const std::string GetFlowerRankReward_Error_4 = "领取鲜花排行奖励 活动未结束";
    static inline const std::string GetFlowerRankReward_Error_5 = "领取鲜花排行奖励 奖励已领取";
    static inline const std::string HundredfoldCollectionStart_Error_4 = "百倍收集开始 活动未开启";
    // This name and the next three lack the "Error" part, so a search for "_Error_" does not find
    // them.
    static inline const std::string GetHundredfoldCollectionReward_4 = "领取百倍收集奖励 活动未开启";
    static inline const std::string GetHundredfoldCollectionReward_5 = "领取百倍收集奖励 奖励已领取";
    static inline const std::string GetHundredfoldCollectionProgressReward_4 = "领取百倍收集进度奖励 进度未达到";
    static inline const std::string GetHundredfoldCollectionProgressReward_5 = "领取百倍收集进度奖励 奖励已领取";
    static inline const std::string HundredTreasureStart_Error_4 = "百宝开始 活动未开启";
    static inline const std::string GetHundredTreasureReward_Error_4 = "领取百宝奖励 活动未开启";
    static inline const std::string GetHundredTreasureReward_Error_5 = "领取百宝奖励 奖励已领取";
    // Two different refusals to start a level: 3 says the highest level has already been reached,
    // 4 that the level is not unlocked.
    static inline const std::string StartLevel_Error_3 = "开始关卡 已经达到最大关卡";
    static inline const std::string StartLevel_Error_4 = "开始关卡 关卡未解锁";
    static inline const std::string LevelBuy_Error_3 = "关卡购买 道具不足";
    static inline const std::string LevelBuy_Error_4 = "关卡购买 前端上传的复活和后端的对不上";
    // Reports a mismatch, not a shortage: the revive sent by the client does not agree with the
    // server's.
    static inline const std::string LevelUseItem_Error_3 = "关卡使用道具 道具不足";
    static inline const std::string LevelUseItem_Error_4 = "关卡使用道具 道具不可在关卡中使用";
    static inline const std::string LevelResult_Error_3 = "关卡结算 关卡未开始";
    // From here through BuyOperationPackageError_6 the names have no underscore before "Error".
    static inline const std::string MallBuyError_3 = "商城购买 商品已售罄";
    static inline const std::string BuyOperationPackageError_3 = "购买运营礼包 礼包不存在";
    static inline const std::string BuyOperationPackageError_4 = "购买运营礼包 礼包已下架";
    static inline const std::string BuyOperationPackageError_5 = "购买运营礼包 购买次数达到上限";
    static inline const std::string BuyOperationPackageError_6 = "购买运营礼包 订单校验失败";
    static inline const std::string PlayerCompetition_Error_4 = "玩家竞赛 活动未开启";
    static inline const std::string GetPlayerCompetitionReward_Error_4 = "领取玩家竞赛奖励 奖励已领取";
    static inline const std::string PlayerCompetitionActivityFail_Error_4 = "玩家竞赛活动失败 活动未开启";
    static inline const std::string PlayerCompetitionActivityFail_Error_5 = "玩家竞赛活动失败 活动已结束";
    static inline const std::string PowerRecover_Error_3 = "体力恢复 体力已满";
    // The one developer message without an operation prefix; it says only that the time for
    // stamina recovery has not come. Splitting it at a space yields no separate cause.
    static inline const std::string PowerRecover_Error_4 = "还没有到体力恢复时间";
    static inline const std::string BuyAvatarInfo_Error_3 = "购买头像 头像不存在";
    static inline const std::string BuyAvatarInfo_Error_4 = "购买头像 头像已拥有";
    static inline const std::string ChangeAvatarInfo_Error_3 = "更换头像 头像不存在";
    static inline const std::string ChangeAvatarInfo_Error_4 = "更换头像 头像未拥有";
    // Applies to an avatar that is already in use, whereas 4 means the player does not own it.
    static inline const std::string ChangeAvatarInfo_Error_5 = "更换头像 头像已在使用中";
    static inline const std::string ChangeNickName_Error_3 = "修改昵称 昵称不合法";
    static inline const std::string ChangeNickName_Error_4 = "修改昵称 修改昵称次数达到上限";
    // Numbering starts at 2 for this operation, against 3, 4 or 5 for the others in this group.
    static inline const std::string UpdateStarProgress_Error_2 = "星星进度更新 星星数量不足";
    static inline const std::string UpdateStarProgress_Error_3 = "星星进度更新 星星进度未解锁";
};

}  // namespace Tavo::Game
