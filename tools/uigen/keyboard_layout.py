#!/usr/bin/env python3
"""Writes data/media/gui/layouts/KeyBoard.layout, the drawn keyboard of the key configuration: run it by hand after a
change here (the layout is data; the build copies it as it stands)."""
from pathlib import Path

rows = [
    [(27,"Esc")] + [(111+i, "F%d"%i) for i in range(1,13)] + [(44,"PrS")],
    [(192,"`")] + [(48+((i+1)%10), str((i+1)%10)) for i in range(10)] + [(189,"-"),(187,"="),(8,"Bk"),(45,"Ins"),(36,"Hm"),(33,"PU")],
    [(9,"Tab")] + [(ord(c),c) for c in "QWERTYUIOP"] + [(219,"\\["),(221,"]"),(220,"\\\\"),(46,"Del"),(35,"End"),(34,"PD")],
    [(20,"Cap")] + [(ord(c),c) for c in "ASDFGHJKL"] + [(186,";"),(222,"'"),(13,"Ent")],
    [(16,"Sft")] + [(ord(c),c) for c in "ZXCVBNM"] + [(188,","),(190,"."),(191,"/"),(38,"↑")],
    [(17,"Ctrl"),(18,"Alt"),(32,"空格"),(37,"←"),(40,"↓"),(39,"→")],
]
actions = [(ord(c), t) for c, t in zip("QWERSDFG", ["快1","快2","快3","快4","快5","快6","快7","快8"])]
actions += [(ord(str(i)), "快%d" % (i + 8)) for i in range(1, 9)]
actions += [(ord('A'),"武技"),(ord('X'),"骑乘"),(ord('C'),"拾取"),(ord('O'),"好友"),(ord('P'),"宠物"),(ord('H'),"奇遇"),
            (ord('Y'),"帮会"),(ord('U'),"角色"),(ord('I'),"背包"),(ord('K'),"技能"),(ord('L'),"任务"),(ord('M'),"地图"),
            (ord('N'),"世界"),(9,"目标"),(32,"跳跃"),(122,"玩家")]
names = dict(actions)
SIZE, STEP = 36, 40
out = []
w = out.append
w('<?xml version="1.0" encoding="UTF-8"?>')
w('<!-- The key configuration "KBD/Frame": a slot "KBD/<key>" for every key drawn (its ID is the key code), an icon')
w('     "KCK/<key>" for every action that can move (its ID is the action\'s key), spare slots "KBD/0/<n>" for actions')
w('     without a key. The icons start under the slots of their own keys; the key map places them as stored. -->')
w('<GUILayout version="4">')
w('    <Window type="GameUI2/FrameWindow" name="KBD/Frame">')
w('        <Property name="Area" value="{{0.5,-400},{0.5,-215},{0.5,400},{0.5,215}}" />')
w('        <Property name="Font" value="GameFont" />')
w('        <Property name="Text" value="快捷键设置" />')
w('        <Property name="SizingEnabled" value="False" />')
w('        <Property name="DragMovingEnabled" value="True" />')
w('        <Property name="CloseButtonEnabled" value="True" />')
w('        <Property name="RollUpEnabled" value="False" />')
w('        <Property name="Visible" value="False" />')
w('        <Window type="DefaultWindow" name="KBD/">')
w('            <Property name="Area" value="{{0,10},{0,8},{1,-10},{0,%d}}" />' % (8 + 6 * STEP + 4))
def slot(name, ident, text, x, y, indent, width=SIZE):
    w('%s<Window type="GameUI2/StaticText" name="%s">' % (indent, name))
    w('%s    <Property name="Area" value="{{0,%d},{0,%d},{0,%d},{0,%d}}" />' % (indent, x, y, x + width, y + SIZE))
    w('%s    <Property name="ID" value="%d" />' % (indent, ident))
    w('%s    <Property name="Font" value="GameFont" />' % indent)
    w('%s    <Property name="Text" value="%s" />' % (indent, text))
    w('%s    <Property name="HorzFormatting" value="CentreAligned" />' % indent)
    w('%s    <Property name="VertFormatting" value="BottomAligned" />' % indent)
    w('%s    <Property name="TextColours" value="tl:FF8090A0 tr:FF8090A0 bl:FF8090A0 br:FF8090A0" />' % indent)
    if ident in names:
        w('%s    <Window type="DragContainer" name="KCK/%d">' % (indent, ident))
        w('%s        <Property name="Area" value="{{0,2},{0,2},{0,%d},{0,%d}}" />' % (indent, SIZE - 2, SIZE - 2))
        w('%s        <Property name="ID" value="%d" />' % (indent, ident))
        w('%s        <Window type="GameUI2/Button" name="KCK/%d/T">' % (indent, ident))
        w('%s            <Property name="Area" value="{{0,0},{0,0},{1,0},{1,0}}" />' % indent)
        w('%s            <Property name="Font" value="GameFont" />' % indent)
        w('%s            <Property name="Text" value="%s" />' % (indent, names[ident]))
        w('%s        </Window>' % indent)
        w('%s    </Window>' % indent)
    w('%s</Window>' % indent)
seen = set()
for r, row in enumerate(rows):
    x = 0
    for vk, text in row:
        width = SIZE * 3 if vk == 32 else SIZE
        if vk == 38: x = max(x, 15 * STEP)
        if vk == 37: x = max(x, 14 * STEP)
        slot("KBD/%d" % vk, vk, text, x, r * STEP, "            ", width)
        seen.add(vk)
        x += width + (STEP - SIZE)
w('        </Window>')
missing = [a for a, _ in actions if a not in seen]
assert not missing, missing
top = 8 + 6 * STEP + 14
w('        <Window type="GameUI2/StaticText" name="KBD/SpareText">')
w('            <Property name="Area" value="{{0,10},{0,%d},{0,200},{0,%d}}" />' % (top, top + 20))
w('            <Property name="Font" value="GameFont" />')
w('            <Property name="Text" value="未设置按键的功能：" />')
w('            <Property name="FrameEnabled" value="False" />')
w('            <Property name="BackgroundEnabled" value="False" />')
w('        </Window>')
for n in range(1, 33):
    col, row = (n - 1) % 16, (n - 1) // 16
    slot("KBD/0/%d" % n, 0, "", 10 + col * STEP, top + 24 + row * STEP, "        ")
w('        <Window type="GameUI2/Button" name="KBD/DEF">')
w('            <Property name="Area" value="{{1,-130},{0,%d},{1,-10},{0,%d}}" />' % (top + 24 + 2 * STEP + 4, top + 24 + 2 * STEP + 34))
w('            <Property name="Font" value="GameFont" />')
w('            <Property name="Text" value="恢复默认" />')
w('        </Window>')
w('    </Window>')
w('</GUILayout>')
target = Path(__file__).resolve().parents[2] / "data" / "media" / "gui" / "layouts" / "KeyBoard.layout"
target.write_text("\n".join(out) + "\n", encoding="utf-8")
