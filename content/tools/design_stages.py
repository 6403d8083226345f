"""Stages: waves, elites and bosses, terrain, growth, rewards and boards.

Stage 1001 is the tutorial battle (three waves, no terrain). Every later
stage is longer, starts stronger (IniHP / IniATK) and grows faster per wave;
each has elites in the middle and a boss in its last wave.
"""

import random

from content_schema import make_row

COIN = 100001

# Terrain ids of the wave model.
MUD, THORNS, POISON, ICE, WEAK, SILENCE, FOG = (
    400010, 400020, 400030, 400040, 400050, 400060, 400070)

ELITE, BOSS = 2, 3

# Per stage: key, name, four monster slots, IniHP, HP curve, HPGrowth,
# IniATK, attack curve, ATKGrowth, waves, terrain per wave, elite/boss rows,
# coins per kill (normal, elite, boss) and the three wave-reward chests.
# A wave is (slot counts, ); an elite/boss row is (wave, type, monster, HP, Atk).
STAGES = [
    dict(key=1001, name="森林入口", image="Stage_1",
         slots=[30001, 30002, None, None], ini_hp=0, hp_type=1, hp_growth=100,
         ini_atk=0, atk_type=0, atk_growth=0,
         waves=[(3, 0), (3, 2), (4, 2)],
         terrain=[[], [], []],
         bosses=[(3, ELITE, 30003, 220, 7)],
         coins=(2, 8, 15), chests=(1, 2, 3), chest_coins=(60, 80, 120)),
    dict(key=1002, name="兽人营地", image="Stage_2",
         slots=[30001, 30002, None, None], ini_hp=20, hp_type=1, hp_growth=100,
         ini_atk=10, atk_type=4, atk_growth=100,
         waves=[(4, 1), (4, 2), (5, 2), (6, 3), (5, 3)],
         terrain=[[], [(MUD, 2)], [(MUD, 2)], [(MUD, 3), (FOG, 1)],
                  [(MUD, 2), (FOG, 2)]],
         bosses=[(3, ELITE, 30003, 380, 9), (5, BOSS, 30004, 1000, 14)],
         coins=(3, 10, 25), chests=(2, 4, 5), chest_coins=(80, 120, 200)),
    dict(key=1003, name="巨魔石桥", image="Stage_3",
         slots=[30001, 30002, 30005, 30006], ini_hp=40, hp_type=2,
         hp_growth=100, ini_atk=20, atk_type=4, atk_growth=100,
         waves=[(3, 1, 1, 0), (4, 2, 1, 0), (3, 2, 2, 1), (4, 2, 2, 1),
                (3, 2, 3, 2), (3, 2, 3, 2)],
         terrain=[[(MUD, 1)], [(THORNS, 2)], [(MUD, 2), (THORNS, 2)],
                  [(THORNS, 3)], [(MUD, 2), (THORNS, 2)],
                  [(MUD, 3), (THORNS, 3)]],
         bosses=[(3, ELITE, 30003, 520, 11), (5, ELITE, 30007, 800, 14),
                 (6, BOSS, 30008, 1800, 20)],
         coins=(4, 12, 35), chests=(2, 4, 6), chest_coins=(100, 160, 260)),
    dict(key=1004, name="巨魔洞窟", image="Stage_4",
         slots=[30005, 30006, 30001, None], ini_hp=60, hp_type=2,
         hp_growth=100, ini_atk=30, atk_type=4, atk_growth=110,
         waves=[(1, 1, 3), (2, 1, 3), (3, 2, 2), (4, 2, 3), (4, 3, 3),
                (5, 3, 2), (4, 3, 3)],
         terrain=[[(ICE, 1)], [(ICE, 2)], [(ICE, 2), (MUD, 2)],
                  [(FOG, 2), (ICE, 2)], [(ICE, 3), (MUD, 2)],
                  [(FOG, 3), (ICE, 2)], [(ICE, 3), (THORNS, 2)]],
         bosses=[(3, ELITE, 30007, 1000, 16), (5, ELITE, 30007, 1150, 18),
                 (6, ELITE, 30003, 900, 16), (7, BOSS, 30008, 2800, 26)],
         coins=(5, 15, 45), chests=(3, 5, 7), chest_coins=(120, 200, 320)),
    dict(key=1005, name="亡灵墓地", image="Stage_5",
         slots=[30009, 30010, None, None], ini_hp=70, hp_type=2,
         hp_growth=100, ini_atk=30, atk_type=5, atk_growth=100,
         waves=[(5, 1), (6, 2), (6, 3), (7, 3), (7, 4), (8, 4), (8, 4),
                (8, 5)],
         terrain=[[(WEAK, 1)], [(WEAK, 2)], [(SILENCE, 1), (WEAK, 2)],
                  [(THORNS, 2), (WEAK, 2)], [(SILENCE, 2), (WEAK, 2)],
                  [(SILENCE, 2), (THORNS, 2)], [(WEAK, 3), (SILENCE, 2)],
                  [(WEAK, 3), (SILENCE, 3)]],
         bosses=[(3, ELITE, 30011, 900, 20), (5, ELITE, 30011, 1300, 22),
                 (7, ELITE, 30011, 1500, 24), (8, BOSS, 30012, 3800, 32)],
         coins=(6, 18, 60), chests=(3, 6, 8), chest_coins=(150, 250, 400)),
    dict(key=1006, name="幽魂沼泽", image="Stage_6",
         slots=[30009, 30010, 30005, 30006], ini_hp=90, hp_type=2,
         hp_growth=100, ini_atk=40, atk_type=5, atk_growth=100,
         waves=[(3, 1, 2, 0), (4, 2, 2, 1), (4, 2, 3, 1), (5, 2, 3, 2),
                (5, 3, 3, 2), (6, 3, 3, 2), (6, 3, 4, 2), (6, 4, 4, 2)],
         terrain=[[(POISON, 1)], [(MUD, 2), (POISON, 1)],
                  [(ICE, 2), (POISON, 1)], [(POISON, 2), (MUD, 2)],
                  [(ICE, 2), (POISON, 2)], [(POISON, 2), (FOG, 2)],
                  [(POISON, 2), (ICE, 3)], [(POISON, 3), (MUD, 3)]],
         bosses=[(3, ELITE, 30007, 1000, 22), (5, ELITE, 30011, 1700, 26),
                 (7, ELITE, 30007, 1900, 28), (7, ELITE, 30011, 1900, 28),
                 (8, ELITE, 30007, 2100, 30), (8, BOSS, 30012, 4500, 38)],
         coins=(7, 22, 75), chests=(3, 6, 8), chest_coins=(180, 300, 480)),
    dict(key=1007, name="冰封山口", image="Stage_7",
         slots=[30013, 30014, 30009, None], ini_hp=100, hp_type=2,
         hp_growth=100, ini_atk=45, atk_type=5, atk_growth=100,
         waves=[(2, 1, 3), (3, 1, 3), (3, 2, 4), (4, 2, 4), (4, 3, 4),
                (5, 3, 4), (5, 3, 5), (6, 3, 5), (6, 4, 5)],
         terrain=[[(FOG, 2)], [(FOG, 3)], [(FOG, 3), (ICE, 1)],
                  [(SILENCE, 2), (FOG, 3)], [(WEAK, 2), (FOG, 3)],
                  [(ICE, 2), (FOG, 4)], [(SILENCE, 2), (WEAK, 2)],
                  [(FOG, 4), (ICE, 2)], [(FOG, 4), (SILENCE, 3)]],
         bosses=[(3, ELITE, 30015, 1500, 30), (5, ELITE, 30015, 2500, 32),
                 (7, ELITE, 30011, 2600, 34), (8, ELITE, 30015, 2900, 36),
                 (9, BOSS, 30016, 6500, 46)],
         coins=(8, 26, 90), chests=(3, 6, 9), chest_coins=(220, 360, 580)),
    dict(key=1008, name="雪人王座", image="Stage_8",
         slots=[30013, 30014, 30009, 30010], ini_hp=110, hp_type=2,
         hp_growth=100, ini_atk=50, atk_type=5, atk_growth=100,
         waves=[(2, 1, 2, 1), (3, 1, 3, 1), (3, 2, 3, 2), (4, 2, 3, 2),
                (4, 2, 4, 2), (4, 3, 4, 3), (5, 3, 4, 3), (5, 3, 5, 3),
                (5, 4, 5, 3), (5, 3, 4, 3)],
         terrain=[[(MUD, 2), (FOG, 1)], [(THORNS, 2), (ICE, 1)],
                  [(POISON, 1), (WEAK, 2)], [(SILENCE, 2), (MUD, 2)],
                  [(ICE, 2), (FOG, 3)], [(POISON, 2), (THORNS, 2)],
                  [(WEAK, 3), (SILENCE, 2)], [(ICE, 3), (FOG, 3)],
                  [(POISON, 2), (MUD, 3)], [(FOG, 4), (ICE, 3)]],
         bosses=[(3, ELITE, 30015, 1800, 36), (5, ELITE, 30011, 2200, 38),
                 (5, ELITE, 30015, 2200, 38), (7, ELITE, 30015, 3400, 40),
                 (9, ELITE, 30015, 3000, 44), (9, ELITE, 30011, 3000, 44),
                 (10, BOSS, 30012, 4500, 48), (10, BOSS, 30016, 7000, 54)],
         coins=(10, 30, 120), chests=(4, 7, 10),
         chest_coins=(260, 420, 700)),
]

# Growth curves: percent points added when wave k begins (T1 is never added).
GROWTH = {1: 10, 2: 12, 3: 15, 4: 5, 5: 6}


def growth_rows():
    return [make_row("MonsterHPGrowthTable", TypeID=t,
                     **{"T%d" % k: (0 if k == 1 else step)
                        for k in range(1, 16)})
            for t, step in GROWTH.items()]


def stage_rows():
    refresh, templates, bosses, terrain = [], [], [], []
    rewards, first_clear = [], []
    for number, s in enumerate(STAGES, start=1):
        slots = s["slots"]
        refresh.append(make_row(
            "MonsterRefreshTable", Key=s["key"], Name=s["name"], BG="0",
            SpawnTmpl=number, UnitTmpl=1, TerraTmpl=number,
            Monster1=slots[0], Monster2=slots[1], Monster3=slots[2],
            Monster4=slots[3], IniHP=s["ini_hp"], HPType=s["hp_type"],
            HPGrowth=s["hp_growth"], IniATK=s["ini_atk"],
            ATKType=s["atk_type"], ATKGrowth=s["atk_growth"]))
        for wave, counts in enumerate(s["waves"], start=1):
            cols = {"Mon%dCnt" % (i + 1): c
                    for i, c in enumerate(counts) if slots[i] is not None}
            templates.append(make_row(
                "MonsterRefreshTemplateTable", Key=number * 100 + wave,
                TmplNo=number, Wave=wave, IntervalMin=200, IntervalMax=500,
                **cols))
        for wave, pairs in enumerate(s["terrain"], start=1):
            cols = {}
            for i, (tid, count) in enumerate(pairs, start=1):
                cols["Terra_%dID" % i] = tid
                cols["Terra_%dCnt" % i] = count
            terrain.append(make_row("TerrainEffectsTable",
                                    Key=number * 100 + wave, TempID=number,
                                    Wave=wave, **cols))
        for i, (wave, kind, mon, hp, atk) in enumerate(s["bosses"], start=1):
            bosses.append(make_row("BossMonsterTable", Key=s["key"] * 10 + i,
                                   Stage=s["key"], Wave=wave, Montype=kind,
                                   MonID=mon, HP=hp, Atk=atk))
        mob, elite, boss = s["coins"]
        rewards.append(make_row("LevelRewardTable", Stage=s["key"],
                                MobCoin=mob, EliteCoin=elite, BOSSCoin=boss))
        w1, w2, w3 = s["chests"]
        c1, c2, c3 = s["chest_coins"]
        lead = [b[2] for b in s["bosses"] if b[1] == BOSS] or \
            [b[2] for b in s["bosses"]]
        first_clear.append(make_row(
            "LevelFirstClearTable", Stage=s["key"], StageImage=s["image"],
            MonsterId=lead[0], Wave1=w1, Wave2=w2, Wave3=w3,
            ItemID1=COIN, ItemCnt1=c1, ItemID2=COIN, ItemCnt2=c2,
            ItemID3=COIN, ItemCnt3=c3))
    return refresh, templates, bosses, terrain, rewards, first_clear


# Shop draw weights for the tiers 10..14 after each won wave. Tier 10 has
# no card colours in the game's tier tables, so no unit uses it and its
# weight stays 0.
DRAW_WEIGHTS = [
    [0, 60, 35, 5, 0], [0, 50, 40, 10, 0], [0, 40, 40, 18, 2],
    [0, 35, 40, 20, 5], [0, 30, 38, 25, 7], [0, 25, 35, 30, 10],
    [0, 20, 35, 32, 13], [0, 15, 32, 35, 18], [0, 10, 30, 37, 23],
]


def draw_rows():
    return [make_row("UnitDrawTable", Key=w, TmplID=1, Wave=w, Weight=weights)
            for w, weights in enumerate(DRAW_WEIGHTS, start=1)]


WIDTH, HEIGHT = 7, 5

# Tutorial boards, one per tutorial wave: the barriers frame the prescribed
# routes and never touch a route or placement cell.
TUTORIAL_BOARDS = {1: [10, 12, 30, 34], 2: [11, 18, 29, 35],
                   3: [10, 12, 25, 28]}


def cell(x, y):
    return x + WIDTH * y + 1


def connected(barriers):
    free = [i for i in range(1, WIDTH * HEIGHT + 1) if i not in barriers]
    seen, todo = {free[0]}, [free[0]]
    while todo:
        i = todo.pop()
        x, y = (i - 1) % WIDTH, (i - 1) // WIDTH
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            n = cell(nx, ny)
            if 0 <= nx < WIDTH and 0 <= ny < HEIGHT and n not in barriers \
                    and n not in seen:
                seen.add(n)
                todo.append(n)
    return len(seen) == len(free)


def random_board(rng, count):
    """Barrier cells with at most one in the start row, none on the walker's
    start cell (3, 0), and every free cell reachable from every other."""
    while True:
        cells = set(rng.sample(range(1, WIDTH * HEIGHT + 1), count))
        if cell(3, 0) in cells or len([c for c in cells if c <= WIDTH]) > 1:
            continue
        if connected(cells):
            return sorted(cells)


def board_rows():
    rng = random.Random(20240515)
    rows = [make_row("BoardTemplateTable", ID=i, Map=m)
            for i, m in TUTORIAL_BOARDS.items()]
    for tid in range(4, 91):
        if tid >= 71:
            count = rng.randint(3, 5)     # second wave
        elif tid >= 51:
            count = rng.randint(2, 4)     # first wave
        else:
            count = rng.randint(3, 7)     # third wave on
        rows.append(make_row("BoardTemplateTable", ID=tid,
                             Map=random_board(rng, count)))
    return rows
