-- The event database (media/Event.dc): the map event areas (a condition names the rectangle of a map, in world units,
-- and optionally the NPC whose click arms it; its result is the popup text, UTF-8, where "#ME" stands for the
-- player's name and "#E" ends a line), the interactive NPCs and the interface buttons' sounds.
CREATE TABLE EventResult (idx INTEGER PRIMARY KEY, ShowUI TEXT);
CREATE TABLE EventCondition (idx INTEGER PRIMARY KEY, map_id INTEGER, start_pos_x REAL, start_pos_y REAL,
    end_pos_x REAL, end_pos_y REAL, Npcid INTEGER, EventResultIdx INTEGER);
CREATE TABLE INPC (NPCID INTEGER PRIMARY KEY, nFrame INTEGER, Montion TEXT);
CREATE TABLE ButtonSound (BtnName TEXT PRIMARY KEY, Over TEXT, Push TEXT);

INSERT INTO EventResult VALUES (1, '#ME，欢迎来到晨溪村！#E#ME，村长在西边的屋前等你。');
INSERT INTO EventResult VALUES (2, '村长：#ME，事情办完了再来找我。');

-- town101: a free area left of the entry cell, on the way to the village; the elder's area, armed by a click on him.
INSERT INTO EventCondition VALUES (1, 101, 18.0, 0.5, 19.0, 3.0, 0, 1);
INSERT INTO EventCondition VALUES (2, 101, 11.0, 0.5, 13.0, 3.0, 46001, 2);

-- INPC: the interactive NPCs, whose animation follows the player walking past them: the NPC's motion (an animation
-- of its skeleton, played once and then held at the frame matching where the player stands within 7 units on either
-- side) and its frame count (0 leaves the NPC an ordinary one).

-- The smith turns his head to follow the player.
INSERT INTO INPC VALUES (46002, 30, 'look');

-- require: SELECT count(*) = 1 FROM INPC WHERE nFrame > 0 AND Montion <> ''
-- require: SELECT count(*) = 2 FROM EventCondition WHERE map_id = 101
