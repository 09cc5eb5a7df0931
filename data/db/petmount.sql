-- The mounts of the sample world (media/petmount.dc), read by column position: id, name, speed (x 0.01 is the speed
-- scale), mount value, the buff id of the mount's transformation (60001..65599), the default transformation length
-- in seconds, the player level needed, up to ten numbers as a comma list, and a text.
CREATE TABLE pet_mount (id INTEGER PRIMARY KEY, name TEXT, speed INTEGER, mount_value INTEGER, buff_id INTEGER,
    transform_seconds INTEGER, need_level INTEGER, list TEXT, description TEXT);

INSERT INTO pet_mount VALUES (401, gbk('白马'), 150, 1, 60001, 600, 10, '120,80,60,15,20,5,3,2,1,9', gbk('温顺的白马。'));
INSERT INTO pet_mount VALUES (402, gbk('山地羊'), 130, 2, 60002, 300, 15, '4,5', gbk('善于爬坡。'));

-- require: SELECT count(*) = 2 FROM pet_mount WHERE buff_id BETWEEN 60001 AND 65599
