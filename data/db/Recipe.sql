-- Life skills and their recipes (media/Recipe.dc; texts UTF-8, as the interface shows them). SkillKind: a life skill
-- and the tab group it is listed under ([类型] 0 gathering, 1 making, 2 other). SkillLvl: what a skill level is
-- called and what the next level needs. Recipe: a recipe of a life skill at its place [Index] (1 to 512, the bit of
-- the learned set), what it needs and yields; [种类列表] and [每种数量] are comma lists of material ids and counts.
CREATE TABLE SkillKind (Id INTEGER PRIMARY KEY, [名字] TEXT, [类型] INTEGER);
-- Id 0 is no skill; its group lists on no tab.
INSERT INTO SkillKind VALUES (0, '无', 9);
INSERT INTO SkillKind VALUES (1, '采药', 0);
INSERT INTO SkillKind VALUES (2, '采矿', 0);
INSERT INTO SkillKind VALUES (5, '炼丹', 1);
INSERT INTO SkillKind VALUES (6, '锻造', 1);
INSERT INTO SkillKind VALUES (9, '烹饪', 2);

CREATE TABLE SkillLvl ([生活能力编号] INTEGER, [生活能力等级] INTEGER, [名字] TEXT, [升级需要经验] INTEGER,
    [升级需要金钱] INTEGER, [需要玩家等级] INTEGER, PRIMARY KEY ([生活能力编号], [生活能力等级]));
INSERT INTO SkillLvl VALUES (1, 1, '初级采药', 100, 50, 5);
INSERT INTO SkillLvl VALUES (1, 2, '中级采药', 300, 200, 15);
INSERT INTO SkillLvl VALUES (5, 1, '初级炼丹', 100, 80, 10);
INSERT INTO SkillLvl VALUES (5, 2, '中级炼丹', 400, 300, 20);

CREATE TABLE Recipe ([Id] INTEGER PRIMARY KEY, [名字] TEXT, [生活技能] INTEGER, [Index] INTEGER, [需要等级] INTEGER,
    [产出物品] INTEGER, [种类列表] TEXT, [每种数量] TEXT, [技能经验] INTEGER, [需要钱] INTEGER, [成功率] INTEGER,
    [加经等级] INTEGER);
-- Alchemy: places 1, 2 and 4 (none at 3), 64 (the first word's last bit); one out of range is left out.
INSERT INTO Recipe VALUES (501, '小还丹', 5, 1, 1, 2001, '3001,3002,0,3003', '2,1,0,5', 10, 20, 90, 2);
INSERT INTO Recipe VALUES (502, '回气散', 5, 2, 1, 2002, '3001,3002', '1,0', 12, 30, 85, 2);
INSERT INTO Recipe VALUES (504, '大还丹', 5, 4, 2, 2003, '3002', '3', 20, 60, 70, 3);
INSERT INTO Recipe VALUES (564, '九转金丹', 5, 64, 1, 2001, '3001,3002', '5,5', 50, 500, 50, 0);
INSERT INTO Recipe VALUES (599, '失传丹方', 5, 513, 1, 2001, '3001', '1', 1, 1, 1, 1);
-- Index 0 has no bit: left out as well.
INSERT INTO Recipe VALUES (598, '无名丹方', 5, 0, 1, 2001, '3001', '1', 1, 1, 1, 1);
-- Forging: 64 places in a row, so that the last bit of the first word is listed.
INSERT INTO Recipe
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 64)
    SELECT 600 + i, '锻造图谱' || i, 6, i, 1, 1001, '3001', '1', 5, 10, 80, 5 FROM n;
-- Cooking: all 512 places.
INSERT INTO Recipe
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 512)
    SELECT 9000 + i, '菜谱' || i, 9, i, 1, 2001, '3001', '1', 1, 1, 100, 1 FROM n;
-- Herb gathering.
INSERT INTO Recipe VALUES (101, '甘草', 1, 1, 1, 3001, '0', '0', 5, 0, 100, 1);

-- require: SELECT count(*) = 5 FROM SkillKind WHERE Id > 0
-- require: SELECT count(*) = 512 FROM Recipe WHERE [生活技能] = 9
