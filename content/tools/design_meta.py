"""Items, public settings, the talent track, the string table and the
settings asset."""

from content_schema import make_row
from design_stages import COIN

ITEMS = [
    make_row("ItemTable", ID=COIN, Name="金币", Caption="通用货币", Type=1,
             Rarity=1, Desc="用于激活天赋，可在战斗和关卡宝箱中获得",
             Source=[1, 2], Name_en="Gold",
             Desc_en="Activates talents. Earned in battles and stage chests."),
]


def setting(sid, name, desc, value):
    return make_row("PublicConfigTable", ID=sid, Name=name, Desc=desc,
                    Value=value)


STEPS = 10  # the route's step budget before talents

SETTINGS = [
    setting(2001, "初始解锁单位", "开局解锁的单位（仅供参考）",
            "10001,10002,10003,10005,10006,20002"),
    setting(2002, "初始步数", "每波可走的路线步数", str(STEPS)),
    setting(2003, "开局背包", "战斗开始时背包里的单位",
            "10001,10002,20002"),
    setting(2004, "新手引导步数", "新手战斗每波的步数显示",
            ",".join([str(STEPS)] * 3)),
    setting(2005, "新手引导粮食", "新手战斗每波胜利获得的粮食", "5,5,5"),
    setting(3001, "金币道具", "金币的道具ID", str(COIN)),
    setting(4001, "刷新价格", "商店刷新一次花费的粮食", "2"),
    setting(4002, "波次奖励", "每赢一波获得的粮食", "4"),
    setting(5001, "初始道具", "首次进入游戏获得的道具：道具ID,数量|…",
            "%d,100" % COIN),
]

# Special talents, by talent level: (name, English name, desc, English desc).
SPECIAL_TALENTS = {
    3: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
    6: ("药剂大师 I", "Potion Master I", "解锁强效力量药剂",
        "Unlocks the Greater Strength Potion"),
    9: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
    12: ("初始游侠", "Starting Ranger", "开局背包中的弓箭手替换为游侠",
         "The starting Archer becomes a Ranger"),
    15: ("药剂强化", "Potion Enhancement", "开局背包中的力量药剂替换为强效力量药剂",
         "The starting Strength Potion becomes a Greater Strength Potion"),
    20: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
    25: ("药剂大师 II", "Potion Master II", "解锁大师药剂",
         "Unlocks the Master Potion"),
    30: ("初始指挥官", "Starting Commander", "开局背包中的剑士替换为指挥官",
         "The starting Swordsman becomes a Commander"),
    35: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
    40: ("药剂大师 III", "Potion Master III", "解锁传奇秘药",
         "Unlocks the Legendary Elixir"),
    45: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
    50: ("行军步数", "Route Step", "每波路线步数+1", "+1 route step each wave"),
}

TALENT_COUNT = 50


def talent_cost(level):
    cost = 40 + 15 * (level - 1)
    if level in SPECIAL_TALENTS:
        cost = cost * 3 // 2
    return max(50, int(round(cost, -1)))


def talent_rows():
    rows, attack_turn = [], True
    for level in range(1, TALENT_COUNT + 1):
        if level in SPECIAL_TALENTS:
            name, name_en, desc, desc_en = SPECIAL_TALENTS[level]
            rows.append(make_row("TalentTable", Key=level, Name=name,
                                 Desc=desc, MatCnt=talent_cost(level), Type=1,
                                 Name_en=name_en, Desc_en=desc_en))
            continue
        late = level > 25
        if attack_turn:
            value = 4 if late else 3
            rows.append(make_row(
                "TalentTable", Key=level, Name="攻击强化",
                Desc="全体英雄攻击+%d%%" % value, MatCnt=talent_cost(level),
                AtkPct=value, Name_en="Attack Boost",
                Desc_en="All heroes +%d%% attack" % value))
        else:
            value = 5 if late else 4
            rows.append(make_row(
                "TalentTable", Key=level, Name="生命强化",
                Desc="全体英雄生命+%d%%" % value, MatCnt=talent_cost(level),
                HPPct=value, Name_en="Health Boost",
                Desc_en="All heroes +%d%% max HP" % value))
        attack_turn = not attack_turn
    return rows


LOCALES = [
    {"code": "zh-CN", "name": "Chinese (Simplified) (zh-CN)"},
    {"code": "zh-hant", "name": "Chinese (Traditional) (zh-hant)"},
    {"code": "en", "name": "English (en)"},
]

# key: (English, Simplified Chinese, Traditional Chinese)
STRINGS = {
    "Stage": ("Stage", "关卡", "關卡"),
    "Victory": ("Victory", "胜利", "勝利"),
    "Defeat": ("Defeat", "失败", "失敗"),
    "Level not unlocked": ("Level not unlocked", "关卡未解锁", "關卡未解鎖"),
    "UIGuide1": ("Activate a talent to make your heroes stronger!",
                 "激活天赋，让你的英雄变得更强！", "激活天賦，讓你的英雄變得更強！"),
    "Buff_100051": ("Damage +{0}% this wave", "本波伤害+{0}%", "本波傷害+{0}%"),
    "Buff_100071": ("Faith: damage +{0}% this wave", "信仰：本波伤害+{0}%",
                    "信仰：本波傷害+{0}%"),
    "Buff_100081": ("War cry: attack +{0}", "战吼：攻击+{0}", "戰吼：攻擊+{0}"),
    "Buff_100091": ("Last stand: damage +{0}% this wave, damage taken -20%",
                    "背水一战：本波伤害+{0}%，受到伤害-20%",
                    "背水一戰：本波傷害+{0}%，受到傷害-20%"),
    "Buff_100101": ("Blessing: attack +{0}", "祝福：攻击+{0}", "祝福：攻擊+{0}"),
    "Buff_100111": ("Foresight: damage +{0}% this wave", "预知：本波伤害+{0}%",
                    "預知：本波傷害+{0}%"),
    "Buff_100121": ("Stone skin: damage +{0}% this wave, damage taken -30%",
                    "石肤：本波伤害+{0}%，受到伤害-30%",
                    "石膚：本波傷害+{0}%，受到傷害-30%"),
    "Buff_100161": ("Dark pact: damage +{0}% this wave", "黑暗契约：本波伤害+{0}%",
                    "黑暗契約：本波傷害+{0}%"),
    "Buff_200011": ("Squad +{0} hero", "小队人数+{0}", "小隊人數+{0}"),
    "Buff_200021": ("Attack +{0}", "攻击+{0}", "攻擊+{0}"),
    "Buff_400020": ("Thorns: attack {0} this wave", "荆棘：本波攻击{0}",
                    "荊棘：本波攻擊{0}"),
    "Buff_400030": ("Poisoned: damage {0}%, loses 10% max HP every 2 s",
                    "中毒：伤害{0}%，每2秒损失10%最大生命",
                    "中毒：傷害{0}%，每2秒損失10%最大生命"),
    "Buff_400050": ("Weakened: damage {0}%, max HP -25% this wave",
                    "虚弱：本波伤害{0}%，最大生命-25%",
                    "虛弱：本波傷害{0}%，最大生命-25%"),
}


def string_table():
    return {
        "name": "QPRXTable",
        "locales": LOCALES,
        "entries": {key: {"en": en, "zh-CN": cn, "zh-hant": tw}
                    for key, (en, cn, tw) in STRINGS.items()},
    }


GAME_INFO = {
    "type": "GameInfoDef",
    "fields": {
        "ServerHost": "https://api.tavo.example:8021",
        "ServerHostPay": "https://pay.tavo.example:8031",
        "ServerHostLobby": "wss://lobby.tavo.example:8041",
        "gameName": "tavogame",
        "GameId": 1003,
        "ServerId": 1,
        "ChannelID": 1,
        "Version": 1,
        "TimeZone": "Asia/Shanghai",
        "curCastleIndex": 1,
    },
}
