-- The tips shown on the loading screen (media/lovetips.dc), one picked at random per load.
CREATE TABLE lovetips (id INTEGER PRIMARY KEY, content TEXT);
INSERT INTO lovetips (content) VALUES ('Press Tab to pick the next target near you.');
INSERT INTO lovetips (content) VALUES ('The village elder knows the way to the meadow in the east.');
INSERT INTO lovetips (content) VALUES ('Climb the ladder by the platform to reach the crystal.');
-- require: SELECT count(*) >= 3 FROM lovetips
