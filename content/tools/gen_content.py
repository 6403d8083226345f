#!/usr/bin/env python3
"""Writes the game's content set (the sixteen tables, the string table and
the settings asset) and the broken fixture of the content consistency test.

    python3 content/tools/gen_content.py            # write content/
    python3 content/tools/gen_content.py --report   # also print the balance

The JSON files are what the game reads; this script only keeps them
consistent and reproducible. Python 3 standard library only.
"""

import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from content_schema import make_row  # noqa: E402
import design_meta as meta  # noqa: E402
import design_stages as stages  # noqa: E402
import design_units as units  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, ".."))
FIXTURE = os.path.normpath(os.path.join(
    CONTENT, "..", "tests", "content", "fixtures", "broken"))


def dump_rows(rows):
    """One row per line keeps diffs of the tables readable."""
    lines = [json.dumps(r, ensure_ascii=False, separators=(", ", ": "))
             for r in rows]
    return "[\n  " + ",\n  ".join(lines) + "\n]\n"


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build_tables():
    refresh, templates, bosses, terrain, rewards, first = stages.stage_rows()
    return {
        "BuffTable": units.BUFFS,
        "UnitTable": units.UNITS,
        "UnitUnlockTable": units.UNLOCKS,
        "SkillBuffTable": units.SKILLS,
        "MonsterRefreshTable": refresh,
        "MonsterRefreshTemplateTable": templates,
        "BossMonsterTable": bosses,
        "MonsterHPGrowthTable": stages.growth_rows(),
        "BoardTemplateTable": stages.board_rows(),
        "ItemTable": meta.ITEMS,
        "LevelRewardTable": rewards,
        "LevelFirstClearTable": first,
        "TalentTable": meta.talent_rows(),
        "PublicConfigTable": meta.SETTINGS,
        "UnitDrawTable": stages.draw_rows(),
        "TerrainEffectsTable": terrain,
    }


def write_set(root, tables, strings, game_info):
    for name, rows in tables.items():
        write(root, "Assets/ABAssetRemote/Json/%s.json" % name, dump_rows(rows))
    write(root, "Localization/QPRXTable.json",
          json.dumps(strings, ensure_ascii=False, indent=2) + "\n")
    write(root, "Assets/ABAsset/GameInfoDef.asset",
          json.dumps(game_info, ensure_ascii=False, indent=2) + "\n")


def pick(rows, column, keep):
    return [r for r in rows if r[column] in keep]


def fixture_tables(tables):
    """A one-stage, two-wave copy of the content that is consistent except
    for ONE reference: the stage's first monster slot names unit 30002,
    which the fixture's unit table lacks."""
    t = copy.deepcopy(tables)
    heroes = {10001, 10002, 20002}
    monsters = {30001, 30003}
    t["UnitTable"] = pick(t["UnitTable"], "Key", heroes | monsters)
    t["UnitUnlockTable"] = pick(t["UnitUnlockTable"], "ID", heroes)
    skills = {s for u in t["UnitTable"] for s in u["Skill"]}
    t["SkillBuffTable"] = pick(t["SkillBuffTable"], "ID", skills)
    buffs = {s["Buff"] for s in t["SkillBuffTable"] if s["Buff"]}
    t["BuffTable"] = pick(t["BuffTable"], "ID", buffs)
    for name, column in (("MonsterRefreshTable", "Key"),
                         ("LevelRewardTable", "Stage"),
                         ("LevelFirstClearTable", "Stage"),
                         ("BossMonsterTable", "Stage")):
        t[name] = pick(t[name], column, {1001})
    t["MonsterRefreshTable"][0].update(Monster1=30002, Monster2=30001)
    t["MonsterRefreshTemplateTable"] = [
        make_row("MonsterRefreshTemplateTable", Key=101, TmplNo=1, Wave=1,
                 Mon1Cnt=1, Mon2Cnt=2, IntervalMin=200, IntervalMax=500),
        make_row("MonsterRefreshTemplateTable", Key=102, TmplNo=1, Wave=2,
                 Mon2Cnt=3, IntervalMin=200, IntervalMax=500),
    ]
    t["BossMonsterTable"] = [make_row("BossMonsterTable", Key=10011,
                                      Stage=1001, Wave=2, Montype=2,
                                      MonID=30003, HP=200, Atk=7)]
    first = t["LevelFirstClearTable"][0]
    first.update(MonsterId=30003, Wave1=1, Wave2=2, Wave3=2)
    t["TerrainEffectsTable"] = pick(t["TerrainEffectsTable"], "TempID", {1})[:2]
    t["MonsterHPGrowthTable"] = pick(t["MonsterHPGrowthTable"], "TypeID", {1})
    t["BoardTemplateTable"] = t["BoardTemplateTable"][:3]
    t["TalentTable"] = t["TalentTable"][:3]
    t["UnitDrawTable"] = t["UnitDrawTable"][:1]
    for row in t["PublicConfigTable"]:
        if row["ID"] == 2001:
            row["Value"] = "10001,10002,20002"
    return t


def balance_report(tables):
    """Per wave: normal-monster HP and attack after stage and wave scaling,
    plus elite/boss HP, to eyeball that difficulty rises."""
    units_by_key = {u["Key"]: u for u in tables["UnitTable"]}
    curves = {g["TypeID"]: g for g in tables["MonsterHPGrowthTable"]}
    templates = tables["MonsterRefreshTemplateTable"]
    for s, stage in zip(tables["MonsterRefreshTable"], stages.STAGES):
        print("stage %d %s" % (s["Key"], s["Name"]))
        rows = [r for r in templates if r["TmplNo"] == s["SpawnTmpl"]]
        hp_grow = atk_grow = 0
        for r in rows:
            w = r["Wave"]
            if w > 1:
                hp_grow += curves[s["HPType"]]["T%d" % w]
                if s["ATKType"]:
                    atk_grow += curves[s["ATKType"]]["T%d" % w]
            hp_rate = (1 + s["IniHP"] / 100) * (1 + hp_grow / 100 * s["HPGrowth"] / 100)
            atk_rate = (1 + s["IniATK"] / 100) * (1 + atk_grow / 100 * s["ATKGrowth"] / 100)
            total_hp = total_atk = count = 0
            for i in range(1, 5):
                n, mon = r["Mon%dCnt" % i], s["Monster%d" % i]
                if n and mon:
                    total_hp += n * units_by_key[mon]["HP"] * hp_rate
                    total_atk += n * units_by_key[mon]["Atk"] * atk_rate
                    count += n
            extra = sum(b[3] for b in stage["bosses"] if b[0] == w)
            print("  wave %2d: %2d mobs, mob HP %6.0f, mob atk %5.0f, elite/boss HP %6d"
                  % (w, count, total_hp, total_atk, extra))


def main():
    tables = build_tables()
    strings = meta.string_table()
    write_set(CONTENT, tables, strings, meta.GAME_INFO)
    write_set(FIXTURE, fixture_tables(tables), strings, meta.GAME_INFO)
    if "--report" in sys.argv:
        balance_report(tables)


if __name__ == "__main__":
    main()
