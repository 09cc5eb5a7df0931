-- The pets of the sample world (media/pet.dc), read by column position: id and six texts (name, mesh, head picture,
-- skill mesh, description, sound).
CREATE TABLE pet (id INTEGER PRIMARY KEY, name TEXT, mesh TEXT, head TEXT, effect TEXT, description TEXT,
    sound TEXT);

INSERT INTO pet VALUES (301, gbk('小火狐'), 'fox.mesh', '301.dds', '', gbk('跟随主人的小狐狸。'), 'fox.wav');
INSERT INTO pet VALUES (302, gbk('石龟'), 'turtle.mesh', '302.dds', '', gbk('慢吞吞的守护者。'), 'turtle.wav');

-- require: SELECT count(*) = 2 FROM pet
