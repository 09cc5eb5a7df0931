-- The NPC shops (media/NPCSHOP.dc): which shop an NPC keeps (NpcShop) and the articles of each shop (shopitem). A
-- shopitem row lists its item ids and, for coin types other than 0, one price per item in that currency
-- (comma-separated texts); coin type 0 sells at the items' own prices.
CREATE TABLE NpcShop (npcid INTEGER, shopid INTEGER);
CREATE TABLE shopitem (shop_id INTEGER, items TEXT, cointype INTEGER, cointypeval INTEGER, coinprice TEXT);

-- The village smith: weapons and armour at their own prices, and a helmet bought with tokens.
INSERT INTO NpcShop VALUES (46002, 1);
INSERT INTO shopitem VALUES (1, '1001,1002,1101', 0, 0, NULL);
INSERT INTO shopitem VALUES (1, '1102,1001', 2, 0, '5,7');
-- The storage keeper's convenient shop (coin type 4): potions and the return charm.
INSERT INTO NpcShop VALUES (46003, 2);
INSERT INTO shopitem VALUES (2, '2001,2002,2003', 4, 3, '8,9,25');
-- A shop the server opens on its own (the shop-open message): potions in a currency of their own.
INSERT INTO shopitem VALUES (3, '2001,2002', 3, 0, '2,3');
-- Traders of the far road (not placed in a scene yet): one paid in a currency the dialogue has no row for, one whose
-- currency value is left 0, and a shop whose second row lists more items than prices (that row is not sold).
INSERT INTO NpcShop VALUES (49001, 5);
INSERT INTO shopitem VALUES (5, '2001', 5, 2, '1');
INSERT INTO NpcShop VALUES (49002, 6);
INSERT INTO shopitem VALUES (6, '2002', 2, 0, '4');
INSERT INTO shopitem VALUES (7, '2001', 2, 0, '6');
INSERT INTO shopitem VALUES (7, '1001,1002', 2, 0, '5');

-- require: SELECT count(*) = 4 FROM NpcShop
-- require: SELECT count(*) = 8 FROM shopitem
