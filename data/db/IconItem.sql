-- Skill icons and texts (media/IconItem.dc). weaponskill: the cooldown in seconds of a weapon skill's shortcut item
-- (skills of Fight.sql).
CREATE TABLE weaponskill (skill_id INTEGER PRIMARY KEY, cd REAL);

INSERT INTO weaponskill VALUES (10300, 5.0);
INSERT INTO weaponskill VALUES (10400, 8.0);
-- The bare hand's skill (the A key without a weapon).
INSERT INTO weaponskill VALUES (70005, 1.0);

-- require: SELECT count(*) = 3 FROM weaponskill

-- Skill: one row per skill key and level. Id holds the key the local player's skills are known by (a class-0 skill
-- s is s + 10000000, a class-6 skill s + 30000000); 技能类型 not 0 marks an active skill, 消耗 its mana cost, CD its
-- cooldown and 公共CD the cooldown it lays on the other skills of the shortcut bar. Ids 0 and 1 hold the labels a
-- skill tooltip puts before and after each value.
CREATE TABLE Skill (Id INTEGER, Lvl INTEGER, Name TEXT, [技能类型] INTEGER, [消耗] INTEGER, MaxLevel INTEGER,
    CD REAL, [公共CD] REAL, MinLevel INTEGER, PRIMARY KEY (Id, Lvl));
INSERT INTO Skill VALUES (0, 0, '', 0, 0, 0, 0, 0, 0);
INSERT INTO Skill VALUES (1, 0, '', 0, 0, 0, 0, 0, 0);
INSERT INTO Skill VALUES (10010300, 1, gbk('火球术'), 1, 12, 3, 5.0, 1.5, 1);
INSERT INTO Skill VALUES (10010300, 2, gbk('火球术'), 1, 16, 3, 5.0, 1.5, 1);
INSERT INTO Skill VALUES (10010300, 3, gbk('火球术'), 1, 20, 3, 4.0, 1.5, 1);
INSERT INTO Skill VALUES (10010400, 1, gbk('回春术'), 1, 20, 1, 8.0, 1.5, 3);
INSERT INTO Skill VALUES (30010350, 1, gbk('旋风斩'), 1, 8, 5, 6.0, 1.0, 5);
INSERT INTO Skill VALUES (30010350, 2, gbk('旋风斩'), 1, 10, 5, 6.0, 1.0, 5);
INSERT INTO Skill VALUES (30010351, 1, gbk('坚守'), 0, 0, 1, 0.0, 0.0, 1);
-- The pets' skills (70001.. as class-0 keys, the fixed 71000.. too) and the action pane's three modes 62901..62903.
INSERT INTO Skill VALUES (10070001, 1, gbk('撕咬'), 1, 0, 5, 3.0, 1.0, 1);
INSERT INTO Skill VALUES (10070001, 2, gbk('撕咬'), 1, 0, 5, 3.0, 1.0, 1);
INSERT INTO Skill VALUES (10070002, 1, gbk('冰爪'), 1, 0, 5, 5.0, 1.0, 1);
INSERT INTO Skill VALUES (10070003, 1, gbk('疾风'), 0, 0, 5, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (10071000, 1, gbk('天生灵性'), 0, 0, 1, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (30062901, 1, gbk('跟随'), 0, 0, 1, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (30062902, 1, gbk('攻击'), 0, 0, 1, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (30062903, 1, gbk('防守'), 0, 0, 1, 0.0, 0.0, 1);

-- require: SELECT count(*) = 2 FROM Skill WHERE Id IN (10010300, 10010400) AND Lvl = 1

-- SkillString: row 1 lists the columns of Skill a skill tooltip shows, in order (the third is the skill's kind); the
-- label rows 0 and 1 of Skill give the texts before and after each.
CREATE TABLE SkillString (Num INTEGER PRIMARY KEY, Text TEXT);
INSERT INTO SkillString VALUES (1, 'Name,Lvl,技能类型,消耗,CD');
UPDATE Skill SET Name = '', Lvl = gbk('等级 '), [技能类型] = '  ', [消耗] = gbk('#E消耗法力 '), CD = gbk('#E冷却 ')
    WHERE Id = 0;
UPDATE Skill SET Name = '#E', Lvl = '', [技能类型] = '', [消耗] = '', CD = gbk(' 秒') WHERE Id = 1;

-- require: SELECT count(*) = 1 FROM SkillString WHERE Num = 1

-- AllSkill: the skills of a career's stage of the skill book, ids separated by commas (the weapon family 800 to 900
-- unscaled, 79997 the empty slot's stand-in). Their Skill rows under the keys a player of job 1 knows them by: class 6
-- s + 30000000, class 0 s + 10000000, class 1 (job 1 + 100) x 100000 + s; the bare id for the other classes.
CREATE TABLE AllSkill (Career INTEGER PRIMARY KEY, SkillList TEXT);
INSERT INTO AllSkill VALUES (0, '10372,10373,10374,79997');
INSERT INTO AllSkill VALUES (1, '80101,850,80102');
INSERT INTO AllSkill VALUES (5, '81101,850,84101');
INSERT INTO Skill VALUES (30010372, 0, gbk('疾风步'), 0, 0, 3, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (30010372, 1, gbk('疾风步'), 1, 6, 3, 10.0, 1.0, 1);
INSERT INTO Skill VALUES (30010373, 0, gbk('铁壁'), 0, 0, 2, 0.0, 0.0, 3);
INSERT INTO Skill VALUES (30010373, 1, gbk('铁壁'), 1, 10, 2, 20.0, 1.0, 3);
INSERT INTO Skill VALUES (30010374, 0, gbk('战吼'), 0, 0, 2, 0.0, 0.0, 5);
INSERT INTO Skill VALUES (10079997, 0, gbk('空位'), 0, 0, 1, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (10180101, 0, gbk('破甲击'), 0, 0, 5, 0.0, 0.0, 10);
INSERT INTO Skill VALUES (10180101, 1, gbk('破甲击'), 1, 14, 5, 6.0, 1.0, 10);
INSERT INTO Skill VALUES (10180102, 0, gbk('盾击'), 0, 0, 5, 0.0, 0.0, 12);
INSERT INTO Skill VALUES (30085000, 0, gbk('剑术精通'), 0, 0, 5, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (30085000, 3, gbk('剑术精通'), 0, 0, 5, 0.0, 0.0, 1);
INSERT INTO Skill VALUES (80101, 0, gbk('破甲击'), 0, 0, 5, 0.0, 0.0, 10);
INSERT INTO Skill VALUES (80102, 0, gbk('盾击'), 0, 0, 5, 0.0, 0.0, 12);
INSERT INTO Skill VALUES (81101, 0, gbk('圣光'), 0, 0, 5, 0.0, 0.0, 20);
INSERT INTO Skill VALUES (84101, 0, gbk('天罚'), 0, 0, 5, 0.0, 0.0, 40);

-- require: SELECT count(*) = 3 FROM AllSkill
