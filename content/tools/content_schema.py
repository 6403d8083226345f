"""Column lists of the sixteen configuration tables.

Each table maps to an ordered list of (column, kind). Kinds:
  int, float, text       required value of that kind
  int?, float?           optional value (written as null when empty)
  ints                   list of integers
  ints?                  list of optional integers
The order is the order the game's row types declare, so rows written from
these lists read naturally next to the code.
"""

BUFF_FLOAT_ATTRS = [
    "AtkFlat", "AtkPct", "MaxHpFlat", "MaxHpPct", "SheildCvt", "SheildPct",
    "SpdPct", "CrtRate", "CrtRes", "CrtDmg", "CrtDmgRes", "HitRate",
    "DodgeRate", "Lifesteal", "DmgRefl", "CDPct", "AtkSpd", "DmgDeal",
]
BUFF_INT_ATTRS = [
    "DmgTaken", "BossDmgDeal", "BossDmgTaken", "HealDeal", "HealTaken",
    "SheildDeal", "SheildTaken", "PhysicalDeal", "FireDeal", "IceDeal",
    "ThunderDeal", "LightDeal", "DarkDeal", "PhysicalTaken", "FireTaken",
    "IceTaken", "ThunderTaken", "LightTaken", "DarkTaken",
]
TALENT_ATTRS = [
    "AtkFlat", "AtkPct", "HPFlat", "HPPct", "SHD", "CrtRate", "CrtRes",
    "CrtDmg", "CrtDmgRes", "HitRate", "DodgeRate", "Lifesteal", "DmgRefl",
    "CDPct", "AtkSpd", "DmgDeal", "DmgTaken", "BossDmgDeal", "BossDmgTaken",
    "HealDeal", "HealTaken", "SheildDeal", "SheildTaken", "PhysicalDeal",
    "FireDeal", "IceDeal", "ThunderDeal", "LightDeal", "DarkDeal",
]

SCHEMA = {
    "BoardTemplateTable": [("ID", "int"), ("Map", "ints")],
    "BossMonsterTable": [
        ("Key", "int"), ("Stage", "int"), ("Wave", "int"), ("Montype", "int"),
        ("MonID", "int"), ("HP", "int"), ("Atk", "int"),
    ],
    "BuffTable": [
        ("ID", "int"), ("Name", "text"), ("Desc", "text"), ("ParaDesc", "text"),
        ("Para", "ints"), ("TrgType", "int?"), ("TrgPara", "int?"),
        ("TrgChance", "int?"), ("SkillCDFlat", "int?"), ("SkillCDPct", "int?"),
        ("BUFFDurationType", "int?"), ("BUFFDurationPara", "int?"),
        ("Number", "int?"), ("Multi", "float?"), ("AggroRngPct", "float?"),
        ("BulletCnt", "int?"), ("Penetration", "int?"), ("Bounce", "int?"),
        ("Duration", "float?"), ("DmgIntvl", "float?"), ("DmgCnt", "int?"),
        ("DmgRngPct", "float?"), ("BulletRngPct", "float?"),
    ] + [(c, "float?") for c in BUFF_FLOAT_ATTRS]
      + [(c, "int?") for c in BUFF_INT_ATTRS]
      + [("MutExBuff", "ints?"), ("ReplaceBUff", "ints?"), ("Stack", "int?")],
    "ItemTable": [
        ("ID", "int"), ("Name", "text"), ("Caption", "text"), ("Type", "int?"),
        ("Rarity", "int"), ("Desc", "text"), ("Source", "ints"),
        ("Name_en", "text"), ("Desc_en", "text"),
    ],
    "LevelFirstClearTable": [
        ("Stage", "int"), ("StageImage", "text"), ("MonsterId", "int"),
        ("Wave1", "int"), ("Wave2", "int"), ("Wave3", "int"),
        ("ItemID1", "int"), ("ItemCnt1", "int"), ("ItemID2", "int"),
        ("ItemCnt2", "int"), ("ItemID3", "int"), ("ItemCnt3", "int"),
    ],
    "LevelRewardTable": [
        ("Stage", "int"), ("MobCoin", "int"), ("EliteCoin", "int"),
        ("BOSSCoin", "int"),
    ],
    "MonsterHPGrowthTable": [("TypeID", "int")]
        + [("T%d" % i, "int") for i in range(1, 16)],
    "MonsterRefreshTable": [
        ("Key", "int"), ("Name", "text"), ("BG", "text"), ("SpawnTmpl", "int"),
        ("UnitTmpl", "int"), ("TerraTmpl", "int"), ("Monster1", "int?"),
        ("Monster2", "int?"), ("Monster3", "int?"), ("Monster4", "int?"),
        ("IniHP", "int"), ("HPType", "int"), ("HPGrowth", "int"),
        ("IniATK", "int"), ("ATKType", "int"), ("ATKGrowth", "int"),
        ("BUFF", "ints?"),
    ],
    "MonsterRefreshTemplateTable": [
        ("Key", "int"), ("TmplNo", "int"), ("Wave", "int?"),
        ("Mon1Cnt", "int?"), ("Mon2Cnt", "int?"), ("Mon3Cnt", "int?"),
        ("Mon4Cnt", "int?"), ("IntervalMin", "int"), ("IntervalMax", "int"),
        ("Event", "int?"),
    ],
    "PublicConfigTable": [
        ("ID", "int"), ("Name", "text"), ("Desc", "text"), ("Value", "text"),
    ],
    "SkillBuffTable": [
        ("ID", "int"), ("Name", "text"), ("Desc", "text"), ("Icon", "text"),
        ("SubEffect", "ints"), ("TrgType", "int?"), ("TrgPara", "int?"),
        ("TrgChance", "int?"), ("TargetType", "int?"), ("TargetPara", "int?"),
        ("EffectType", "int?"), ("Buff", "int?"), ("Base", "int?"),
        ("Multi", "int?"), ("Knockback", "int?"), ("AggroRng", "int?"),
        ("BulletCnt", "int?"), ("Penetration", "int?"), ("Bounce", "int?"),
        ("Duration", "float?"), ("DmgIntvl", "float?"), ("DmgCnt", "int?"),
        ("DmgRng", "int?"), ("BulletRng", "int?"), ("BulletSpd", "int?"),
        ("ElmtTyPe", "int?"), ("ReplaceSkill", "int?"), ("ParaDesc", "text"),
        ("Para", "int?"),
    ],
    "TalentTable": [
        ("Key", "int"), ("Name", "text"), ("Desc", "text"), ("MatCnt", "int"),
        ("Type", "int?"),
    ] + [(c, "int?") for c in TALENT_ATTRS]
      + [("Sp", "int?"), ("Name_en", "text"), ("Desc_en", "text")],
    "TerrainEffectsTable": [
        ("Key", "int"), ("TempID", "int"), ("Wave", "int"),
        ("Terra_1ID", "int?"), ("Terra_1Cnt", "int?"),
        ("Terra_2ID", "int?"), ("Terra_2Cnt", "int?"),
    ],
    "UnitDrawTable": [
        ("Key", "int"), ("TmplID", "int"), ("Wave", "int"), ("Weight", "ints"),
    ],
    "UnitTable": [
        ("Key", "int"), ("Name", "text"), ("Resource", "text"),
        ("Portrait", "text"), ("SkelmPath", "text"), ("Desc", "text"),
        ("Class", "int?"), ("Tier", "int"), ("Atk", "int?"), ("HP", "int?"),
        ("Spd", "int?"), ("Price", "int?"), ("Skill", "ints"),
        ("Name_en", "text"), ("Desc_en", "text"),
    ],
    "UnitUnlockTable": [
        ("ID", "int"), ("Name", "text"), ("UnitType", "int"), ("Type", "int"),
        ("Para", "int?"),
    ],
}


def blank(kind):
    """The value written for a column the row leaves unset."""
    if kind.endswith("?") and not kind.startswith("ints"):
        return None
    return {"int": 0, "float": 0.0, "text": "", "ints": [], "ints?": []}[kind]


def make_row(table, **values):
    """A row with every column of the table, in declaration order.

    Unknown column names are a generator bug and raise at once. Values of
    float columns are written as floats so the file shows their kind.
    """
    columns = SCHEMA[table]
    names = {name for name, _ in columns}
    for name in values:
        if name not in names:
            raise KeyError("%s has no column %s" % (table, name))
    row = {}
    for name, kind in columns:
        value = values.get(name, blank(kind))
        if value is not None and kind.startswith("float"):
            value = float(value)
        row[name] = value
    return row
