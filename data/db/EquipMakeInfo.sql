-- The crafting rules of the sample world (media/EquipMakeInfo.dc), read by the crafting panels. RecipeClass and
-- EquipRecipe are read with "select *": their first columns, in this order, are the contract (class id, name; recipe
-- id, product, material 1 and count, material 2 and count, a value carried, the making level, the class id).
CREATE TABLE EquipMake (make_level INTEGER, equip_quality INTEGER, make_need_money INTEGER,
    make_need_vitality INTEGER, levelup_need_skill_exp INTEGER, levelup_need_role_level INTEGER);
CREATE TABLE RecipeClass (ClassId INTEGER, ClassName TEXT, EquipType INTEGER);
CREATE TABLE EquipRecipe (RecipeId INTEGER, ProductId INTEGER, Material1 INTEGER, Material1Num INTEGER,
    Material2 INTEGER, Material2Num INTEGER, Reserved INTEGER, NeedLevel INTEGER, ClassId INTEGER, EquipType INTEGER);
CREATE TABLE EquipQH (level INTEGER, base_percent REAL, need_fee INTEGER, max_need_stone_num INTEGER);
CREATE TABLE EquipQHRH (QH_LEVEL INTEGER, need_ston_num INTEGER);
CREATE TABLE EquipHC (equip_quality INTEGER, hc_need_material_num INTEGER);
CREATE TABLE Collect (LV INTEGER, LimLv INTEGER, MaxExp INTEGER);
CREATE TABLE EquipGF (level INTEGER, gf_type INTEGER, make_need_money INTEGER, levelup_need_exp INTEGER);
CREATE TABLE EquipFJ (resolve_level INTEGER, equip_quality INTEGER, resolve_need_money INTEGER,
    resolve_need_vitality INTEGER, levelup_need_skill_exp INTEGER, levelup_need_role_level INTEGER);
-- Weapon glows: the effect ids of a weapon (normal, enhancement levels 4..10) and the particles of each effect.
CREATE TABLE weaponeffect (weaponitemid INTEGER, normaleffectid INTEGER, qhlevel4 INTEGER, qhlevel5 INTEGER,
    qhlevel6 INTEGER, qhlevel7 INTEGER, qhlevel8 INTEGER, qhlevel9 INTEGER, qhlevel10 INTEGER);
CREATE TABLE weaponeffectdetail (effectid INTEGER, bonename TEXT, particlename TEXT);

-- Making levels 1 and 2 of the weaponsmith's trade (1): money by quality, vitality, what the next level needs.
INSERT INTO EquipMake VALUES (1, 1, 100, 5, 100, 10), (1, 2, 200, 5, 100, 10), (1, 3, 400, 5, 100, 10);
INSERT INTO EquipMake VALUES (2, 1, 150, 8, 300, 20), (2, 2, 300, 8, 300, 20);

-- The weaponsmith's recipe classes and recipes: the village swords from the potion makers' leftovers.
INSERT INTO RecipeClass VALUES (1, '剑', 1), (2, '护具', 1);
INSERT INTO EquipRecipe VALUES (101, 1001, 2001, 3, 2002, 2, 0, 1, 1, 1);
INSERT INTO EquipRecipe VALUES (102, 1002, 2001, 5, 2003, 1, 0, 2, 1, 1);
INSERT INTO EquipRecipe VALUES (103, 24002, 2002, 4, 0, 0, 0, 1, 2, 1);
-- The helmet needs a forging stone, which the panel offers to buy in the item mall.
INSERT INTO EquipRecipe VALUES (104, 1102, 2001, 2, 42607, 1, 0, 1, 2, 1);

-- Enhancement levels 0..10: base chance, fee, the most stones that may be added.
-- The base chance of an enhancement level is in percent; the stones add to it.
INSERT INTO EquipQH VALUES (0, 90, 100, 3), (1, 80, 200, 3), (2, 60, 300, 4), (3, 40, 500, 4), (4, 20, 800, 5),
    (5, 15, 1200, 5), (6, 12, 1600, 6), (7, 10, 2000, 6), (8, 8, 2500, 7), (9, 6, 3000, 8),
    (10, 5, 4000, 10);
INSERT INTO EquipQHRH VALUES (4, 2), (5, 3), (6, 4), (7, 5), (8, 6), (9, 8), (10, 10);
INSERT INTO EquipHC VALUES (1, 1), (2, 2), (3, 3), (4, 5), (5, 8);
INSERT INTO Collect VALUES (0, 10, 100), (1, 20, 300), (2, 30, 800), (3, 40, 1500), (4, 50, 3000), (5, 60, 0);
INSERT INTO EquipGF VALUES (1, 1, 100, 200), (2, 1, 200, 500), (3, 1, 400, 0), (1, 2, 150, 300), (2, 2, 300, 0);
-- The craft-level dialogs' own type 0, which nothing changes.
INSERT INTO EquipGF VALUES (1, 0, 120, 100), (2, 0, 240, 300), (3, 0, 480, 600), (4, 0, 960, 0);
INSERT INTO EquipFJ VALUES (1, 1, 50, 2, 100, 10), (2, 2, 80, 3, 300, 20), (3, 3, 120, 4, 0, 30);

INSERT INTO weaponeffect VALUES (1001, 1, 2, 2, 3, 3, 3, 3, 3);
INSERT INTO weaponeffectdetail VALUES (1, 'SqwqA_bone02', 'Effect/Glow'), (2, 'SqwqA_bone02', 'Effect/Sparkle'),
    (3, 'SqwqA_bone02', 'Effect/Fire');

-- require: SELECT count(*) = 4 FROM EquipRecipe WHERE EquipType = 1
-- require: SELECT count(*) = 11 FROM EquipQH
-- require: SELECT count(*) = 0 FROM EquipRecipe r WHERE r.ProductId NOT IN (1001, 1002, 1102, 24002)
