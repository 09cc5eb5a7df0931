-- Monster parameters by the player's level (media/monsper.dc): the fight messages load the row of the level and the
-- character window's rates divide by kacc, kcri and kdod.
CREATE TABLE monsper (LV INTEGER PRIMARY KEY, Dodge INTEGER, Rx INTEGER, Acc INTEGER, kcri INTEGER, kacc INTEGER,
    kdod INTEGER);

INSERT INTO monsper
WITH RECURSIVE levels(lv) AS (VALUES (1) UNION ALL SELECT lv + 1 FROM levels WHERE lv < 60)
SELECT lv, 5 + lv, 10 + 2 * lv, 50 + 3 * lv, 100 + 4 * lv, 100 + 5 * lv, 100 + 4 * lv FROM levels;

-- require: SELECT count(*) = 60 FROM monsper
