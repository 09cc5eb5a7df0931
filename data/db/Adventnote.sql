-- The adventure notes (media/Adventnote.dc): note types (AdventType), their sub-types (TitleCon: sub-type number,
-- parent type, name; the category is number + parent * 10, and categories 10..19 hold titles) and the notes
-- (Context: title with markup, description with "#E" line breaks, note id, category). Texts are GBK.
CREATE TABLE AdventType (id INTEGER, name TEXT);
CREATE TABLE TitleCon (num INTEGER, parent INTEGER, name TEXT);
CREATE TABLE Context (SerId INTEGER PRIMARY KEY, type INTEGER, Title TEXT, Describe TEXT);

INSERT INTO AdventType VALUES (1, gbk('称号'));
INSERT INTO AdventType VALUES (2, gbk('冒险'));
INSERT INTO AdventType VALUES (3, gbk('传闻'));

INSERT INTO TitleCon VALUES (1, 1, gbk('江湖称号'));
INSERT INTO TitleCon VALUES (2, 1, gbk('节日称号'));
INSERT INTO TitleCon VALUES (1, 2, gbk('村中琐事'));
INSERT INTO TitleCon VALUES (2, 2, gbk('野外历练'));

INSERT INTO Context VALUES (7001, 11, gbk('初出茅庐'), gbk('第一次走出村子。'));
INSERT INTO Context VALUES (7002, 11, gbk('除狼勇士'), gbk('打败了村外的野狼。'));
INSERT INTO Context VALUES (7003, 11, gbk('铁匠之友'), gbk('帮铁匠送过十次货。'));
INSERT INTO Context VALUES (7004, 12, gbk('灯会游人'), gbk('逛过一次灯会。'));
INSERT INTO Context VALUES (7101, 21, gbk('村长的嘱托'), gbk('村长让你去看看铁匠。#E铁匠说他缺一把锤子。#E你找到了锤子。'));
INSERT INTO Context VALUES (7102, 21, gbk('仓库的钥匙'), gbk('仓库管理员丢了钥匙。'));
INSERT INTO Context VALUES (7201, 22, gbk('草地上的狐狸'), gbk('在东边的草地上见过一只小火狐。'));

-- The item lock's texts (SecurityLockText: key, text always shown, text added when the page's condition is false,
-- text added when it is true). Keys: 1 overview without a password, 7 with one, 2 set, 3 unlock, 4 protection,
-- 5 change, 6 cancel.
CREATE TABLE SecurityLockText (Key INTEGER PRIMARY KEY, Text1 TEXT, Text2 TEXT, Text3 TEXT);
INSERT INTO SecurityLockText VALUES (1, gbk('物品锁可以保护你的物品。'), gbk('你还没有设置密码。'), '');
INSERT INTO SecurityLockText VALUES (2, gbk('密码请到官方网站设置。'), gbk('当前没有密码。'), gbk('当前已有密码。'));
INSERT INTO SecurityLockText VALUES (3, gbk('用软键盘输入密码，临时解除物品锁。'), gbk('物品锁处于锁定状态。'), gbk('物品锁已临时解除。'));
INSERT INTO SecurityLockText VALUES (4, gbk('勾选需要保护的操作。'), '', '');
INSERT INTO SecurityLockText VALUES (5, gbk('修改密码请到官方网站。'), '', '');
INSERT INTO SecurityLockText VALUES (6, gbk('取消密码请到官方网站。'), '', '');
INSERT INTO SecurityLockText VALUES (7, gbk('物品锁已启用。'), '', gbk('已勾选的操作受到保护。'));

-- The level-up tips (LevelUpTip: level, title, description with "#E" line breaks) and the eight reputations
-- (Repute: type 111..118, name, value at which it is complete, stars it then gives). Texts are GBK.
CREATE TABLE LevelUpTip (Level INTEGER PRIMARY KEY, Title TEXT, Describe TEXT);
INSERT INTO LevelUpTip VALUES (10, gbk('10级：出村'), gbk('可以去村外的草地历练了。'));
INSERT INTO LevelUpTip VALUES (12, gbk('12级：宠物'), gbk('到宠物商人处领一只宠物。'));
INSERT INTO LevelUpTip VALUES (13, gbk('13级：新技能'), gbk('技能面板里有新技能。#E按K键打开技能面板。#E把技能拖到快捷栏上。'));
INSERT INTO LevelUpTip VALUES (15, gbk('15级：组队'), gbk('和朋友组队打野狼。'));

CREATE TABLE Repute (Type INTEGER PRIMARY KEY, Name TEXT, MaxValue INTEGER, Stars INTEGER);
INSERT INTO Repute VALUES (111, gbk('村民声望'), 1000, 1);
INSERT INTO Repute VALUES (112, gbk('铁匠声望'), 500, 1);
INSERT INTO Repute VALUES (113, gbk('猎户声望'), 2000, 2);
INSERT INTO Repute VALUES (114, gbk('商会声望'), 3000, 2);
INSERT INTO Repute VALUES (115, gbk('镖局声望'), 5000, 3);
INSERT INTO Repute VALUES (116, gbk('书院声望'), 800, 1);
INSERT INTO Repute VALUES (117, gbk('江湖声望'), 10000, 5);
INSERT INTO Repute VALUES (118, gbk('神秘声望'), 0, 1);

-- require: SELECT count(*) = 3 FROM AdventType
-- require: SELECT count(*) = 4 FROM TitleCon
-- require: SELECT count(*) = 4 FROM Context WHERE type / 10 = 1
-- require: SELECT count(*) = 7 FROM SecurityLockText
-- require: SELECT count(*) = 8 FROM Repute WHERE Type BETWEEN 111 AND 118
-- require: SELECT count(*) = 1 FROM LevelUpTip WHERE Describe LIKE '%#E%#E%'
