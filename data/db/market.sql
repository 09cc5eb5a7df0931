-- The item-mall catalogue (media/market.dc, copied into the user folder on first use): the offers and their packs
-- are rewritten from the server's list whenever it announces a catalogue the client does not hold (the column order
-- of MarketItem is fixed: rows are inserted by position); the categories and the offline-time offers ship with the
-- client and are only read.
CREATE TABLE MarketItem (id INTEGER PRIMARY KEY, parent_type INTEGER, sub_type INTEGER, price INTEGER,
    real_price INTEGER, limit_start_time INTEGER, limit_end_time INTEGER, money_type INTEGER, phyle INTEGER,
    equip_pos INTEGER, mesh_id INTEGER, item_name TEXT);
CREATE TABLE MarketItemDetail (item_id INTEGER, item_num INTEGER, pack_id INTEGER);
CREATE INDEX MarketItemDetailPack ON MarketItemDetail (pack_id);
CREATE TABLE typeclass (id INTEGER PRIMARY KEY, parent_id INTEGER, type_name TEXT);
CREATE TABLE unlinetimechangetoexp (market_item_id INTEGER, consume_hour INTEGER, get_exp INTEGER);

INSERT INTO typeclass VALUES (1, 0, '热卖'), (2, 0, '药品'), (3, 0, '时装'), (4, 0, '坐骑'),
    (11, 1, '本周推荐'), (21, 2, '恢复'), (31, 3, '服装'), (32, 3, '饰品'), (41, 4, '坐骑');
INSERT INTO unlinetimechangetoexp VALUES (9001, 1, 500), (9002, 8, 5000);

-- A catalogue as a first list left it (version 1 of the sample server): replaced at the first handshake.
INSERT INTO MarketItem VALUES (9001, 2, 21, 20, 20, 0, 0, 1, 0, 0, 0, '经验药水');
INSERT INTO MarketItemDetail VALUES (2001, 5, 9001);

-- require: SELECT count(*) = 9 FROM typeclass
-- require: SELECT count(*) = 2 FROM unlinetimechangetoexp
