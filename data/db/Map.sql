-- The maps (media/Map.dc; the client names it "map.dc"). map_link is read by column position: the departure map,
-- the scene's base name, a display name, two floats, an int, a text, two floats and the scene mode (2: walked by
-- click on the walk grid; others side-on). Map 101 is the sample village "town101".
CREATE TABLE map_link ("出发地图ID" INTEGER, scene TEXT, name TEXT, origin_x REAL, origin_y REAL, region INTEGER,
    music TEXT, width REAL, height REAL, scene_mode INTEGER);
CREATE TABLE MapTypeDefine (type INTEGER, map_id INTEGER);
-- BigMap.Name is UTF-8.
CREATE TABLE BigMap (MapIndex INTEGER PRIMARY KEY, Name TEXT);

INSERT INTO map_link VALUES (101, 'town101', gbk('青石村'), 0, 0, 1, 'town101.ogg', 64, 16, 1);
INSERT INTO MapTypeDefine VALUES (1, 101);
INSERT INTO BigMap VALUES (101, '青石村');

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 101 AND scene = 'town101'
-- require: SELECT count(*) FROM MapTypeDefine WHERE map_id = 101

-- The side view's camera per map: near and far clip and the default distance in front of the player.
ALTER TABLE BigMap ADD COLUMN camera_near REAL;
ALTER TABLE BigMap ADD COLUMN camera_far REAL;
ALTER TABLE BigMap ADD COLUMN camera_default REAL;
UPDATE BigMap SET camera_near = 1, camera_far = 1000, camera_default = 14 WHERE MapIndex = 101;

-- The meadow east of the village (map 102), reached from the village's teleport point; a side-on map.
INSERT INTO map_link VALUES (102, 'field102', gbk('东边草地'), 0, 0, 1, 'field102.ogg', 48, 16, 0);
INSERT INTO BigMap VALUES (102, '东边草地', 1, 1000, 14);

-- The loading picture of each map: "SCR<ScrSvr>.dds".
ALTER TABLE BigMap ADD COLUMN ScrSvr INTEGER;
UPDATE BigMap SET ScrSvr = 1 WHERE MapIndex = 101;
UPDATE BigMap SET ScrSvr = 2 WHERE MapIndex = 102;

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 102 AND scene = 'field102'
-- require: SELECT count(*) = 3 FROM BigMap WHERE ScrSvr > 0

-- The click-walked meadow (map 103): scene mode 2, where the player walks along the walk grid to the ground point
-- clicked.
INSERT INTO map_link VALUES (103, 'path103', gbk('草地小径'), 0, 0, 1, 'field102.ogg', 24, 16, 2);
INSERT INTO BigMap VALUES (103, '草地小径', 1, 1000, 14, 2);

-- require: SELECT count(*) FROM map_link WHERE "出发地图ID" = 103 AND scene_mode = 2

-- The minimap and the big map: the rectangle of each map's picture "SM<map>.png" (texture pixels) that covers the
-- scene from its "TL" to its "BR" help object (the pictures are drawn from the maps, 16 pixels a world unit, and
-- cover exactly the scene), and the minimap's background "SMBK<BkGnd>.png". The minimap shows Rate x 100 pixels
-- a world unit.
ALTER TABLE BigMap ADD COLUMN Left INTEGER;
ALTER TABLE BigMap ADD COLUMN Top INTEGER;
ALTER TABLE BigMap ADD COLUMN Right INTEGER;
ALTER TABLE BigMap ADD COLUMN Bottom INTEGER;
ALTER TABLE BigMap ADD COLUMN BkGnd INTEGER;
UPDATE BigMap SET Left = 0, Top = 0, Right = 1024, Bottom = 256, BkGnd = 1 WHERE MapIndex = 101;
UPDATE BigMap SET Left = 0, Top = 0, Right = 768, Bottom = 256, BkGnd = 1 WHERE MapIndex = 102;
UPDATE BigMap SET Left = 0, Top = 0, Right = 384, Bottom = 256, BkGnd = 1 WHERE MapIndex = 103;
CREATE TABLE BigMapSetting (Rate REAL);
INSERT INTO BigMapSetting VALUES (0.12);

-- The link map page: the maps of each region (CMapIdx; its picture is "BM<CMapIdx>.dds") with their labels'
-- rectangles on an 800 x 600 page and their tooltips.
CREATE TABLE MapLink (MapIndex INTEGER, CMapIdx INTEGER, Left INTEGER, Top INTEGER, Right INTEGER, Bottom INTEGER,
    Describe TEXT);
INSERT INTO MapLink VALUES (101, 1, 150, 270, 330, 330, '青石村：村长、铁匠和仓库管理员住在这里。');
INSERT INTO MapLink VALUES (102, 1, 486, 180, 666, 240, '东边草地：村子东边的开阔草地。');
INSERT INTO MapLink VALUES (103, 1, 470, 440, 650, 500, NULL);

-- Teleport points: the point "csd<n>" of a departure map and the map it leads to (the big map names it).
ALTER TABLE map_link ADD COLUMN "传送点" TEXT;
ALTER TABLE map_link ADD COLUMN "到达地图ID" INTEGER;
UPDATE map_link SET "传送点" = 'csd1', "到达地图ID" = 102 WHERE "出发地图ID" = 101;
UPDATE map_link SET "传送点" = 'csd1', "到达地图ID" = 101 WHERE "出发地图ID" = 102;

-- require: SELECT count(*) = 3 FROM BigMap WHERE Right > Left AND Bottom > Top
-- require: SELECT count(*) FROM BigMapSetting WHERE Rate > 0
-- require: SELECT count(*) = 3 FROM MapLink WHERE CMapIdx = 1

-- The regions of the world (their ids are MapLink's CMapIdx), the quest log's headings too. The world map: each
-- region's button "ThemeMap<id>" at (x_at_world, y_at_world) of an 800 x 600 picture, its hit
-- mask "alpha_map_<id>.png" and its pictures "map_<id>_1..4" of "MainUI8"; a player below limit_level cannot open
-- it. The door buttons of a region's page sit at (chuangsong_btn_x, chuangsong_btn_y) of the 800 x 600 page.
CREATE TABLE distributemap (id INTEGER PRIMARY KEY, Name TEXT, x_at_world INTEGER, y_at_world INTEGER,
    limit_level INTEGER);
INSERT INTO distributemap VALUES (1, '青石原', 250, 260, 1);
INSERT INTO distributemap VALUES (2, '北境雪原', 430, 110, 30);
INSERT INTO distributemap VALUES (3, '南海群岛', 520, 380, 50);
ALTER TABLE MapLink ADD COLUMN chuangsong_btn_x INTEGER;
ALTER TABLE MapLink ADD COLUMN chuangsong_btn_y INTEGER;
UPDATE MapLink SET chuangsong_btn_x = 210, chuangsong_btn_y = 240 WHERE MapIndex = 101;
UPDATE MapLink SET chuangsong_btn_x = 560, chuangsong_btn_y = 150 WHERE MapIndex = 102;
UPDATE MapLink SET chuangsong_btn_x = 540, chuangsong_btn_y = 410 WHERE MapIndex = 103;

-- require: SELECT count(*) = 1 FROM distributemap WHERE limit_level = 30
-- require: SELECT count(*) = 3 FROM maplink WHERE chuangsong_btn_x > 0 AND chuangsong_btn_y > 0
