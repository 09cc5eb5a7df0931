-- Emoticons (media/Object.dc): their order is their number, so an empty text keeps its place.
CREATE TABLE Smilies (Text TEXT, Anim INTEGER, Face INTEGER);

INSERT INTO Smilies VALUES ('/smile', 1, 1);
INSERT INTO Smilies VALUES ('/laugh', 1, 2);
INSERT INTO Smilies VALUES ('/cry', 2, 3);
INSERT INTO Smilies VALUES ('', 0, 0);
INSERT INTO Smilies VALUES ('/angry', 2, 4);
INSERT INTO Smilies VALUES ('/wave', 3, 5);

-- require: SELECT count(*) = 6 FROM Smilies

-- The quests (table Task): title, description, the notice when accepted, difficulty, the objective with its live
-- counters, the reward, the answers, the level, the condition variables ("varId:type:need" joined by "#", type 1 kills
-- of a monster, 2 items) and the words of the hand-in. Texts are UTF-8 with the quest markup: "#ME" the player's
-- name, "%N" the N-th variable's count before "#VAR", "#E" a new line, "@#"/"$#" answers, "#ANS", "#TIM", "#PIC".
-- Type 1 quests are listed in the quest log, Type 4 tasks in lists of their own; ids below 14001 are no quest ids.
CREATE TABLE Task (ID INTEGER PRIMARY KEY, Type INTEGER, Title TEXT, Describe TEXT, Short_Describe TEXT,
    Degree INTEGER, Quest TEXT, Award TEXT, Answers TEXT, nLevel INTEGER, Kill_VAR TEXT, Finished TEXT);
INSERT INTO Task (ID, Type, Title, Describe) VALUES (1001, 1, '村长的请托', '#ME，村东的草地上出现了野兽，请去看看。');
INSERT INTO Task (ID, Type, Title, Describe) VALUES (1002, 1, '铁匠的矿石', NULL);
INSERT INTO Task (ID, Type, Title, Describe) VALUES (2001, 4, '每日巡逻', '沿着村里的小路走一圈。');
INSERT INTO Task (ID, Type, Title, Describe) VALUES (2002, 4, '仓库清点', '帮仓库管理员清点货物。');
INSERT INTO Task VALUES (14001, 1, '灰狼之患', '#ME，东边草地的灰狼越来越多了。#E去消灭三只，让村民安心。',
    '接受任务：灰狼之患', 1, '#TIM30.5消灭灰狼:%1/3#VAR（完成后回来找村长）', '经验 200#E铜钱 50', NULL, 1, '5002:1:3',
    '辛苦了，#ME！草地又安静了。');
INSERT INTO Task VALUES (14002, 1, '山猪獠牙', '山猪的獠牙能做药引。', '接受任务：山猪獠牙', 2,
    '收集山猪獠牙:%1/5#E消灭山猪:%2/2#VAR', '#PIC9997 清心露 3瓶', NULL, 2, '2602:2:5#5001:1:2', '药引够了，多谢。');
INSERT INTO Task VALUES (14003, 1, '村长的问题', '村长想考考你：这个村子叫什么名字？', '接受任务：村长的问题', 0,
    NULL, '@答对了才有奖励：回城符一张', '@#ANS1 青石村#E@#ANS2 白云村', 1, NULL, '答对了！');
INSERT INTO Task VALUES (14004, 1, '旧地图', '这张旧地图上画着一个记号。#E去问问仓库管理员。', '接受任务：旧地图', 1,
    '把旧地图交给仓库管理员', '经验 100', NULL, 3, NULL, '原来是仓库的旧图。');
INSERT INTO Task VALUES (14005, 1, '七个记号', '村里有七个记号，找齐它们。', '接受任务：七个记号', 2,
    '记号:%1 %2 %3 %4 %5 %6 %7#VAR', '经验 300', NULL, 2,
    '5001:1:1#5002:1:1#5003:1:1#2001:2:1#2002:2:1#2003:2:1#1001:2:1', NULL);
INSERT INTO Task VALUES (14006, 1, '涂改的记录', '记录被涂改过，只能看清一部分。', '接受任务：涂改的记录', 1,
    '消灭山猪:%1/2#E消灭灰狼:%2/1#VAR', '经验 80', NULL, 2, '5001:1:2#涂改#5002:1:1', NULL);
INSERT INTO Task VALUES (14007, 2, '清点货物', '帮仓库管理员清点货物。', '接受任务：清点货物', 1,
    '和仓库管理员谈谈', '铜钱 30', NULL, 3, NULL, '都清点好了。');
INSERT INTO Task VALUES (14008, 1, '巡山', '去山上走一圈。', '接受任务：巡山', 1, '巡视山路', '经验 50', NULL, 4,
    NULL, NULL);
INSERT INTO Task VALUES (14009, 1, '送信', '把信送到铁匠那里。', '接受任务：送信', 1, '把信交给铁匠', '经验 40', NULL,
    4, NULL, NULL);
-- Quests of every level from 17 to 21 for the offer around the player's level, and a Type 3 quest.
INSERT INTO Task VALUES (14050, 1, '十七级的试炼', '试炼。', '接受任务：十七级的试炼', 3, '完成试炼', '经验 1700', NULL,
    17, NULL, NULL);
INSERT INTO Task VALUES (14051, 1, '十八级的试炼', '试炼。', '接受任务：十八级的试炼', 3, '完成试炼', '经验 1800', NULL,
    18, NULL, NULL);
INSERT INTO Task VALUES (14052, 1, '十九级的试炼', '试炼。', '接受任务：十九级的试炼', 3, '完成试炼', '经验 1900', NULL,
    19, NULL, NULL);
INSERT INTO Task VALUES (14053, 3, '二十级的试炼', '试炼。', '接受任务：二十级的试炼', 3, '完成试炼', '经验 2000', NULL,
    20, NULL, NULL);
INSERT INTO Task VALUES (14054, 1, '二十一级的试炼', '试炼。', '接受任务：二十一级的试炼', 3, '完成试炼', '经验 2100',
    NULL, 21, NULL, NULL);
-- The village chores: enough quests for a full book (21).
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 13)
INSERT INTO Task SELECT 14010 + i, 1, '村里的杂事' || (i + 1), '帮村民做点小事。', '接受任务：村里的杂事' || (i + 1), 1,
    '做完杂事', '铜钱 10', NULL, 1, NULL, NULL FROM n;
-- An NPC's chatter-like quest of another type: listed under the other quests.
INSERT INTO Task VALUES (14040, 5, '村长的往事', '村长讲起了往事。', NULL, 0, NULL, NULL, NULL, 0, NULL, NULL);

-- require: SELECT count(*) = 2 FROM Task WHERE Type = 4
-- require: SELECT count(*) FROM Task WHERE ID = 1002 AND Describe IS NULL
-- require: SELECT count(*) >= 21 FROM Task WHERE ID > 14000 AND Type = 1

-- The giver and receiver of each quest; the book files a quest under the region of its giver's map. Quest 14008
-- has no row (it is filed under no region).
CREATE TABLE Npc_Task (TASK_ID INTEGER, NPC_FROM_ID INTEGER, NPC_TO_ID INTEGER);
INSERT INTO Npc_Task VALUES (14001, 46001, 46001), (14002, 46001, 46001), (14003, 46001, 46001),
    (14004, 46003, 46003), (14005, 46001, 46001), (14006, 46001, 46001), (14007, 46003, 46003),
    (14009, 46001, 46002), (14040, 46001, 46001);
INSERT INTO Npc_Task SELECT ID, 46001, 46001 FROM Task WHERE ID BETWEEN 14010 AND 14023;

-- The items that start a quest when used.
CREATE TABLE Item_Task (ItemId INTEGER, TaskId INTEGER);
INSERT INTO Item_Task VALUES (2601, 14004);

-- The NPCs' greetings.
CREATE TABLE Npc_Describe (NPC_ID INTEGER, Talk TEXT);
INSERT INTO Npc_Describe VALUES (46001, '#ME，你来了。#E最近村子周围不太平。');
INSERT INTO Npc_Describe VALUES (46003, '要存东西吗？');

-- The NPCs' chatter pages: the page id, its text and the next page (0 for none).
CREATE TABLE NPC_Gossip (NPC_ID INTEGER, ID INTEGER, Text TEXT, Next INTEGER);
INSERT INTO NPC_Gossip VALUES (46001, 1, '青石村建在山谷里，已经有三百年了。', 2);
INSERT INTO NPC_Gossip VALUES (46001, 2, '山谷深处有一座石像守着。#E没人知道是谁立的。', 3);
INSERT INTO NPC_Gossip VALUES (46001, 3, '好了，不说了，去忙吧。', 0);

-- require: SELECT count(*) = 3 FROM NPC_Gossip WHERE NPC_ID = 46001
