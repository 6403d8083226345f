#!/usr/bin/python3
"""Placeholder art and sounds for the game's content.

Writes the game sprite atlas (GameAtlas.png and its sprite list) and one
short WAV clip per sound and music name the game plays. Flat shapes in the
tier colours with the unit's short name drawn on; tones for sounds. The
output is deterministic: the same tables give the same bytes.

    /usr/bin/python3 content/tools/gen_placeholders.py

Needs Debian's python3-pil and the CJK font fonts-wqy-microhei. The written
files are committed, so a fresh clone runs without this tool.
"""
import json
import math
import os
import struct
import sys
import wave

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
TABLES = os.path.join(CONTENT, "Assets", "ABAssetRemote", "Json")
ATLAS_DIR = os.path.join(CONTENT, "Assets", "ABAsset", "SpriteAtls")
AUDIO_DIR = os.path.join(CONTENT, "Assets", "ABAsset", "Audio")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
ATLAS_WIDTH = 2048
PADDING = 2
PIXELS_PER_UNIT = 100

# Tier look: the quality badge colours of the unit cards; monster tiers in reds.
TIER_COLOURS = {
    0: "7d7d7d", 11: "259e00", 12: "3978d7", 13: "8732a3", 14: "c15411",
    21: "b03a2e", 22: "8e1b10", 23: "4a0d08",
}


def rgb(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4))


def shade(colour, k):
    return tuple(max(0, min(255, int(c * k))) for c in colour)


def font(size):
    return ImageFont.truetype(FONT, size)


def label(draw, box, text, size, fill=(255, 255, 255), outline=(0, 0, 0)):
    """Centres `text` in box, shrinking it until it fits."""
    x0, y0, x1, y1 = box
    while size > 8:
        f = font(size)
        l, t, r, b = draw.textbbox((0, 0), text, font=f, stroke_width=2)
        if r - l <= (x1 - x0) - 4 and b - t <= (y1 - y0):
            break
        size -= 2
    f = font(size)
    l, t, r, b = draw.textbbox((0, 0), text, font=f, stroke_width=2)
    x = x0 + ((x1 - x0) - (r - l)) / 2 - l
    y = y0 + ((y1 - y0) - (b - t)) / 2 - t
    draw.text((x, y), text, font=f, fill=fill, stroke_width=2, stroke_fill=outline)


class Sprite:
    def __init__(self, name, image, pivot=(0.5, 0.5), border=None):
        self.name, self.image, self.pivot, self.border = name, image, pivot, border


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


# Shapes -----------------------------------------------------------------

def unit_portrait(name, text, tier, kind):
    colour = rgb(TIER_COLOURS.get(tier, "7d7d7d"))
    im = canvas(96, 96)
    d = ImageDraw.Draw(im)
    if kind == "hero":
        d.ellipse((4, 4, 91, 91), fill=colour, outline=shade(colour, 0.5), width=4)
    elif kind == "monster":
        d.polygon([(48, 2), (93, 48), (48, 93), (2, 48)], fill=colour, outline=shade(colour, 0.5))
    elif kind == "item":
        d.rounded_rectangle((14, 6, 81, 89), 18, fill=colour, outline=shade(colour, 0.5), width=4)
    else:  # terrain
        d.rectangle((2, 2, 93, 93), fill=colour, outline=shade(colour, 0.5), width=4)
        for i in range(0, 96, 16):
            d.line((i, 2, 2, i), fill=shade(colour, 0.8), width=2)
    label(d, (6, 26, 90, 70), text, 30)
    return Sprite(name, im)


def unit_body(name, text, tier, kind):
    """The battle figure: a body and a head, pivot at the feet."""
    colour = rgb(TIER_COLOURS.get(tier, "7d7d7d"))
    im = canvas(96, 128)
    d = ImageDraw.Draw(im)
    dark = shade(colour, 0.55)
    if kind == "monster":
        d.rounded_rectangle((10, 40, 85, 125), 10, fill=colour, outline=dark, width=4)
        d.polygon([(20, 44), (30, 10), (40, 44)], fill=dark)
        d.polygon([(56, 44), (66, 10), (76, 44)], fill=dark)
    elif kind == "item":
        d.rounded_rectangle((22, 30, 73, 125), 14, fill=colour, outline=dark, width=4)
        d.rectangle((38, 12, 57, 32), fill=dark)
    else:
        d.rounded_rectangle((18, 54, 77, 125), 12, fill=colour, outline=dark, width=4)
        d.ellipse((24, 6, 71, 53), fill=(250, 224, 196), outline=dark, width=3)
    label(d, (4, 70, 92, 112), text, 22)
    return Sprite(name, im, pivot=(0.5, 0.0))


def frame(name, w, h, fill, edge, radius=12, width=4, text=None, border=None):
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius, fill=fill, outline=edge, width=width)
    if text:
        label(d, (8, 8, w - 8, h - 8), text, min(40, h // 2))
    b = border if border is not None else radius + width
    return Sprite(name, im, border=[b, b, b, b])


def icon(name, colour, shape, text=None, size=64):
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    c = rgb(colour)
    s = size - 1
    if shape == "circle":
        d.ellipse((2, 2, s - 2, s - 2), fill=c, outline=shade(c, 0.5), width=3)
    elif shape == "heart":
        d.ellipse((4, 8, s // 2 + 2, s // 2 + 6), fill=c)
        d.ellipse((s // 2 - 2, 8, s - 4, s // 2 + 6), fill=c)
        d.polygon([(5, s // 2 - 2), (s - 5, s // 2 - 2), (s // 2, s - 4)], fill=c)
    elif shape == "diamond":
        d.polygon([(s // 2, 2), (s - 2, s // 2), (s // 2, s - 2), (2, s // 2)], fill=c, outline=shade(c, 0.5))
    else:
        d.rounded_rectangle((2, 2, s - 2, s - 2), 10, fill=c, outline=shade(c, 0.5), width=3)
    if text:
        label(d, (4, 4, s - 4, s - 4), text, size // 2)
    return Sprite(name, im)


def background(name, top, bottom, text):
    w, h = 270, 480
    im = canvas(w, h)
    d = ImageDraw.Draw(im)
    a, b = rgb(top), rgb(bottom)
    for y in range(h):
        t = y / (h - 1)
        d.line((0, y, w, y), fill=tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,))
    label(d, (10, 200, w - 10, 280), text, 28, fill=(255, 255, 255, 160))
    return Sprite(name, im)


# The sprite list ----------------------------------------------------------

def load(table):
    with open(os.path.join(TABLES, table + ".json"), encoding="utf-8") as f:
        return json.load(f)


def short(text, n=4):
    return text if len(text) <= n else text[:n]


def sprites():
    out = []
    units = load("UnitTable")
    for row in units:
        key, tier, name = row["Key"], row["Tier"] or 0, row["Name"]
        kind = {1: "hero", 2: "item", 3: "monster", 4: "terrain"}[key // 10000]
        out.append(unit_portrait(row["Portrait"], short(name), tier, kind))
        out.append(unit_portrait("Skill_" + row["Portrait"], short(name), tier, kind))
        if row["Resource"]:
            out.append(unit_body(row["Resource"], short(name), tier, kind))
    for tier, colour in sorted(TIER_COLOURS.items()):
        c = rgb(colour)
        out.append(frame("Unit_Bg_%d" % tier, 96, 120, shade(c, 1.3) + (255,), c + (255,)))
        out.append(frame("Battle_Skill_Quality_Bg_%d" % tier, 160, 200, (250, 250, 250, 255), c + (255,), width=6))
    for row in load("SkillBuffTable"):
        if row.get("Icon"):
            out.append(icon(row["Icon"], "5a6b7c", "square", short(row["Name"], 2)))
    for row in load("ItemTable"):
        out.append(icon("Item_%d" % row["ID"], "e0b020", "circle", short(row["Name"], 2), 80))
    out.append(frame("Item_Bg", 96, 96, (255, 246, 220, 255), (196, 121, 101, 255)))
    # Talents: the node backgrounds and the icons by attribute.
    out.append(icon("Talent_Cur", "ffc15f", "circle", None, 96))
    for state, colour in (("Unlock", "54b32c"), ("Lock", "7d7d7d")):
        out.append(icon("Talent_" + state, colour, "circle", None, 96))
        out.append(icon("Talent_%s_Special" % state, colour, "diamond", None, 112))
    for name, text, colour in (("Talent_Atk", "攻", "c15411"), ("Talent_Hp", "血", "259e00"), ("Talent_Step", "步", "3978d7"),
                               ("Talent_InitialCommander", "将", "8732a3"), ("Talent_InitialRanger", "游", "3978d7"),
                               ("Talent_Medicament", "药", "259e00")):
        out.append(icon(name, colour, "square", text, 72))
        out.append(icon(name + "_Lock", "7d7d7d", "square", text, 72))
    for name, text in (("Buff_Atk", "攻"), ("Buff_CurrentWaveAtk", "波"), ("Buff_Number", "数")):
        out.append(icon(name, "56c000", "circle", text, 48))
    for row in load("LevelFirstClearTable"):
        base = row["StageImage"]
        n = base.split("_")[-1]
        out.append(frame(base, 200, 150, (120, 170, 90, 255), (60, 90, 40, 255), text="关卡 " + n))
        out.append(frame(base + "_Select", 200, 150, (150, 200, 110, 255), (255, 210, 60, 255), width=8, text="关卡 " + n))
    out.append(background("Bg_1", "87c4f0", "3b7a3a", "森林"))
    out.append(background("Bg_2", "c9b48a", "6b5530", "荒原"))
    out.append(background("Bg_3", "5a6b7c", "20252b", "夜"))
    out.append(icon("Result_Light_Win", "ffe27a", "circle", None, 200))
    out.append(icon("Result_Light_Fail", "8aa4c0", "circle", None, 200))
    out.append(frame("Result_Title_Win", 320, 100, (196, 121, 101, 255), (120, 60, 40, 255), text="胜利 Victory"))
    out.append(frame("Result_Title_Fail", 320, 100, (48, 121, 184, 255), (20, 60, 100, 255), text="失败 Defeat"))
    # Board: cells, barrier, route marks.
    out.append(frame("Cell_Normal", 96, 96, (214, 196, 150, 255), (150, 130, 90, 255), radius=8))
    out.append(frame("Cell_Select", 96, 96, (255, 236, 150, 255), (230, 170, 40, 255), radius=8, width=6))
    out.append(frame("Cell_Barrier", 96, 96, (110, 100, 90, 255), (60, 50, 40, 255), radius=8, text="障碍"))
    out.append(icon("Route_Mark", "ffd24a", "circle", None, 48))
    out.append(icon("Route_Start", "54b32c", "diamond", None, 48))
    out.append(icon("Route_Arrow", "ffffff", "diamond", None, 48))
    # UI frames, buttons, icons.
    out.append(frame("UI_Panel", 96, 96, (255, 248, 232, 255), (150, 110, 70, 255), radius=16, width=6))
    out.append(frame("UI_Frame", 64, 64, (0, 0, 0, 0), (255, 255, 255, 255), radius=10, width=4))
    for name, fill, edge in (("UI_Button_Green", (84, 179, 44), (40, 110, 20)), ("UI_Button_Blue", (57, 120, 215), (23, 70, 150)),
                             ("UI_Button_Yellow", (255, 193, 95), (190, 120, 30)), ("UI_Button_Red", (200, 60, 50), (120, 30, 20)),
                             ("UI_Button_Gray", (160, 160, 160), (100, 100, 100))):
        out.append(frame(name, 96, 64, fill + (255,), edge + (255,), radius=16, width=5))
    out.append(frame("Progress_Bg", 64, 24, (40, 40, 40, 255), (20, 20, 20, 255), radius=10, width=2))
    out.append(frame("Progress_Fill", 64, 24, (84, 179, 44, 255), (40, 110, 20, 255), radius=10, width=2))
    for name, colour, shape, text in (("Icon_Coin", "e0b020", "circle", "金"), ("Icon_Food", "c15411", "circle", "粮"),
                                      ("Icon_Heart", "e03030", "heart", None), ("Icon_Step", "3978d7", "square", "步"),
                                      ("Icon_Lock", "7d7d7d", "square", "锁"), ("Icon_Close", "c03030", "circle", "X"),
                                      ("Icon_Pause", "3978d7", "square", "II"), ("Icon_Setting", "7d7d7d", "circle", "设"),
                                      ("Icon_Music", "8732a3", "circle", "乐"), ("Icon_Sound", "8732a3", "circle", "音"),
                                      ("Icon_Attack", "c15411", "square", "攻"), ("Icon_HP", "259e00", "square", "血"),
                                      ("Icon_Chest", "a0662a", "square", "箱"), ("RedDot", "e02020", "circle", None)):
        out.append(icon(name, colour, shape, text, 32 if name == "RedDot" else 64))
    out += skeleton_parts(units)
    white = canvas(8, 8)
    ImageDraw.Draw(white).rectangle((0, 0, 7, 7), fill=(255, 255, 255, 255))
    out.append(Sprite("White", white, border=[2, 2, 2, 2]))
    names = [s.name for s in out]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        sys.exit("duplicate sprite names: " + ", ".join(dupes))
    return out


def skeleton_parts(units):
    """One flat sprite per attachment the skeleton assets name, in the tier
    colour of the unit whose resource prefixes it ("hero1_body")."""
    tiers = {row["Resource"]: row["Tier"] or 0 for row in units if row["Resource"]}
    root = os.path.join(CONTENT, "Assets", "ABAsset", "Game", "Skelm")
    seen, out = set(), []
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            if not name.endswith(".asset"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                doc = json.load(f)
            for slot in doc.get("fields", {}).get("skeleton", {}).get("slots", []):
                part = slot.get("attachment")
                if not part or part in seen:
                    continue
                seen.add(part)
                res = part.rsplit("_", 1)[0]
                colour = rgb(TIER_COLOURS.get(tiers.get(res, 0), "7d7d7d"))
                if part.endswith("head"):
                    colour = (250, 224, 196)
                w = max(8, int(slot.get("width", 0.3) * PIXELS_PER_UNIT))
                h = max(8, int(slot.get("height", 0.3) * PIXELS_PER_UNIT))
                im = canvas(w, h)
                d = ImageDraw.Draw(im)
                d.rounded_rectangle((0, 0, w - 1, h - 1), min(w, h) // 3, fill=colour + (255,), outline=shade(colour, 0.5) + (255,), width=2)
                out.append(Sprite(part, im))
    return out


def pack(items):
    """Shelf packing, tallest first; returns the atlas image and the rects."""
    order = sorted(items, key=lambda s: (-s.image.height, -s.image.width, s.name))
    x = y = shelf = 0
    places = {}
    for s in order:
        w, h = s.image.size
        if x + w + PADDING > ATLAS_WIDTH:
            x, y, shelf = 0, y + shelf + PADDING, 0
        places[s.name] = (x, y)
        x += w + PADDING
        shelf = max(shelf, h)
    height = y + shelf
    atlas = canvas(ATLAS_WIDTH, height)
    for s in order:
        atlas.paste(s.image, places[s.name])
    return atlas, places


def write_atlas():
    items = sprites()
    atlas, places = pack(items)
    os.makedirs(ATLAS_DIR, exist_ok=True)
    atlas.save(os.path.join(ATLAS_DIR, "GameAtlas.png"), optimize=True)
    rows = []
    for s in items:  # in list order, so the file reads like the list above
        x, y = places[s.name]
        w, h = s.image.size
        # Atlas rectangles count from the texture's bottom-left corner.
        entry = {"name": s.name, "rect": [x, atlas.height - (y + h), w, h], "pivot": list(s.pivot)}
        if s.border:
            entry["border"] = s.border
        rows.append(entry)
    doc = {"texture": "GameAtlas", "pixelsPerUnit": PIXELS_PER_UNIT, "sprites": rows}
    with open(os.path.join(ATLAS_DIR, "GameAtlas.spriteatlasv2"), "w", encoding="utf-8") as f:
        f.write('{"texture": "GameAtlas", "pixelsPerUnit": %d, "sprites": [\n' % PIXELS_PER_UNIT)
        f.write(",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n]}\n")
    return len(items), atlas.size


# Sounds -------------------------------------------------------------------

RATE = 22050

# name -> (kind, base frequency in Hz, seconds)
SOUNDS = {
    "点击": ("click", 880, 0.06), "BtnClick": ("click", 660, 0.08), "胜利": ("rise", 523, 0.9),
    "失败": ("fall", 392, 0.9), "获得奖励": ("rise", 659, 0.6), "天赋解锁": ("rise", 784, 0.5),
    "coin_beat": ("ping", 1320, 0.15), "技能-通用-buff": ("rise", 440, 0.3), "buff通用": ("rise", 494, 0.25),
    "reset": ("fall", 330, 0.3), "划线-不足": ("buzz", 180, 0.25), "拾取道具": ("ping", 988, 0.2),
    "唤醒 铃铛": ("bell", 1175, 0.5), "战斗开始 号角": ("horn", 262, 0.8), "技能-通用-近战击中": ("hit", 150, 0.12),
    "击中爆炸": ("noise", 90, 0.35), "弓箭-击中": ("hit", 300, 0.1), "弓箭-拉弓": ("fall", 700, 0.15),
    "技能-远古石像-技能 击中": ("noise", 70, 0.4), "法师-击中": ("noise", 200, 0.25), "游吟诗人-击中": ("ping", 740, 0.2),
    "游吟诗人-技能": ("rise", 587, 0.4), "祭司-击中": ("bell", 880, 0.3),
}
for i in range(1, 11):  # one step of the route each, rising
    SOUNDS["划线-%d" % i] = ("ping", 440 * 2 ** (i / 12.0), 0.12)
MUSIC = {"MainBGM": [262, 330, 392, 523, 392, 330], "BattleBGM": [220, 262, 330, 294, 262, 196]}


def tone(kind, f0, seconds):
    n = int(RATE * seconds)
    seed = 12345
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / (RATE * 0.005)) * (1.0 - i / n) ** 1.5
        if kind == "rise":
            f = f0 * (1 + t / seconds)
        elif kind == "fall":
            f = f0 * (1 - 0.5 * t / seconds)
        else:
            f = f0
        if kind == "noise":
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            v = (seed / 0x3FFFFFFF - 1.0) * 0.6 + 0.4 * math.sin(2 * math.pi * f * t)
        elif kind == "buzz":
            v = 1.0 if math.sin(2 * math.pi * f * t) > 0 else -1.0
            v *= 0.5
        elif kind == "bell":
            v = math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f * 2.76 * t)
            v *= 0.6
        elif kind == "horn":
            v = sum(math.sin(2 * math.pi * f * k * t) / k for k in (1, 2, 3, 4)) * 0.5
        elif kind == "hit":
            v = math.sin(2 * math.pi * f * t * (1 - t / seconds))
        else:  # click, ping
            v = math.sin(2 * math.pi * f * t)
        out.append(v * env * 0.7)
    return out


def music(notes, beat=0.25, bars=4):
    out = []
    for _ in range(bars):
        for f in notes:
            out += tone("ping", f, beat)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def write_audio():
    os.makedirs(AUDIO_DIR, exist_ok=True)
    for name, (kind, f0, seconds) in sorted(SOUNDS.items()):
        write_wav(os.path.join(AUDIO_DIR, name + ".wav"), tone(kind, f0, seconds))
    for name, notes in sorted(MUSIC.items()):
        write_wav(os.path.join(AUDIO_DIR, name + ".wav"), music(notes))
    return len(SOUNDS) + len(MUSIC)


if __name__ == "__main__":
    count, size = write_atlas()
    clips = write_audio()
    print("GameAtlas: %d sprites, %d x %d; %d audio clips" % (count, size[0], size[1], clips))
