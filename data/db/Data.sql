-- The settings database (media/Data.dc): the player's settings and key map. Value is the stored value, Values the
-- "|"-separated option list whose first entry is the default.
CREATE TABLE Setting (Key TEXT PRIMARY KEY, Value TEXT, "Values" TEXT);
CREATE TABLE KeyBoard (DefaultKey INTEGER, ConfigKey INTEGER);

-- A fresh installation has no chosen resolution: the command line's -size decides until the player picks one.
INSERT INTO Setting VALUES ('Resolution', '', '1024 * 768|800 * 600|1280 * 960|1280 * 1024');
INSERT INTO Setting VALUES ('Fullscreen', 'false', 'false|true');
INSERT INTO Setting VALUES ('Shadow', 'false', 'false|true');
INSERT INTO Setting VALUES ('Antialiasing', 'false', 'false|true');
INSERT INTO Setting VALUES ('LevelUpTip', 'true', 'true|false');
INSERT INTO Setting VALUES ('BGM', '3', '3|0|1|2|4|5');
INSERT INTO Setting VALUES ('SoundEffect', '3', '3|0|1|2|4|5');
INSERT INTO Setting VALUES ('EffectDetail', '3', '3|0|1|2|4|5');
INSERT INTO Setting VALUES ('theme1', 'true', 'true|false');
INSERT INTO Setting VALUES ('theme2', 'false', 'false|true');
INSERT INTO Setting VALUES ('theme3', 'false', 'false|true');
INSERT INTO Setting VALUES ('IsSaveLoginName', 'false', 'false|true');
INSERT INTO Setting VALUES ('LoginName', '', '');
-- The crash report mail: empty until a maker's mail server is configured; no mail is sent then.
INSERT INTO Setting VALUES ('BugReportServer', '', '');
INSERT INTO Setting VALUES ('BugReportAccount', '', '');
INSERT INTO Setting VALUES ('BugReportPassword', '', '');
INSERT INTO Setting VALUES ('BugReportRecipient', '', '');

-- The key map starts empty: every action keeps its default key until the player moves one.

-- require: SELECT count(*) = 17 FROM Setting WHERE Key IN ('Resolution', 'Fullscreen', 'Shadow', 'Antialiasing', 'LevelUpTip', 'BGM', 'SoundEffect', 'EffectDetail', 'theme1', 'theme2', 'theme3', 'IsSaveLoginName', 'LoginName', 'BugReportServer', 'BugReportAccount', 'BugReportPassword', 'BugReportRecipient')
