-- Emoticons (media/Object.dc): their order is their number, so an empty text keeps its place.
CREATE TABLE Smilies (Text TEXT, Anim INTEGER, Face INTEGER);

INSERT INTO Smilies VALUES ('/smile', 1, 1);
INSERT INTO Smilies VALUES ('/laugh', 1, 2);
INSERT INTO Smilies VALUES ('/cry', 2, 3);
INSERT INTO Smilies VALUES ('', 0, 0);
INSERT INTO Smilies VALUES ('/angry', 2, 4);
INSERT INTO Smilies VALUES ('/wave', 3, 5);

-- require: SELECT count(*) = 6 FROM Smilies

-- The quests' texts (table Task): title and description by task id, the type (4: tasks the quest windows list of
-- their own). Texts are UTF-8; "#ME" stands for the player's name.
CREATE TABLE Task (ID INTEGER PRIMARY KEY, Type INTEGER, Title TEXT, Describe TEXT);
INSERT INTO Task VALUES (1001, 1, '村长的请托', '#ME，村东的草地上出现了野兽，请去看看。');
INSERT INTO Task VALUES (1002, 1, '铁匠的矿石', NULL);
INSERT INTO Task VALUES (2001, 4, '每日巡逻', '沿着村里的小路走一圈。');
INSERT INTO Task VALUES (2002, 4, '仓库清点', '帮仓库管理员清点货物。');

-- require: SELECT count(*) = 2 FROM Task WHERE Type = 4
-- require: SELECT count(*) FROM Task WHERE ID = 1002 AND Describe IS NULL
