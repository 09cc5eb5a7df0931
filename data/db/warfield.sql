-- The battlefields (media/warfield.dc): the single-player queue id, the team queue id, the name, the level limit,
-- the description and the war's duration in seconds for either queue.
CREATE TABLE warfield (id INTEGER PRIMARY KEY, group_id INTEGER, war_name TEXT, level_limit TEXT, descript TEXT,
    Singletime INTEGER, Squadtime INTEGER);

INSERT INTO warfield VALUES (1, 101, '石谷争夺战', '10-30', '两方在石谷中争夺三座石塔。', 900, 1200);
INSERT INTO warfield VALUES (2, 102, '东原遭遇战', '20-40', '东边草原上的小规模遭遇。', 600, 900);
-- An id beyond the list's 16 bits: the panel skips the row.
INSERT INTO warfield VALUES (70000, 70001, '远古禁地', '60-80', '尚未开放的战场。', 600, 900);

-- require: SELECT count(*) = 3 FROM warfield
