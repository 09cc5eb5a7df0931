-- The web links (media/weblink.dc), one row per button: the panel's title, the address ("{1}" the login account,
-- "{2}" the server's number), the panel's size, the button's window name, and whether the page opens in the game.
-- The sample pages live on the integration test's loopback web server.
CREATE TABLE weblink (id INTEGER PRIMARY KEY, title TEXT, link TEXT, width INTEGER, height INTEGER,
    ui_btn_name TEXT, isInsideGame INTEGER);

INSERT INTO weblink VALUES (1, '官方网站', 'http://127.0.0.1:18650/home?account={1}&again={1}&server={2}&check={2}',
    640, 420, 'SM/WebHome', 1);
INSERT INTO weblink VALUES (2, '论坛', 'http://127.0.0.1:18650/forum?server={2}', 800, 600, 'SM/WebForum', 0);
INSERT INTO weblink VALUES (3, '本地文件', 'file:///etc/hostname', 400, 300, 'SM/WebFile', 0);
INSERT INTO weblink VALUES (4, '商城', '', 400, 300, 'SM/WebNone', 1);
INSERT INTO weblink VALUES (5, '活动', 'http://127.0.0.1:18650/activity', 600, 400, 'SM/ActiviryBtn', 1);

-- require: SELECT count(*) = 5 FROM weblink

-- The activity calendar (media/weblink.dc). HuoDong: the list's texts of an activity (UTF-8, as the interface shows
-- them). HuoDongControl: its schedule (StartDate and EndDate as YYYYMMDD, WeekNum the weekday digits 0 Sunday ..
-- 6 Saturday; an empty WeekNum means every day of the dates) and the unit its progress is counted in.
CREATE TABLE HuoDong (ID INTEGER PRIMARY KEY, Time TEXT, Type TEXT, Name TEXT, Level TEXT, Map TEXT, Text TEXT);
INSERT INTO HuoDong VALUES (1, '全天', '日常', '草地巡逻', '10级', '日隐谷', '在草地上击败十只野狼，守护村庄的安宁。');
INSERT INTO HuoDong VALUES (2, '20:00-21:00', '周常', '夜市集会', '15级', '日隐谷', '每周一、三、五晚上的集市，商人带来稀有的货物。');
INSERT INTO HuoDong VALUES (3, '19:00-20:00', '节日', '丰收庆典', '1级', '日隐谷', '庆典只在这一天举行：与村长交谈领取礼物。');
INSERT INTO HuoDong VALUES (4, '全天', '日常', '药草采集', '5级', '日隐谷', '采集草药交给药师。');

CREATE TABLE HuoDongControl (ID INTEGER PRIMARY KEY, StartDate INTEGER, EndDate INTEGER, WeekNum TEXT,
    NumType TEXT);
-- Every day of a long range.
INSERT INTO HuoDongControl VALUES (1, 20200101, 20991231, '', '次');
-- Mondays, Wednesdays and Fridays, also outside its dates.
INSERT INTO HuoDongControl VALUES (2, 20200101, 20200131, '135', '次');
-- One day only.
INSERT INTO HuoDongControl VALUES (3, 20261228, 20261228, '', '次');
-- Every day of a long range; no count limit (its progress reads 0/0).
INSERT INTO HuoDongControl VALUES (4, 20200101, 20991231, '', '株');

-- require: SELECT count(*) = 4 FROM HuoDongControl

-- The player timer (media/weblink.dc).
-- PlayerTimerPanel: the player timer's bonus text and picture and its two counter captions, by timer kind.
CREATE TABLE PlayerTimerPanel (timer_type INTEGER PRIMARY KEY, bonus_txt TEXT, bonus_pic TEXT, info_1_txt TEXT,
    info_2_txt TEXT);
INSERT INTO PlayerTimerPanel VALUES (0, '乱斗奖励', 'set:BaoJiLianJi image:laba', '淘汰', '存活');
INSERT INTO PlayerTimerPanel VALUES (1, '限时任务', 'set:BaoJiLianJi image:laba', '剩余目标', '已完成');
INSERT INTO PlayerTimerPanel VALUES (2, '限时挑战', NULL, '挑战次数', '最佳成绩');

-- require: SELECT count(*) = 3 FROM PlayerTimerPanel
