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

-- Seven top categories (the mall has six tabs: the seventh is not reachable) and their sub categories; 200 lies
-- above the signed byte's range.
INSERT INTO typeclass VALUES (1, 0, '热卖'), (2, 0, '药品'), (3, 0, '时装'), (4, 0, '坐骑'), (5, 0, '强化'),
    (6, 0, '礼包'), (7, 0, '特惠'),
    (11, 1, '本周推荐'), (12, 1, '新品'), (21, 2, '恢复'), (22, 2, '经验'), (31, 3, '服装'), (32, 3, '武器'),
    (41, 4, '坐骑'), (51, 5, '强化石'), (52, 5, '保护符'), (61, 6, '礼包'), (200, 7, '限时');
-- The offline-time offers: hours used and experience per level; an offer that uses 0 hours covers nothing.
INSERT INTO unlinetimechangetoexp VALUES (9001, 3, 500), (9002, 12, 5000), (9003, 0, 100);

-- A catalogue as a first list left it (the sample server's list replaces it at the first handshake). Columns: id,
-- category, sub category, list price, price, sale start, sale end, currency, race, equipment position, model, name.
-- Pictures are "S<race>_<position>_<model>.dds".
INSERT INTO MarketItem VALUES
    (9001, 2, 22, 20, 20, 0, 0, 1, 0, 0, 7, '经验丹'),
    (9002, 2, 22, 80, 68, 0, 0, 1, 0, 0, 7, '大经验丹'),
    (9003, 2, 22, 10, 10, 0, 0, 1, 0, 0, 7, '小经验丹'),
    -- Thirteen offers of one sub category: two pages of the grid.
    (9101, 1, 11, 100, 85, 0, 0, 1, 1, 8, 21, 'Festive Hat'),
    (9102, 1, 11, 300, 300, 0, 0, 1, 1, 15, 21, 'Festive Sword'),
    (9103, 1, 11, 40, 36, 0, 0, 0, 0, 0, 1, 'Red Potion'),
    (9104, 1, 11, 60, 50, 0, 0, 1, 0, 0, 2, 'Potion Pack'),
    (9105, 1, 11, 0, 0, 0, 0, 0, 0, 0, 3, 'Free Scroll'),
    (9106, 1, 11, 250, 250, 0, 0, 1, 1, 10, 21, '节日礼服'),
    (9107, 1, 11, 120, 99, 0, 0, 0, 1, 14, 21, 'Festive Shoes'),
    (9108, 1, 11, 90, 90, 0, 0, 1, 1, 16, 21, 'Festive Fan'),
    (9109, 1, 11, 50, 45, 0, 0, 1, 1, 9, 21, 'Hair Ribbon'),
    (9110, 1, 11, 70, 63, 0, 0, 1, 1, 11, 21, 'Festive Trousers'),
    (9111, 1, 11, 80, 72, 0, 0, 1, 1, 12, 21, 'Festive Cape'),
    (9112, 1, 11, 60, 54, 0, 0, 1, 1, 13, 21, 'Festive Sleeves'),
    (9113, 1, 11, 500, 400, 0, 0, 1, 0, 11, 1, 'Wings'),
    -- Garments for the other sex and the other race.
    (9201, 3, 31, 250, 200, 0, 0, 1, 1, 10, 22, 'Festive Dress'),
    (9202, 3, 31, 100, 85, 0, 0, 1, 2, 8, 21, 'Mountain Hat'),
    (9203, 3, 32, 300, 270, 0, 0, 1, 2, 15, 21, 'Mountain Sword'),
    -- What the enhancement panels sell: the stones and the protection charms.
    (190001, 5, 51, 30, 30, 0, 0, 1, 0, 0, 42633, '融合石'),
    (190002, 5, 51, 20, 20, 0, 0, 1, 0, 0, 42634, '强化石'),
    (190003, 5, 52, 50, 50, 0, 0, 1, 0, 0, 42548, '初级保护符'),
    (190004, 5, 52, 150, 150, 0, 0, 1, 0, 0, 42629, '中级保护符'),
    (190005, 5, 52, 400, 400, 0, 0, 1, 0, 0, 42630, '高级保护符');
INSERT INTO MarketItemDetail VALUES (3001, 1, 9001), (3002, 1, 9002), (3003, 1, 9003),
    (3101, 1, 9101), (3109, 1, 9102), (2001, 5, 9103), (2001, 5, 9104), (2002, 1, 9104), (2003, 1, 9105),
    (3103, 1, 9106), (3108, 1, 9107), (3110, 1, 9108), (3102, 1, 9109), (3105, 1, 9110), (3106, 1, 9111),
    (3107, 1, 9112), (2101, 1, 9113), (3104, 1, 9201), (3111, 1, 9202), (3112, 1, 9203),
    (42633, 1, 190001), (42634, 1, 190002), (42548, 1, 190003), (42629, 1, 190004), (42630, 1, 190005);

-- require: SELECT count(*) = 18 FROM typeclass
-- require: SELECT count(*) = 3 FROM unlinetimechangetoexp
-- require: SELECT count(*) = 13 FROM MarketItem WHERE sub_type = 11
