-- Skill icons and texts (media/IconItem.dc). weaponskill: the cooldown in seconds of a weapon skill's shortcut item
-- (skills of Fight.sql).
CREATE TABLE weaponskill (skill_id INTEGER PRIMARY KEY, cd REAL);

INSERT INTO weaponskill VALUES (10300, 5.0);
INSERT INTO weaponskill VALUES (10400, 8.0);

-- require: SELECT count(*) = 2 FROM weaponskill
