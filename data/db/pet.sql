-- The pets of the sample world (media/pet.dc), read by column position: id and six texts (name, mesh, head picture,
-- skill mesh, description, sound); then, read by name, the base id of the pet's items and the level needed to carry it.
CREATE TABLE pet (id INTEGER PRIMARY KEY, name TEXT, mesh TEXT, head TEXT, effect TEXT, description TEXT,
    sound TEXT, base_id INTEGER, xiedai_level TEXT);

INSERT INTO pet VALUES (301, gbk('小火狐'), 'fox.mesh', '301.dds', '', gbk('跟随主人的小狐狸。'), 'fox.wav', 301, '5');
INSERT INTO pet VALUES (302, gbk('石龟'), 'turtle.mesh', '302.dds', '', gbk('慢吞吞的守护者。'), 'turtle.wav', 302, '12');

-- The pet families: base id 28000 + 100 x form + type. Type 7 has four forms; the family-2 pet of type 5 has no
-- texture of its own and takes its form's texture from petvari.
INSERT INTO pet VALUES (28007, gbk('风铃鸟'), 'fox.mesh', '301.dds', '', gbk('林间的小鸟。'), 'fox.wav', 28007, '1');
INSERT INTO pet VALUES (28107, gbk('风铃雀'), 'fox.mesh', '302.dds', '', gbk('会唱歌的雀。'), 'fox.wav', 28107, '10');
INSERT INTO pet VALUES (28207, gbk('风铃鹰'), 'fox.mesh', '301.dds', '', gbk('盘旋的鹰。'), 'fox.wav', 28207, '20');
INSERT INTO pet VALUES (28307, gbk('风铃凤'), 'fox.mesh', '302.dds', '', gbk('传说中的凤。'), 'fox.wav', 28307, '30');
INSERT INTO pet VALUES (28205, gbk('岩甲龟'), 'turtle.mesh', '', '', gbk('背着岩石的龟。'), 'turtle.wav', 28205, '15');
-- A pet of the family past the eighth (class 9: no class text of its own).
INSERT INTO pet VALUES (28907, gbk('古灵鸟'), 'fox.mesh', '302.dds', '', gbk('远古的灵鸟。'), 'fox.wav', 28907, '40');

-- require: SELECT count(*) = 8 FROM pet

-- The forms of each pet type: how many forms the type has, the form's description and the texture a pet row
-- without its own takes.
CREATE TABLE petvari (Type INTEGER, Form INTEGER, FormTotal INTEGER, Describe TEXT, change_texure TEXT,
    PRIMARY KEY (Type, Form));
INSERT INTO petvari VALUES (7, 0, 4, gbk('幼鸟，羽毛未丰。'), '301.dds');
INSERT INTO petvari VALUES (7, 1, 4, gbk('雀形，能唱歌。'), '302.dds');
INSERT INTO petvari VALUES (7, 2, 4, gbk('鹰形，目光锐利。'), '301.dds');
INSERT INTO petvari VALUES (7, 3, 4, '', '302.dds');
INSERT INTO petvari VALUES (5, 0, 3, gbk('小龟。'), '302.dds');
INSERT INTO petvari VALUES (5, 1, 3, gbk('青龟。'), '301.dds');
INSERT INTO petvari VALUES (5, 2, 3, gbk('岩甲龟。'), '302.dds');

-- require: SELECT count(*) = 7 FROM petvari

-- The breeding texts by rowid: 1 to 7 when a countdown starts (one at random), 8 and 9 success, 10 failure, 11 the
-- end of the countdown.
CREATE TABLE petbreed (Describe TEXT);
INSERT INTO petbreed (rowid, Describe) VALUES (1, gbk('培育师开始照料你的宠物。'));
INSERT INTO petbreed (rowid, Describe) VALUES (2, gbk('培育师哼起了小曲。'));
INSERT INTO petbreed (rowid, Describe) VALUES (3, gbk('培育师给宠物喂了一把灵草。'));
INSERT INTO petbreed (rowid, Describe) VALUES (4, gbk('培育师轻轻梳理宠物的毛。'));
INSERT INTO petbreed (rowid, Describe) VALUES (5, gbk('培育室里传来宠物的叫声。'));
INSERT INTO petbreed (rowid, Describe) VALUES (6, gbk('培育师点起了安神香。'));
INSERT INTO petbreed (rowid, Describe) VALUES (7, gbk('培育师正在观察宠物的变化。'));
INSERT INTO petbreed (rowid, Describe) VALUES (8, gbk('培育成功，宠物变得更强了！'));
INSERT INTO petbreed (rowid, Describe) VALUES (9, gbk('培育成功，宠物焕然一新！'));
INSERT INTO petbreed (rowid, Describe) VALUES (10, gbk('培育失败，宠物没有变化。'));
INSERT INTO petbreed (rowid, Describe) VALUES (11, gbk('培育的时间到了，去看看结果吧。'));

-- require: SELECT count(*) = 11 FROM petbreed
