-- The maps (media/Map.dc; the client names it "map.dc"). map_link is read by column position: the departure map,
-- the scene's base name, a display name, two floats, an int, a text, two floats and the scene mode (2: walked by
-- click on the walk grid; others side-on). Map 101 is the sample village "town101".
CREATE TABLE map_link ("出发地图ID" INTEGER, scene TEXT, name TEXT, origin_x REAL, origin_y REAL, region INTEGER,
    music TEXT, width REAL, height REAL, scene_mode INTEGER);
CREATE TABLE MapTypeDefine (type INTEGER, map_id INTEGER);
CREATE TABLE BigMap (MapIndex INTEGER PRIMARY KEY, Name TEXT);

INSERT INTO map_link VALUES (101, 'town101', gbk('青石村'), 0, 0, 1, 'town101.ogg', 64, 16, 1);
INSERT INTO MapTypeDefine VALUES (1, 101);
INSERT INTO BigMap VALUES (101, gbk('青石村'));

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 101 AND scene = 'town101'
-- require: SELECT count(*) FROM MapTypeDefine WHERE map_id = 101

-- The side view's camera per map: near and far clip and the default distance in front of the player.
ALTER TABLE BigMap ADD COLUMN camera_near REAL;
ALTER TABLE BigMap ADD COLUMN camera_far REAL;
ALTER TABLE BigMap ADD COLUMN camera_default REAL;
UPDATE BigMap SET camera_near = 1, camera_far = 1000, camera_default = 14 WHERE MapIndex = 101;

-- The meadow east of the village (map 102), reached from the village's teleport point; a side-on map.
INSERT INTO map_link VALUES (102, 'field102', gbk('东边草地'), 0, 0, 1, 'field102.ogg', 48, 16, 0);
INSERT INTO BigMap VALUES (102, gbk('东边草地'), 1, 1000, 14);

-- The loading picture of each map: "SCR<ScrSvr>.dds".
ALTER TABLE BigMap ADD COLUMN ScrSvr INTEGER;
UPDATE BigMap SET ScrSvr = 1 WHERE MapIndex = 101;
UPDATE BigMap SET ScrSvr = 2 WHERE MapIndex = 102;

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 102 AND scene = 'field102'
-- require: SELECT count(*) = 3 FROM BigMap WHERE ScrSvr > 0

-- The meadow walked by click (map 103): the meadow's scene in scene mode 2, where the player walks along the walk
-- grid to the ground point clicked.
INSERT INTO map_link VALUES (103, 'field102', gbk('草地小径'), 0, 0, 1, 'field102.ogg', 48, 16, 2);
INSERT INTO BigMap VALUES (103, gbk('草地小径'), 1, 1000, 14, 2);

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 103 AND scene_mode = 2
