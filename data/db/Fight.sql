-- The fight presentation data (media/Fight.dc): which animation a motion of an object type plays, what each skill
-- shows at its stages, and the weapon trails. Keys are type * 100000 + motion * 10 + variant; players are of type
-- 100 + phyle (101 and 102 here), scene NPCs 200, monsters and pets 300, mounts 400.
CREATE TABLE skillmotion (skillid INTEGER PRIMARY KEY, skilname TEXT);
CREATE TABLE fighteffect (skillid INTEGER PRIMARY KEY, anim1 TEXT, anim2 TEXT, anim3 TEXT, anim4 TEXT,
    group_from1 TEXT, group_from2 TEXT, group_from3 TEXT, group_from4 TEXT, group_to TEXT,
    repare_time REAL, distance REAL, castmotion TEXT, skill_type INTEGER, damage_num_colour TEXT);
CREATE TABLE effectgroup (name TEXT PRIMARY KEY, sound TEXT, body_effect TEXT, ground_effect TEXT,
    weapon_effect TEXT, launch_effect TEXT);
CREATE TABLE effect (name TEXT PRIMARY KEY, mesh TEXT, sound TEXT, ribbon TEXT, particle TEXT, translation TEXT,
    scale TEXT, exchange TEXT, rotation TEXT);
-- Read by position: max elements, width, length, width change, colour change r g b a, initial colour r g b.
CREATE TABLE ribbontrailconfig (max_elements INTEGER, initial_width REAL, trail_length REAL, width_change REAL,
    change_r REAL, change_g REAL, change_b REAL, change_a REAL, colour_r REAL, colour_g REAL, colour_b REAL);

-- Motions of the two player phyles: stand, idle, walk armed/unarmed, jump (three variants), ladder, struck, dead,
-- fight stance, waiting to revive.
INSERT INTO skillmotion
WITH types(t) AS (VALUES (101), (102)),
     motions(m, v, name) AS (VALUES (1001, 1, 'stand'), (1002, 1, 'idle'), (1003, 1, 'run'), (1005, 1, 'walk'),
        (1004, 1, 'jump'), (1004, 2, 'jump'), (1004, 3, 'jump'), (1006, 1, 'climb'), (1007, 1, 'stand'),
        (1008, 1, 'run'), (1009, 1, 'jump'), (1014, 1, 'hit'), (1016, 1, 'die'), (1032, 1, 'attack'),
        (1034, 1, 'attack'), (1084, 1, 'stand'), (1092, 1, 'die'))
SELECT t * 100000 + m * 10 + v, name FROM types, motions;

-- Monsters, pets and mounts: the same motion numbers on their own bodies.
INSERT INTO skillmotion
WITH types(t) AS (VALUES (200), (300), (400)),
     motions(m, v, name) AS (VALUES (1001, 1, 'stand'), (1003, 1, 'run'), (1005, 1, 'walk'), (1014, 1, 'hit'),
        (1016, 1, 'die'), (1032, 1, 'attack'), (100, 1, 'attack'))
SELECT t * 100000 + m * 10 + v, name FROM types, motions;

-- Scene NPCs idle now and then and talk; monsters stand ready while they fight.
INSERT INTO skillmotion VALUES (20010021, 'idle'), (20010961, 'dialogue'), (30010341, 'stand');
-- Mounts: the rider's walk and jump move the mount's legs too.
INSERT INTO skillmotion VALUES (40010081, 'run'), (40010091, 'jump'), (40010092, 'jump'), (40010093, 'jump');

-- Skills: the plain attack of each phyle, two skills and a monster bite.
INSERT INTO fighteffect VALUES (10100, 'attack', '', '', '', 'slash_cast', '', '', '', 'slash_hit', 0.8, 2.0,
    'attack', 1, 'ffffffff');
INSERT INTO fighteffect VALUES (10200, 'attack', '', '', '', 'slash_cast', '', '', '', 'slash_hit', 0.8, 2.0,
    'attack', 1, 'ffffffff');
INSERT INTO fighteffect VALUES (10300, 'attack', 'attack', '', '', 'fire_cast', 'fire_fly', '', '', 'fire_hit',
    1.5, 8.0, 'attack', 2, 'ffff8000');
INSERT INTO fighteffect VALUES (10400, 'attack', '', '', '', 'heal_cast', '', '', '', 'heal_hit', 2.0, 6.0,
    'stand', 3, 'ff40ff40');
-- The monster bite (skill 100 of type 300): one stage, the attack motion (1032, variant 1).
INSERT INTO fighteffect VALUES (30000100, '10321', '', '', '', '', '', '', '', 'bite_hit', 1.2, 1.5, 'attack', 1,
    'ffff4040');

-- A pet skill (id 70001 of type 300): one stage, the bite's hit on the owner's target.
INSERT INTO fighteffect VALUES (30070001, 'attack', '', '', '', '', '', '', '', 'bite_hit', 1.0, 1.5, 'attack', 1,
    'ffffff40');

INSERT INTO effectgroup VALUES ('slash_cast', 'swing.wav', '', '', 'slash_trail', '');
INSERT INTO effectgroup VALUES ('slash_hit', 'hit.wav', 'spark', '', '', '');
INSERT INTO effectgroup VALUES ('fire_cast', 'cast.wav', 'glow', '', '', '');
INSERT INTO effectgroup VALUES ('fire_fly', '', '', '', '', 'fireball');
INSERT INTO effectgroup VALUES ('fire_hit', 'burst.wav', 'burst', 'scorch', '', '');
INSERT INTO effectgroup VALUES ('heal_cast', 'chime.wav', 'glow', '', '', '');
INSERT INTO effectgroup VALUES ('heal_hit', '', 'sparkle', 'ring', '', '');
INSERT INTO effectgroup VALUES ('bite_hit', 'hit.wav', 'spark', '', '', '');

-- Effect rows. particle: "template:bone" entries apart by "|", a bone optionally followed by two offset groups
-- "(x y z)(x y z)" (facing -X, else) and ":seconds" (":>:seconds" makes the bone end in L or R by the facing);
-- bone "0" is the object's own node. mesh: companion "name(motion):seconds". translation "a,b:c,d:e:f" (start and
-- end offsets along the facing, seconds, fixed end), scale "x,y,z:d", rotation "rx,ry,rz:axis,degrees per second".
INSERT INTO effect VALUES ('slash_trail', '', '', '1', '', '', '', '', '');
INSERT INTO effect VALUES ('spark', '', '', '', 'Effect/Spark:Bip01 Head(0 0.2 0.2)(0 0.2 0.2):1', '', '', '', '');
INSERT INTO effect VALUES ('glow', '', '', '', 'Effect/Glow:Bip01 R Hand:2', '', '', '', '');
INSERT INTO effect VALUES ('fireball', 'fireball:1.2', '', '', 'Effect/Fire:0:1.2', '0.4,1.1:8,1.1:0.6:0', '', '', '');
INSERT INTO effect VALUES ('burst', '', '', '', 'Effect/Burst:Bip01:1', '', '1.2,1.2,1.2:0.3', '', '');
INSERT INTO effect VALUES ('scorch', 'ring:1.5', '', '', '', '', '', '', '');
INSERT INTO effect VALUES ('sparkle', '', '', '', 'Effect/Sparkle:0:2', '', '', '', '');
INSERT INTO effect VALUES ('ring', 'ring:2', '', '', '', '', '', '', '0,0,0:2,360');
INSERT INTO effect VALUES ('aura', '', '', '', 'Effect/Glow:Bip01', '', '', '', '');

INSERT INTO ribbontrailconfig VALUES (24, 0.3, 4.0, -0.2, 0.0, 0.0, 0.0, 0.8, 1.0, 0.9, 0.6);

-- Buffs: what a buff shows on its object while it lasts, its icon (buff_<IconID>.dds) and texts. Speed_p is the
-- speed in percent; Time the seconds used when the server gives none. 41901, 45901, 46101 and 46001 are the
-- character's four timed states.
CREATE TABLE BuffEffect (ID INTEGER PRIMARY KEY, IconID INTEGER, Isben INTEGER, Name TEXT, Describe TEXT,
    Particle TEXT, Color TEXT, Speed_p TEXT, Exchange TEXT, Sound TEXT, Scale TEXT, Time REAL);
INSERT INTO BuffEffect VALUES (101, 1, 1, 'Swift', 'Moves half again as fast.', 'Effect/Glow:Bip01', '', '150',
    '', 'chime.wav', '', 30);
INSERT INTO BuffEffect VALUES (102, 2, 0, 'Chill', 'Frozen to the bone: moves at half speed.',
    'Effect/Sparkle:Bip01 Head|Effect/Glow:Bip01', 'ff80c0ff', '50', '', '', '', 20);
INSERT INTO BuffEffect VALUES (103, 3, 1, 'Giant', 'Grows half again as tall.', '', '', NULL, '', '',
    '1.5,1.5,1.5:10', 15);
INSERT INTO BuffEffect VALUES (104, 4, 0, 'Hexed', 'Turned into a villager.', 'Effect/Sparkle:0', '', '100',
    'all:npc', '', '', 12);
INSERT INTO BuffEffect VALUES (41901, 5, 1, 'Double experience', 'Experience from monsters is doubled.', '', '',
    '100', '', '', '', 0);
INSERT INTO BuffEffect VALUES (45901, 6, 1, 'Lucky', 'Better drops from monsters.', '', '', '100', '', '', '', 0);
INSERT INTO BuffEffect VALUES (46101, 7, 1, 'Guarded', 'Takes less damage.', '', '', '100', '', '', '', 0);
INSERT INTO BuffEffect VALUES (46001, 8, 1, 'Focused', 'Skills cost less.', '', '', '100', '', '', '', 0);
-- The mounts' transformations (pet_mount's buff ids): the buff lasts while the player is transformed.
INSERT INTO BuffEffect VALUES (60001, 9, 1, 'White horse form', 'Transformed into the white horse.',
    'Effect/Glow:Bip01', '', '100', '', '', '', 300);
INSERT INTO BuffEffect VALUES (60002, 11, 1, 'Mountain goat form', 'Transformed into the mountain goat.',
    'Effect/Glow:Bip01', '', '100', '', '', '', 300);

-- Normal effects: 1 the default buff flash, monster types their aura.
CREATE TABLE NormalEffect (ID INTEGER PRIMARY KEY, Body_Effect TEXT);
INSERT INTO NormalEffect VALUES (1, 'sparkle'), (5003, 'aura');

-- Weapon binding: which bind type each phyle's right and left weapon uses, and where a bind type sits (a bone of the
-- biped skeleton; "0" puts the weapon under the character itself).
CREATE TABLE phyleweaponbind (phyle INTEGER PRIMARY KEY, right_bind INTEGER, left_bind INTEGER);
INSERT INTO phyleweaponbind VALUES (1, 1, 2), (2, 1, 2);
-- Class 3 holds its weapons lower and forward of the hands (its own bind types).
INSERT INTO phyleweaponbind VALUES (3, 3, 4);
CREATE TABLE weaponbindparam (bind_type INTEGER PRIMARY KEY, bone_name TEXT, x REAL, y REAL, z REAL,
    x_off REAL, y_off REAL, z_off REAL);
INSERT INTO weaponbindparam VALUES (1, 'arm.R', 0, 0, 0, 0, -0.35, 0.05), (2, 'arm.L', 0, 0, 0, 0, -0.35, 0.05);
INSERT INTO weaponbindparam VALUES (3, 'arm.R', 0, 0, 0, 0, -0.42, 0.15), (4, 'arm.L', 0, 0, 0, 0, -0.42, 0.15);

-- The bare hand's strike (skill 70005 under its class-0 key): one step of the fight stance's swing, 1.5 units of
-- reach; walks to its target, or strikes at once without one.
INSERT INTO fighteffect VALUES (10070005, '10321', '', '', '', 'slash_cast', '', '', '', 'slash_hit', 0, 1.5, '', 1,
    'ffffffff');

-- The phyles' plain attack and the fire skill under the keys a player's skill steps look them up by (class 0:
-- skill + 10000000): the strike with its weapon trail, the cast glowing in the hand, the fireball and its burst.
INSERT INTO fighteffect VALUES (10010100, '10321', '', '', '', 'slash_cast', '', '', '', 'slash_hit', 0, 2.0, '',
    1, 'ffffffff');
INSERT INTO fighteffect VALUES (10010300, '10321', '10341', '', '', 'fire_cast', 'fire_fly', '', '', 'fire_hit', 0,
    8.0, '', 2, 'ffff8000');

-- require: SELECT count(*) = 62 FROM skillmotion
-- require: SELECT count(*) FROM fighteffect WHERE skillid = 10100
-- require: SELECT count(*) FROM ribbontrailconfig
-- require: SELECT count(*) = 10 FROM BuffEffect
-- require: SELECT count(*) FROM NormalEffect WHERE ID = 1
