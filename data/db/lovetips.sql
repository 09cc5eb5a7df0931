-- The tips shown on the loading screen (media/lovetips.dc), one picked at random per load.
CREATE TABLE lovetips (id INTEGER PRIMARY KEY, content TEXT);
INSERT INTO lovetips (content) VALUES ('按 Tab 键选中身边的下一个目标。');
INSERT INTO lovetips (content) VALUES ('村长知道去东边草地的路。');
INSERT INTO lovetips (content) VALUES ('从平台边的梯子爬上去，就能拿到水晶。');
-- require: SELECT count(*) >= 3 FROM lovetips

-- The activities of the marquee at the top of the game screen: a row is shown while the present time lies in its
-- window, every day between two times of day (isEveryDay 1, times "%d:%d:%d") or once between two dates (isEveryDay
-- 0, "%d-%d-%d %d:%d:%d"). Texts are UTF-8.
CREATE TABLE activity (content TEXT, isEveryDay INTEGER, start_datetime TEXT, end_datetime TEXT);

INSERT INTO activity VALUES ('每日集市：村口的商人全天开张，货物八折！', 1, '0:00:00', '23:59:59');
INSERT INTO activity VALUES ('晚间巡逻：20:00 至 21:00 守卫村庄可得双倍经验', 1, '20:00:00', '21:00:00');
INSERT INTO activity VALUES ('冬至庆典：广场灯会开放中', 0, '2026-12-01 00:00:00', '2027-02-28 23:59:59');
INSERT INTO activity VALUES ('往年活动（已结束）', 0, '2020-01-01 00:00:00', '2020-01-31 23:59:59');

-- require: SELECT count(*) FROM activity WHERE isEveryDay = 1
-- require: SELECT count(*) FROM activity WHERE isEveryDay = 0
