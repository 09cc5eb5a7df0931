-- Emoticons (media/Object.dc): their order is their number, so an empty text keeps its place.
CREATE TABLE Smilies (Text TEXT, Anim INTEGER, Face INTEGER);

INSERT INTO Smilies VALUES ('/smile', 1, 1);
INSERT INTO Smilies VALUES ('/laugh', 1, 2);
INSERT INTO Smilies VALUES ('/cry', 2, 3);
INSERT INTO Smilies VALUES ('', 0, 0);
INSERT INTO Smilies VALUES ('/angry', 2, 4);
INSERT INTO Smilies VALUES ('/wave', 3, 5);

-- require: SELECT count(*) = 6 FROM Smilies
