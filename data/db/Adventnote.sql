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

-- require: SELECT count(*) = 3 FROM AdventType
-- require: SELECT count(*) = 4 FROM TitleCon
-- require: SELECT count(*) = 4 FROM Context WHERE type / 10 = 1
