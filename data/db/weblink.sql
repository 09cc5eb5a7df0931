-- The web links and timer texts (media/weblink.dc).
-- PlayerTimerPanel: the player timer's bonus text and picture and its two counter captions, by timer kind.
CREATE TABLE PlayerTimerPanel (timer_type INTEGER PRIMARY KEY, bonus_txt TEXT, bonus_pic TEXT, info_1_txt TEXT,
    info_2_txt TEXT);
INSERT INTO PlayerTimerPanel VALUES (0, '乱斗奖励', 'set:BaoJiLianJi image:laba', '淘汰', '存活');
INSERT INTO PlayerTimerPanel VALUES (1, '限时任务', 'set:BaoJiLianJi image:laba', '剩余目标', '已完成');
INSERT INTO PlayerTimerPanel VALUES (2, '限时挑战', NULL, '挑战次数', '最佳成绩');

-- require: SELECT count(*) = 3 FROM PlayerTimerPanel
