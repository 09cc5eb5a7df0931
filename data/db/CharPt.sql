-- The attribute point formulas of the character window (media/CharPt.dc): one row per job and formula type, read
-- when the window previews a distribution of free points. Types 1 to 6 give the maximum HP and MP and the four fight
-- values, 8 to 10 critical, hit and dodge (in hundredths), 7 and 11 are not shown. Column order is the formula's.
CREATE TABLE PointValue ([职业] INTEGER, [类型] INTEGER, [成长] REAL, [初值] REAL, [初值K] REAL, [点数K] REAL,
    [等级K] REAL, [力量K] REAL, [智力K] REAL, [敏捷K] REAL, [体质K] REAL, [精神K] REAL);

INSERT INTO PointValue
WITH RECURSIVE jobs(job) AS (VALUES (0) UNION ALL SELECT job + 1 FROM jobs WHERE job < 4),
     types(type) AS (VALUES (1) UNION ALL SELECT type + 1 FROM types WHERE type < 11)
SELECT job, type, 1.0, 10.0, 1.0,
       CASE WHEN type IN (1, 2) THEN 2.0 WHEN type BETWEEN 3 AND 7 THEN 0.5 ELSE 0.1 END,
       10.0, 100.0, 100.0, 100.0, 100.0, 100.0
FROM jobs, types;

-- require: SELECT count(*) = 55 FROM PointValue
