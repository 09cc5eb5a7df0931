-- The monsters of the sample world (media/enemy.dc), read by column position: id, name, level, mesh, speed (x 0.02
-- world units per second), scale, three more values, the sounds of kinds 1, 0 and 2, and the two element values.
-- Monsters are fight type 300 (Fight.sql: skill 30000100 is their bite).
CREATE TABLE ememy (id INTEGER PRIMARY KEY, name TEXT, level INTEGER, mesh TEXT, speed REAL, scale REAL,
    radius REAL, height REAL, alert REAL, sound_attack TEXT, sound_hit TEXT, sound_die TEXT,
    element1 INTEGER, element2 INTEGER);

INSERT INTO ememy VALUES (5001, gbk('山猪'), 3, 'boar.mesh', 80, 1.0, 0.6, 1.2, 4.0, 'boar_attack.wav',
    'boar_hit.wav', 'boar_die.wav', 1, 20);
INSERT INTO ememy VALUES (5002, gbk('灰狼'), 5, 'wolf.mesh', 120, 1.0, 0.5, 1.0, 6.0, 'wolf_attack.wav',
    'wolf_hit.wav', 'wolf_die.wav', 2, 21);
INSERT INTO ememy VALUES (5003, gbk('守谷石像'), 10, 'golem.mesh', 60, 1.6, 1.0, 2.6, 3.0, 'golem_attack.wav',
    'golem_hit.wav', 'golem_die.wav', 3, 22);

-- require: SELECT count(*) = 3 FROM ememy
