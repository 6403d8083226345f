"""Heroes, items, monsters, their skills and the buffs they hand out.

Units of measure follow the tables: ranges, areas and speeds in pixels
(1 world unit = 100 px), cool-downs in milliseconds, durations in seconds.

Rules kept by every row here (the consistency test checks them too):
- A melee strike (EffectType 1) hits around the attacker, so its DmgRng
  (a diameter) is at least 2 * AggroRng + 100: the target stops within
  AggroRng plus both body radii and must still fall inside the strike.
- Monster basic attacks are direct hits (EffectType 9) or shots, never
  melee strikes: a strike only searches the hero list, and a monster that
  outlives the heroes must still be able to hit the gate.
- Every row that deals damage carries Multi.
"""

from content_schema import make_row

# Effect types.
MELEE, SHOT, PLACED, BUFF, DIRECT = 1, 3, 4, 7, 9
# Trigger types.
ON_COOLDOWN, ON_WAKE, ON_BATTLE_START = 1, 11, 12
# Target rules.
SELF, ENEMY, NEIGHBOURS, CARRIED, FRIENDS = 0, 2, 9, 10, 12

TURN = 1  # buff duration type: removed at the end of a won wave


def skill(sid, name, desc, **cols):
    return make_row("SkillBuffTable", ID=sid, Name=name, Desc=desc,
                    Icon="Skill_%d" % sid, **cols)


def melee(sid, name, desc, cd, multi, rng, **extra):
    cols = dict(TrgType=ON_COOLDOWN, TrgPara=cd, TargetType=ENEMY,
                EffectType=MELEE, Multi=multi, AggroRng=rng,
                DmgRng=2 * rng + 100)
    cols.update(extra)
    return skill(sid, name, desc, **cols)


def shot(sid, name, desc, cd, multi, rng, speed, **extra):
    cols = dict(TrgType=ON_COOLDOWN, TrgPara=cd, TargetType=ENEMY,
                EffectType=SHOT, Multi=multi, AggroRng=rng, BulletSpd=speed,
                BulletRng=rng + 700)
    cols.update(extra)
    return skill(sid, name, desc, **cols)


def direct(sid, name, desc, cd, multi, rng, **extra):
    cols = dict(TrgType=ON_COOLDOWN, TrgPara=cd, TargetType=ENEMY,
                EffectType=DIRECT, Multi=multi, AggroRng=rng)
    cols.update(extra)
    return skill(sid, name, desc, **cols)


def placed(sid, name, desc, cd, multi, rng, area, hits):
    """A lobbed shot that bursts where it lands and hits up to `hits` units.

    No BulletSpd: the lob always flies its fixed arc, and a speed would
    carry the burst away from the landing point."""
    return skill(sid, name, desc, TrgType=ON_COOLDOWN, TrgPara=cd,
                 TargetType=ENEMY, EffectType=PLACED, Multi=multi,
                 AggroRng=rng, DmgRng=area, Penetration=hits, Duration=0.4)


def gift(sid, name, desc, trigger, target, buff, **extra):
    return skill(sid, name, desc, TrgType=trigger, TargetType=target,
                 EffectType=BUFF, Buff=buff, **extra)


def passive(sid, name, desc):
    """A skill with no trigger: the route walker reads its id on the row."""
    return skill(sid, name, desc)


SKILLS = [
    # Hero basic attacks (1000x0) and hero specials (1000x1).
    melee(100010, "斩击", "近战斩击，造成100%攻击力的伤害", 1000, 100, 110),
    shot(100020, "射击", "射出一支箭", 1100, 100, 450, 900),
    shot(100030, "火球", "火球命中后爆炸，伤害周围敌人", 1600, 110, 420, 600,
         DmgRng=180),
    shot(100040, "双重射击", "连续射出两支箭", 900, 65, 480, 1000, BulletCnt=2),
    gift(100041, "先锋信念", "路线上前方有3个英雄时，本波伤害提升",
         ON_WAKE, SELF, 100051),
    direct(100050, "音符", "投出音符，落地造成伤害", 1300, 90, 400),
    gift(100051, "战歌", "唤醒时为相邻2格英雄提供本波伤害加成",
         ON_WAKE, NEIGHBOURS, 100051, TargetPara=2),
    melee(100060, "盾击", "盾牌猛击", 1300, 80, 100, Knockback=20),
    shot(100070, "圣光弹", "发射圣光", 1200, 100, 430, 800),
    gift(100071, "信仰", "战斗开始时，每有一名已唤醒的队友，本波伤害提升",
         ON_BATTLE_START, SELF, 100071),
    melee(100080, "顺劈", "狂暴的顺劈斩", 900, 110, 110),
    gift(100081, "战吼", "作为路线上第2至5个英雄被唤醒时，为之前的英雄提升攻击",
         ON_WAKE, SELF, 100081),
    melee(100090, "统帅一击", "统帅的重击", 1100, 120, 120),
    gift(100091, "背水一战", "战斗开始时若英雄少于怪物，全体英雄获得加成",
         ON_BATTLE_START, FRIENDS, 100091, DmgRng=3000),
    shot(100100, "翠光弹", "发射翠绿圣光", 1100, 90, 430, 800),
    gift(100101, "祝福", "唤醒时为最多3个已唤醒的格子提升攻击",
         ON_WAKE, SELF, 100101, TargetPara=3),
    shot(100110, "神谕", "发射神谕之光", 1200, 100, 440, 800),
    gift(100111, "预知", "已唤醒的格子不超过5个时，为它们提供本波伤害加成",
         ON_WAKE, SELF, 100111),
    placed(100120, "巨石", "投掷巨石，落地砸伤周围敌人", 2000, 150, 380, 220, 4),
    gift(100121, "石肤", "战斗开始时若英雄少于怪物，自身减伤并提升伤害",
         ON_BATTLE_START, SELF, 100121),
    placed(100130, "药瓶", "投掷药瓶，落地伤害周围敌人", 1500, 120, 400, 200, 3),
    gift(100131, "转化", "唤醒时把自身格子最新获得的增益复制给相邻2格英雄",
         ON_WAKE, NEIGHBOURS, 200021, TargetPara=2),
    melee(100140, "旋风斩", "向前方扇形区域连斩两次", 1000, 130, 130,
          DmgIntvl=0.25, DmgCnt=2),
    passive(100141, "剑意", "接受道具增益时有50%几率保留道具"),
    placed(100150, "雷暴", "召唤雷暴，落地伤害周围敌人", 1700, 140, 440, 240, 5),
    passive(100151, "双重吸收", "一次接受道具的两个增益"),
    placed(100160, "暗影弹", "投掷暗影能量，落地伤害周围敌人",
           1600, 140, 440, 220, 4),
    gift(100161, "黑暗契约", "战斗开始时，本波每传递一个增益，伤害提升",
         ON_BATTLE_START, SELF, 100161),
    # Item pick-ups (2000x1): the walker carries the item and hands one
    # buff to each following hero cell.
    gift(200011, "征召旗", "拾取后为1个英雄格增加1名英雄",
         ON_WAKE, CARRIED, 200011, Multi=1),
    gift(200021, "力量药剂", "拾取后为2个英雄格提升攻击",
         ON_WAKE, CARRIED, 200021, Multi=2),
    gift(200031, "强效力量药剂", "拾取后为4个英雄格提升攻击",
         ON_WAKE, CARRIED, 200021, Multi=4),
    gift(200041, "大师药剂", "拾取后为2个英雄格各增加1名英雄",
         ON_WAKE, CARRIED, 200011, Multi=2),
    gift(200051, "传奇秘药", "拾取后为3个英雄格各增加1名英雄",
         ON_WAKE, CARRIED, 200011, Multi=3),
    # Monster attacks (3000x0), one per monster 3000xx.
    direct(300010, "兽人劈砍", "", 1200, 100, 110),
    shot(300020, "兽人射箭", "", 1600, 100, 420, 700),
    direct(300030, "兽人重劈", "", 1400, 100, 130),
    direct(300040, "兽人首领战斧", "", 1500, 100, 150),
    direct(300050, "巨魔重拳", "", 1500, 100, 120),
    shot(300060, "巨魔投矛", "", 1800, 100, 450, 650),
    direct(300070, "巨魔猛击", "", 1600, 100, 140),
    direct(300080, "巨魔首领碾压", "", 1700, 100, 160),
    direct(300090, "骷髅斩", "", 900, 100, 100),
    shot(300100, "骷髅骨箭", "", 1300, 100, 400, 800),
    direct(300110, "骷髅重斩", "", 1000, 100, 120),
    direct(300120, "骷髅首领收割", "", 1100, 100, 150),
    direct(300130, "雪人拍击", "", 1400, 100, 120),
    shot(300140, "雪人冰矛", "", 1700, 100, 440, 700),
    direct(300150, "雪人冰锤", "", 1500, 100, 140),
    direct(300160, "雪人王震地", "", 1600, 100, 170),
]


def buff(bid, name, desc, **cols):
    return make_row("BuffTable", ID=bid, Name=name, Desc=desc, **cols)


BUFFS = [
    buff(100051, "战歌", "本波伤害提升", DmgDeal=20, BUFFDurationType=TURN),
    buff(100071, "信仰", "本波伤害提升", DmgDeal=8, BUFFDurationType=TURN),
    buff(100081, "战吼", "攻击提升", AtkFlat=4),
    buff(100091, "背水一战", "本波减伤、加速并提升伤害", DmgTaken=-20,
         SpdPct=15, DmgDeal=15, BUFFDurationType=TURN),
    buff(100101, "祝福", "攻击提升", AtkFlat=3),
    buff(100111, "预知", "本波伤害提升", DmgDeal=15, BUFFDurationType=TURN),
    buff(100121, "石肤", "本波减伤并提升伤害", DmgTaken=-30, DmgDeal=20,
         BUFFDurationType=TURN),
    buff(100161, "黑暗契约", "本波伤害提升", DmgDeal=6, BUFFDurationType=TURN),
    # A squad holds at most three recruits, so it never outgrows four heroes.
    buff(200011, "征召", "小队人数+1", Number=1, Stack=3),
    buff(200021, "力量", "攻击提升", AtkFlat=5),
    buff(400020, "荆棘伤口", "本波攻击降低", AtkFlat=-4, BUFFDurationType=TURN),
    # Poison ticks start at battle start (trigger 12) and last the wave.
    buff(400030, "中毒", "本波伤害降低，每2秒损失10%最大生命",
         TrgType=ON_BATTLE_START, DmgDeal=-10, BUFFDurationType=TURN),
    buff(400050, "虚弱", "本波最大生命和伤害降低", MaxHpPct=-25, DmgDeal=-10,
         BUFFDurationType=TURN),
]


def unit(key, name, name_en, desc, desc_en, art, tier, skills, **cols):
    return make_row("UnitTable", Key=key, Name=name, Resource=art,
                    Portrait="Unit_%d" % key,
                    SkelmPath="%s/%s_SkeletonData.asset" % (art, art),
                    Desc=desc, Tier=tier, Skill=skills, Name_en=name_en,
                    Desc_en=desc_en, **cols)


def hero(key, name, name_en, desc, desc_en, tier, atk, hp, spd, price):
    x = key - 10000
    skills = [100000 + 10 * x]
    if 100000 + 10 * x + 1 in SPECIAL_SKILL_IDS:
        skills.append(100000 + 10 * x + 1)
    return unit(key, name, name_en, desc, desc_en, "hero%d" % x, tier, skills,
                Atk=atk, HP=hp, Spd=spd, Price=price)


SPECIAL_SKILL_IDS = {s["ID"] for s in SKILLS if s["ID"] % 10 == 1}

HEROES = [
    hero(10001, "剑士", "Swordsman", "近战，造成{0S}100%{0E}攻击力的斩击",
         "Melee: slashes for {0S}100%{0E} attack", 11, 20, 120, 150, 3),
    hero(10002, "弓箭手", "Archer", "远程，射出箭矢",
         "Ranged: shoots arrows", 11, 16, 80, 150, 3),
    hero(10003, "火法师", "Fire Mage", "远程，火球命中后{0S}爆炸{0E}",
         "Ranged: fireballs that {0S}explode{0E}", 12, 22, 70, 140, 5),
    hero(10004, "游侠", "Ranger", "连射两箭；路线前方有3个英雄时{0S}本波伤害+20%{0E}",
         "Shoots twice; {0S}+20% damage this wave{0E} after 3 heroes on the route",
         12, 20, 90, 160, 5),
    hero(10005, "吟游诗人", "Bard", "唤醒时为相邻2格英雄{0S}本波伤害+20%{0E}",
         "On waking: {0S}+20% damage this wave{0E} to 2 neighbouring squads",
         12, 12, 90, 140, 5),
    hero(10006, "盾卫", "Shield Guard", "近战，血量很高的守护者",
         "Melee: a sturdy defender", 11, 14, 200, 130, 3),
    hero(10007, "祭司", "Priest", "战斗开始时每有一名已唤醒队友{0S}本波伤害+8%{0E}",
         "At battle start: {0S}+8% damage this wave{0E} per awake ally",
         13, 26, 100, 140, 8),
    hero(10008, "狂战士", "Berserker", "作为第2至5个英雄被唤醒时，之前的英雄{0S}攻击+4{0E}",
         "Woken as the 2nd to 5th hero: earlier heroes get {0S}+4 attack{0E}",
         12, 28, 130, 160, 5),
    hero(10009, "指挥官", "Commander", "英雄少于怪物时，全体{0S}减伤20%、伤害+15%{0E}",
         "When outnumbered: all heroes {0S}-20% damage taken, +15% damage{0E}",
         13, 30, 160, 150, 8),
    hero(10010, "牧师", "Cleric", "唤醒时为3个已唤醒格子{0S}攻击+3{0E}",
         "On waking: {0S}+3 attack{0E} to 3 awake squads", 12, 18, 90, 140, 5),
    hero(10011, "先知", "Oracle", "已唤醒格子不超过5个时，它们{0S}本波伤害+15%{0E}",
         "With at most 5 awake squads: they get {0S}+15% damage this wave{0E}",
         13, 22, 100, 140, 8),
    hero(10012, "石像魔像", "Stone Golem", "投掷巨石；英雄少于怪物时{0S}减伤30%{0E}",
         "Hurls boulders; when outnumbered {0S}-30% damage taken{0E}",
         13, 34, 220, 110, 8),
    hero(10013, "炼金师", "Alchemist", "唤醒时把自身最新的增益{0S}复制{0E}给相邻2格",
         "On waking: {0S}copies{0E} its newest buff to 2 neighbours",
         13, 24, 100, 140, 8),
    hero(10014, "剑圣", "Blade Master", "扇形连斩；接受道具时{0S}50%{0E}几率保留道具",
         "Sweeping slashes; {0S}50%{0E} chance to keep a handed item",
         14, 40, 180, 170, 12),
    hero(10015, "风暴法师", "Storm Mage", "召唤雷暴；一次接受道具的{0S}两个{0E}增益",
         "Calls storms; takes {0S}two{0E} buffs from an item at once",
         14, 36, 110, 140, 12),
    hero(10016, "术士", "Warlock", "本波每传递一个增益，{0S}伤害+6%{0E}",
         "{0S}+6% damage{0E} per buff handed out this wave",
         14, 38, 120, 140, 12),
]


def item(key, name, name_en, desc, desc_en, tier, price, skill_id):
    return unit(key, name, name_en, desc, desc_en, "item_%d" % (key - 20000),
                tier, [skill_id], HP=1, Spd=0, Price=price)


ITEMS = [
    item(20001, "征召旗", "Recruit Banner", "为{0S}1{0E}个英雄格增加1名英雄",
         "Adds a hero to {0S}1{0E} squad", 12, 5, 200011),
    item(20002, "力量药剂", "Strength Potion", "为{0S}2{0E}个英雄格攻击+5",
         "+5 attack to {0S}2{0E} squads", 11, 3, 200021),
    item(20003, "强效力量药剂", "Greater Strength Potion",
         "为{0S}4{0E}个英雄格攻击+5", "+5 attack to {0S}4{0E} squads",
         12, 5, 200031),
    item(20004, "大师药剂", "Master Potion", "为{0S}2{0E}个英雄格各增加1名英雄",
         "Adds a hero to {0S}2{0E} squads", 13, 8, 200041),
    item(20005, "传奇秘药", "Legendary Elixir", "为{0S}3{0E}个英雄格各增加1名英雄",
         "Adds a hero to {0S}3{0E} squads", 14, 12, 200051),
]


def monster(key, name, name_en, tier, cls, atk, hp, spd):
    return unit(key, name, name_en, "", "", "monster%d" % (key - 30000), tier,
                [300000 + 10 * (key - 30000)], Class=cls, Atk=atk, HP=hp,
                Spd=spd)


# Four families of warrior (front row), archer (back row), elite and chief.
# Elite and chief HP and attack come from the boss table per stage and wave;
# the values here are only the fallback.
MONSTERS = [
    monster(30001, "兽人战士", "Orc Warrior", 21, 1, 5, 60, 90),
    monster(30002, "兽人射手", "Orc Archer", 21, 2, 4, 40, 85),
    monster(30003, "兽人精英", "Orc Elite", 22, 1, 9, 300, 80),
    monster(30004, "兽人首领", "Orc Chief", 23, 1, 14, 1000, 75),
    monster(30005, "巨魔战士", "Troll Warrior", 21, 1, 8, 110, 70),
    monster(30006, "巨魔射手", "Troll Archer", 21, 2, 6, 70, 70),
    monster(30007, "巨魔精英", "Troll Elite", 22, 1, 16, 900, 65),
    monster(30008, "巨魔首领", "Troll Chief", 23, 1, 22, 2000, 60),
    monster(30009, "骷髅战士", "Skeleton Warrior", 21, 1, 8, 55, 120),
    monster(30010, "骷髅射手", "Skeleton Archer", 21, 2, 7, 40, 110),
    monster(30011, "骷髅精英", "Skeleton Elite", 22, 1, 22, 1200, 100),
    monster(30012, "骷髅首领", "Skeleton Chief", 23, 1, 32, 4000, 95),
    monster(30013, "雪人战士", "Yeti Warrior", 21, 1, 10, 140, 80),
    monster(30014, "雪人射手", "Yeti Archer", 21, 2, 9, 90, 80),
    monster(30015, "雪人精英", "Yeti Elite", 22, 1, 30, 2200, 75),
    monster(30016, "雪人王", "Yeti King", 23, 1, 46, 7000, 70),
]


def terrain_info(key, name, name_en, desc, desc_en):
    """Description rows the board's detail popup shows for a terrain cell."""
    return make_row("UnitTable", Key=key, Name=name, Desc=desc, Tier=0,
                    Portrait="Terrain_%d" % key, Name_en=name_en,
                    Desc_en=desc_en)


TERRAIN_INFO = [
    terrain_info(40001, "泥地", "Mud", "进入需要额外1步", "Entering costs 1 extra step"),
    terrain_info(40002, "荆棘", "Thorns", "在此唤醒的英雄本波攻击-4",
                 "Heroes woken here get -4 attack this wave"),
    terrain_info(40003, "毒池", "Poison Pool", "在此唤醒的英雄中毒，每2秒损失10%最大生命",
                 "Heroes woken here are poisoned: -10% max HP every 2 s"),
    terrain_info(40004, "寒冰", "Ice", "站在冰上的英雄被冻结，无法唤醒",
                 "Heroes on ice are frozen and cannot be woken"),
    terrain_info(40005, "虚弱陷阱", "Weak Trap", "路线未经过时，英雄本波最大生命-25%",
                 "If the route misses it, heroes get -25% max HP this wave"),
    terrain_info(40006, "沉默陷阱", "Silence Trap", "在此唤醒的英雄不会触发唤醒技能",
                 "Heroes woken here do not use their waking skills"),
    terrain_info(40007, "迷雾", "Fog", "路线经过前看不到格子里的东西",
                 "Hides what stands here until the route passes"),
]

UNITS = HEROES + ITEMS + MONSTERS + TERRAIN_INFO


def unlock(uid, name, unit_type, rule, para=None):
    return make_row("UnitUnlockTable", ID=uid, Name=name, UnitType=unit_type,
                    Type=rule, Para=para)


START, AT_STAGE, AT_TALENT = 1, 2, 3
HERO_KIND, ITEM_KIND = 1, 2

UNLOCKS = [
    unlock(10001, "剑士", HERO_KIND, START),
    unlock(10002, "弓箭手", HERO_KIND, START),
    unlock(10003, "火法师", HERO_KIND, START),
    unlock(10005, "吟游诗人", HERO_KIND, START),
    unlock(10006, "盾卫", HERO_KIND, START),
    unlock(10004, "游侠", HERO_KIND, AT_STAGE, 1002),
    unlock(10010, "牧师", HERO_KIND, AT_STAGE, 1002),
    unlock(10008, "狂战士", HERO_KIND, AT_STAGE, 1003),
    unlock(10007, "祭司", HERO_KIND, AT_STAGE, 1003),
    unlock(10009, "指挥官", HERO_KIND, AT_STAGE, 1004),
    unlock(10012, "石像魔像", HERO_KIND, AT_STAGE, 1004),
    unlock(10011, "先知", HERO_KIND, AT_STAGE, 1005),
    unlock(10013, "炼金师", HERO_KIND, AT_STAGE, 1005),
    unlock(10014, "剑圣", HERO_KIND, AT_STAGE, 1006),
    unlock(10015, "风暴法师", HERO_KIND, AT_STAGE, 1007),
    unlock(10016, "术士", HERO_KIND, AT_STAGE, 1008),
    unlock(20002, "力量药剂", ITEM_KIND, START),
    unlock(20001, "征召旗", ITEM_KIND, AT_STAGE, 1002),
    unlock(20003, "强效力量药剂", ITEM_KIND, AT_TALENT, 6),
    unlock(20004, "大师药剂", ITEM_KIND, AT_TALENT, 25),
    unlock(20005, "传奇秘药", ITEM_KIND, AT_TALENT, 40),
]
