-- The pets of the sample world (media/pet.dc), read by column position: id and six texts (name, mesh, head picture,
-- skill mesh, description, sound); then, read by name, the base id of the pet's items and the level needed to carry it.
CREATE TABLE pet (id INTEGER PRIMARY KEY, name TEXT, mesh TEXT, head TEXT, effect TEXT, description TEXT,
    sound TEXT, base_id INTEGER, xiedai_level TEXT);

INSERT INTO pet VALUES (301, gbk('小火狐'), 'fox.mesh', '301.dds', '', gbk('跟随主人的小狐狸。'), 'fox.wav', 301, '5');
INSERT INTO pet VALUES (302, gbk('石龟'), 'turtle.mesh', '302.dds', '', gbk('慢吞吞的守护者。'), 'turtle.wav', 302, '12');

-- require: SELECT count(*) = 2 FROM pet
