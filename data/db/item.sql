-- The item catalogue of the sample world (media/item.dc). The client reads table item by column position: these 41
-- columns in this order, then the colour text of the item's quality from NameColor. Texts shown to the player are GBK.
CREATE TABLE item (
    ID INTEGER PRIMARY KEY, [分类] INTEGER, [种族] INTEGER, [模型] INTEGER, [部位] INTEGER, [中文名称] TEXT,
    [描述] TEXT, [卖出系数] REAL, [买进价格] INTEGER, [物品类型] INTEGER, [标志] INTEGER, [重量] REAL,
    [可丢弃] INTEGER, [可出售] INTEGER, [叠加数量] INTEGER, [可修理] INTEGER, [可存仓] INTEGER,
    [禁止玩家间交易] INTEGER, [可邮寄] INTEGER, [可摆摊] INTEGER, [可拆分] INTEGER, [可镶嵌] INTEGER,
    [耐久] INTEGER, [属性] TEXT, [属性值] TEXT, [use] INTEGER, [冷却组] INTEGER, [冷却时间] INTEGER,
    [使用次数] INTEGER, [需要等级] INTEGER, [武器技能] INTEGER, Quality INTEGER, [类别] TEXT, [附加说明] TEXT,
    [加成1] REAL, [加成2] REAL, [可强化] INTEGER, [性别] INTEGER, [职业] TEXT, [限时] INTEGER, [时限] INTEGER);

-- The name colour of each quality grade: the tooltip's colour code, which the "|" after the name closes.
CREATE TABLE NameColor (NameColor INTEGER PRIMARY KEY, String TEXT);
INSERT INTO NameColor VALUES (1, '|cffffff'), (2, '|c40ff40'), (3, '|c4080ff'), (4, '|cc040ff'), (5, '|cffc000');

-- Columns: id, class, phyle, mesh, part, name, description, sell factor, price, type, flags, weight, droppable,
-- sellable, stack, repairable, storable, no player trade, mailable, stallable, splittable, socketable, durability,
-- property ids, property values, use, cooldown group, cooldown seconds, uses, level, weapon skill, quality, category,
-- extra text, bonus 1, bonus 2, enhanceable, sex, careers, time-limited, lifetime seconds. The picture of an item is
-- "S<phyle>_<part>_<mesh>.dds" (tools/uigen draws them): items that are no equipment number their pictures by the
-- mesh column.

-- Weapons (part 8 the right hand, 10 the left) and armour (2 head, 4 body, 7 feet).
INSERT INTO item VALUES (1001, 1, 1, 1, 8, gbk('青铜剑'), gbk('村里铁匠打的剑。'), 0.2, 120, 1, 1, 2.0,
    1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 100, '1,2', '15,3', 0, 0, 0, -1, 1, 10100, 2, gbk('【单手剑】'), 'NULL',
    -1, -1, 1, 0, '1,2', 0, 0);
INSERT INTO item VALUES (1002, 1, 1, 2, 10, gbk('桃木杖'), gbk('驱邪的木杖。'), 0.2, 150, 1, 0, 1.5,
    1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 80, '3', '20', 0, 0, 0, -1, 3, 10300, 3, gbk('【法杖】'), 'NULL',
    -1, -1, 1, 0, '3,4', 0, 0);
INSERT INTO item VALUES (1101, 1, 1, 1, 4, gbk('布衣'), gbk('粗布缝的衣服。'), 0.2, 60, 1, 0, 1.0,
    1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 60, '5', '8', 0, 0, 0, -1, 1, 0, 1, gbk('【衣服】'), 'NULL',
    -1, -1, 1, 0, '', 0, 0);
INSERT INTO item VALUES (1102, 1, 1, 1, 2, gbk('铁盔'), gbk('沉甸甸的头盔。'), 0.2, 200, 1, 2, 3.0,
    1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 120, '5,6', '12,4', 0, 0, 0, -1, 5, 0, 4, gbk('【头盔】'), 'NULL',
    -1, -1, 1, 0, '', 0, 0);
INSERT INTO item VALUES (1103, 1, 1, 1, 7, gbk('云履'), gbk('踏云而行。'), 0.2, 800, 1, 0, 0.5,
    1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 90, '7', '10', 0, 0, 0, -1, 10, 0, 5, gbk('【鞋子】'), gbk('传说中的鞋子'),
    0.05, -1, 1, 0, '', 0, 0);

-- Equipment without durability: sandals whose maximum is 0 and a cap without one (-1).
INSERT INTO item VALUES (1104, 1, 1, 1, 7, gbk('草鞋'), gbk('不会磨损的草鞋。'), 0.2, 40, 1, 0, 0.2,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, '5', '2', 0, 0, 0, -1, 1, 0, 1, gbk('【鞋子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (1105, 1, 1, 1, 2, gbk('平安帽'), gbk('求平安的帽子。'), 0.2, 40, 1, 0, 0.1,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, '6', '1', 0, 0, 0, -1, 1, 0, 1, gbk('【头盔】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Consumables that stack, with cooldown groups: two potions share group 1, the scroll has group 2.
INSERT INTO item VALUES (2001, 2, 0, 1, 0, gbk('小还丹'), gbk('恢复少量生命。'), 0.5, 10, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '100', '50', 1, 1, 10, 1, 1, 0, 1, gbk('【药品】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2002, 2, 0, 2, 0, gbk('清心露'), gbk('恢复少量法力。'), 0.5, 12, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '101', '40', 1, 1, 10, 1, 1, 0, 2, gbk('【药品】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2003, 2, 0, 3, 0, gbk('回城符'), gbk('回到村子。'), 0.5, 30, 2, 0, 0.1,
    1, 1, 10, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 1, 2, 30, 1, 1, 0, 3, gbk('【卷轴】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Quest things: the old map starts a quest when used (Item_Task of Object.dc), the tusks are counted by one.
INSERT INTO item VALUES (2601, 2, 0, 3, 0, gbk('旧地图'), gbk('画着一个记号的旧地图。'), 0.0, 0, 2, 2, 0.1,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 1, gbk('【任务】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2602, 2, 0, 1, 0, gbk('山猪獠牙'), gbk('做药引用的獠牙。'), 0.1, 0, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, 1, 1, 0, 1, gbk('【任务】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- A time-limited item (seven days from its start time), a pet skill book, a pet egg and a mount's reins.
INSERT INTO item VALUES (2101, 3, 0, 1, 11, gbk('七日之翼'), gbk('七天后消失。'), 0.0, 0, 1, 2, 0.2,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '8', '5', 0, 0, 0, -1, 1, 0, 5, gbk('【翅膀】'), 'NULL',
    -1, -1, 0, 0, '', 1, 604800);
-- The loudspeaker (218 with 317) pays for a world shout, the friend item (218 with 318) is used on an online friend;
-- the broken horn has 317 without 218 and is neither.
INSERT INTO item VALUES (2501, 2, 0, 2501, 0, gbk('喇叭'), gbk('向全服喊话。'), 0.5, 100, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '218,317', '1,1', 0, 0, 0, 1, 1, 0, 1, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2502, 2, 0, 2502, 0, gbk('友情花'), gbk('送给在线的好友。'), 0.5, 80, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '218,318', '1,1', 0, 0, 0, 1, 1, 0, 2, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2503, 2, 0, 2503, 0, gbk('破喇叭'), gbk('已经喊不响了。'), 0.5, 1, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '317', '1', 0, 0, 0, 1, 1, 0, 1, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
-- The teleport scroll (218 with 320) pays for a jump from a region page of the world map.
INSERT INTO item VALUES (2504, 2, 0, 2504, 0, gbk('传送卷轴'), gbk('在世界地图上传送到选定的地图。'), 0.5, 150, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '218,320', '1,1', 0, 0, 0, 1, 1, 0, 3, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2201, 4, 0, 4, 0, gbk('火球术'), gbk('宠物学会火球。'), 0.5, 500, 3, 0, 0.1,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, '', '', 1, 0, 0, 1, 5, 0, 3, gbk('【宠物技能书】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2301, 5, 0, 5, 0, gbk('小火狐蛋'), gbk('孵出一只小火狐。'), 0.5, 1000, 4, 0, 0.5,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 2, gbk('【宠物蛋】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (2401, 6, 0, 6, 0, gbk('白马缰绳'), gbk('召唤白马。'), 0.5, 2000, 5, 1, 0.5,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, '', '', 1, 0, 0, 1, 10, 0, 3, gbk('【坐骑】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Combining and pet hatching: the combining material, an egg the hatching dialog takes (ids 29001..29999) and the
-- hatching stone beside it (ids 16201..16300).
INSERT INTO item VALUES (40012, 2, 0, 40012, 0, gbk('合成石'), gbk('合成两件装备时消耗。'), 0.5, 50, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 2, gbk('【材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (29001, 5, 0, 5, 0, gbk('灵狐蛋'), gbk('与孵化石一起孵出一只灵狐。'), 0.5, 1000, 4, 0, 0.5,
    1, 1, 1, 0, 1, 0, 1, 1, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【宠物蛋】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (16201, 2, 0, 16201, 0, gbk('孵化石'), gbk('孵化宠物蛋时消耗。'), 0.5, 200, 2, 0, 0.1,
    1, 1, 10, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 2, gbk('【材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- The pets' goods: the breeding item (ids 16301..16400 open the breeding dialog) and two pet foods that the pet
-- panel's automatic feeding looks for (properties 142 and 109, sharing a cool-down).
INSERT INTO item VALUES (16301, 2, 0, 16301, 0, gbk('培育符'), gbk('交给培育师，培育出战的宠物。'), 0.5, 300, 2, 0, 0.1,
    1, 1, 5, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 3, gbk('【宠物】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (16302, 2, 0, 16302, 0, gbk('灵草饼'), gbk('宠物吃了恢复生命。'), 0.5, 40, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '142', '60', 1, 7, 10, 1, 1, 0, 2, gbk('【宠物食物】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (16303, 2, 0, 16303, 0, gbk('肉干'), gbk('宠物爱吃的肉干。'), 0.5, 20, 2, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '109', '30', 1, 7, 10, 1, 1, 0, 2, gbk('【宠物食物】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Item-mall goods (class 9): an experience potion that stacks and a garment for either sex.
INSERT INTO item VALUES (5001, 9, 0, 7, 0, gbk('双倍经验丹'), gbk('一小时双倍经验。'), 0.0, 0, 2, 2, 0.1,
    1, 0, 5, 0, 1, 1, 0, 0, 1, 0, -1, '120', '100', 1, 3, 60, 1, 1, 0, 4, gbk('【商城】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (5002, 9, 1, 2, 4, gbk('锦绣华服'), gbk('节日的盛装。'), 0.0, 0, 1, 2, 1.0,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '5', '2', 0, 0, 0, -1, 1, 0, 5, gbk('【时装】'), 'NULL',
    -1, -1, 0, 1, '', 0, 0);

-- The role creation's hairs and starting garments (its pickers), for either sex: hair part 2, meshes 10 to 19;
-- each garment set (mesh 16 teal, 12 crimson, 13 white) has a tunic (part 4) with its sleeves (part 6) and trousers
-- (part 5) with their shoes (part 7).
INSERT INTO item VALUES (21000, 1, 1, 10, 2, gbk('短发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21001, 1, 1, 11, 2, gbk('长发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21002, 1, 1, 12, 2, gbk('束发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21003, 1, 1, 13, 2, gbk('马尾'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21004, 1, 1, 14, 2, gbk('盘发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21005, 1, 1, 15, 2, gbk('披发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21006, 1, 1, 16, 2, gbk('卷发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21007, 1, 1, 17, 2, gbk('辫发'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21008, 1, 1, 18, 2, gbk('高髻'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (21009, 1, 1, 19, 2, gbk('垂髻'), gbk('初入江湖时的发型。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【发型】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (24006, 1, 1, 16, 4, gbk('青布衫'), gbk('青布缝的上衣。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【上衣】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (32006, 1, 1, 16, 6, gbk('青布护臂'), gbk('青布缝的袖子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【护臂】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (24002, 1, 1, 12, 4, gbk('红锦衫'), gbk('红锦缝的上衣。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【上衣】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (32002, 1, 1, 12, 6, gbk('红锦护臂'), gbk('红锦缝的袖子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【护臂】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (24003, 1, 1, 13, 4, gbk('白练衫'), gbk('白练缝的上衣。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【上衣】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (32003, 1, 1, 13, 6, gbk('白练护臂'), gbk('白练缝的袖子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【护臂】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (27006, 1, 1, 16, 5, gbk('青布裤'), gbk('青布缝的裤子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【裤子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (33006, 1, 1, 16, 7, gbk('青布鞋'), gbk('青布缝的鞋子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【鞋子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (27002, 1, 1, 12, 5, gbk('红锦裤'), gbk('红锦缝的裤子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【裤子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (33002, 1, 1, 12, 7, gbk('红锦鞋'), gbk('红锦缝的鞋子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【鞋子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (27003, 1, 1, 13, 5, gbk('白练裤'), gbk('白练缝的裤子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【裤子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (33003, 1, 1, 13, 7, gbk('白练鞋'), gbk('白练缝的鞋子。'), 0.0, 0, 1, 0, 0.1,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【鞋子】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Enhancement: the stone that raises the chance, the transfer stone (property 322: its strength in the transfer
-- chance) and the protection items of levels 0..2, 3..5 and above (property 316: the group that counts as one kind;
-- the two higher ones are always bound, so using them binds the piece).
INSERT INTO item VALUES (42634, 2, 0, 42634, 0, gbk('强化石'), gbk('提高装备强化的成功率。'), 0.5, 50, 2, 0, 0.1,
    1, 1, 99, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, 1, 1, 0, 2, gbk('【强化材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (42633, 2, 0, 42633, 0, gbk('融合石'), gbk('提高强化融合的成功率。'), 0.5, 80, 2, 0, 0.1,
    1, 1, 99, 0, 1, 0, 1, 1, 1, 0, -1, '322', '3', 0, 0, 0, 1, 1, 0, 3, gbk('【强化材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (42548, 2, 0, 42548, 0, gbk('初级保护符'), gbk('强化0至2级的装备时保护装备。'), 0.5, 100, 2, 0,
    0.1, 1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '316', '1', 0, 0, 0, 1, 1, 0, 2, gbk('【强化材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (42629, 2, 0, 42629, 0, gbk('中级保护符'), gbk('强化3至5级的装备时保护装备。'), 0.5, 300, 2, 2,
    0.1, 1, 1, 20, 0, 1, 1, 0, 0, 1, 0, -1, '316', '2', 0, 0, 0, 1, 1, 0, 3, gbk('【强化材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (42630, 2, 0, 42630, 0, gbk('高级保护符'), gbk('强化6级以上的装备时保护装备。'), 0.5, 800, 2, 2,
    0.1, 1, 1, 20, 0, 1, 1, 0, 0, 1, 0, -1, '316', '3', 0, 0, 0, 1, 1, 0, 4, gbk('【强化材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- Dismantling and gathering: an iron sword above the first dismantling level's reach, the two making materials the
-- item mall sells (no equipment: pictures by their mesh column), and the lingzhi that grows at the village's
-- gathering points (its model "0_0_10.mesh" from the phyle, part and mesh columns).
INSERT INTO item VALUES (1003, 1, 1, 1, 8, gbk('铁剑'), gbk('铁匠铺的好剑。'), 0.2, 480, 1, 1, 2.5,
    1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 100, '1,2', '30,6', 0, 0, 0, -1, 12, 10100, 2, gbk('【单手剑】'), 'NULL',
    -1, -1, 1, 0, '1,2', 0, 0);
INSERT INTO item VALUES (42607, 6, 0, 8, 0, gbk('锻造石'), gbk('制造装备用的石头。'), 0.5, 50, 3, 0, 0.2,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 2, gbk('【材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (42608, 6, 0, 9, 0, gbk('精炼石'), gbk('制造精良装备用的石头。'), 0.5, 120, 3, 0, 0.2,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【材料】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (50001, 7, 0, 10, 0, gbk('灵芝'), gbk('林间采来的灵芝。'), 0.5, 20, 3, 0, 0.1,
    1, 1, 20, 0, 1, 0, 1, 1, 1, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 1, gbk('【药材】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- The item mall's garments (positions of the fashion parts 101 to 109, race 1 and the mountain race 2; sex 0
-- fits everyone, 1 the men, 2 the women) and the experience pills of the offline time.
INSERT INTO item VALUES (3101, 1, 1, 21, 102, gbk('节日帽'), gbk('节日戴的帽子。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3102, 1, 1, 21, 101, gbk('发带'), gbk('系头发的丝带。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3103, 1, 1, 21, 103, gbk('节日礼服'), gbk('节日穿的礼服。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 1, '', 0, 0);
INSERT INTO item VALUES (3104, 1, 1, 22, 103, gbk('节日长裙'), gbk('节日穿的长裙。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 2, '', 0, 0);
INSERT INTO item VALUES (3105, 1, 1, 21, 105, gbk('节日长裤'), gbk('节日穿的长裤。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3106, 1, 1, 21, 107, gbk('节日披风'), gbk('节日披的披风。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3107, 1, 1, 21, 104, gbk('节日袖'), gbk('礼服的袖子。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3108, 1, 1, 21, 106, gbk('节日鞋'), gbk('节日穿的鞋。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3109, 1, 1, 21, 108, gbk('节日剑'), gbk('挂彩的剑。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3110, 1, 1, 21, 109, gbk('节日扇'), gbk('挂彩的扇子。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3111, 1, 2, 21, 102, gbk('山民帽'), gbk('山民的帽子。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3112, 1, 2, 21, 108, gbk('山民剑'), gbk('山民的剑。'), 0.0, 0, 1, 0, 0.5,
    1, 0, 1, 0, 1, 1, 0, 0, 0, 0, -1, '', '', 0, 0, 0, -1, 1, 0, 3, gbk('【时装】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3001, 2, 0, 7, 0, gbk('经验丹'), gbk('把三小时离线时间化为经验。'), 0.0, 0, 2, 0, 0.1,
    1, 0, 20, 0, 1, 1, 0, 0, 1, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 2, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3002, 2, 0, 7, 0, gbk('大经验丹'), gbk('把十二小时离线时间化为经验。'), 0.0, 0, 2, 0, 0.1,
    1, 0, 20, 0, 1, 1, 0, 0, 1, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 2, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);
INSERT INTO item VALUES (3003, 2, 0, 7, 0, gbk('小经验丹'), gbk('一粒小小的经验丹。'), 0.0, 0, 2, 0, 0.1,
    1, 0, 20, 0, 1, 1, 0, 0, 1, 0, -1, '', '', 1, 0, 0, 1, 1, 0, 2, gbk('【道具】'), 'NULL',
    -1, -1, 0, 0, '', 0, 0);

-- The property types the tooltips show (type 30 and the item-mall types are left out).
CREATE TABLE ItemDescript (allow_show_effect_type INTEGER);
INSERT INTO ItemDescript VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12), (13), (14), (15), (16),
    (17), (18), (19), (20), (21), (22), (23), (24), (25), (26), (27), (28), (29), (31), (32), (38), (39), (100),
    (101);

-- require: SELECT count(*) = 74 FROM item
-- require: SELECT count(*) = 74 FROM item, NameColor WHERE NameColor.NameColor = item.Quality
-- require: SELECT count(*) = 6 FROM item WHERE [冷却组] > 0 AND [冷却时间] > 0 AND [叠加数量] > 1
-- require: SELECT count(*) = 22 FROM item WHERE ID BETWEEN 21000 AND 33999 AND [模型] >= 10 AND [性别] = 0
