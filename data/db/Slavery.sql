-- The slavery communion texts (media/Slavery.dc): type 0 a slave writes to his master, type 1 a master to his slave.
-- In content "%1" is the master's name, "%2" the slave's. Type 2 rows are the server's notices of a new nickname
-- ("%1" the slave's name, "%2" his nickname); no player picks them.
CREATE TABLE communion (id INTEGER PRIMARY KEY, type INTEGER, title TEXT, content TEXT);
INSERT INTO communion VALUES (1, 0, gbk('请安'), gbk('%2 向主人 %1 恭敬地请安。'));
INSERT INTO communion VALUES (2, 0, gbk('捶背'), gbk('%2 为主人 %1 捶了捶背。'));
INSERT INTO communion VALUES (3, 1, gbk('赏赐'), gbk('%1 赏了 %2 一碗热汤。'));
INSERT INTO communion VALUES (4, 1, gbk('训话'), gbk('%1 把 %2 叫到跟前训了几句。'));
INSERT INTO communion VALUES (5, 1, gbk('问候'), gbk('主人向你问好。'));
INSERT INTO communion VALUES (6, 2, gbk('改名'), gbk('%1 从此被叫做 %2。'));
-- require: select count(*) = 2 from communion where type = 0
