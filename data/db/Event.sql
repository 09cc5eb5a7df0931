-- The event database (media/Event.dc).
-- INPC: the interactive NPCs, whose animation follows the player walking past them: the NPC's motion (an animation
-- of its skeleton, played once and then held at the frame matching where the player stands within 7 units on either
-- side) and its frame count (0 leaves the NPC an ordinary one).
CREATE TABLE INPC (NPCID INTEGER PRIMARY KEY, nFrame INTEGER, Montion TEXT);

-- The smith turns his head to follow the player.
INSERT INTO INPC VALUES (46002, 30, 'look');

-- require: SELECT count(*) = 1 FROM INPC WHERE nFrame > 0 AND Montion <> ''
