-- The drag rules (media/dragrule.dc): for a pair of container kinds, the request that tells the server (net_msg_id
-- 1..12, another value: the move is only shown) and how the icons move (item_exchange_type 1 swap, 2 the target
-- gets a copy of the source icon, another value refuses). Kinds: 1 equipment, 2 bag, 3 own trade offer, 4 storage,
-- 5 the partner's offer, 6 shortcut bar, 7 pet skill bar, 8 pet list, 9 mount list, 10 pet skills, 12..16 skill
-- lists, 19 dismantling, 20 enhancement, 32 mail attachment, 33 combining, 36 fusion, 37 guild storage.
CREATE TABLE dragrule (from_slot_id INTEGER, target_slot_id INTEGER, net_msg_id INTEGER, item_exchange_type INTEGER,
    PRIMARY KEY (from_slot_id, target_slot_id));

-- Bag, equipment and storage.
INSERT INTO dragrule VALUES (2, 2, 1, 1);
INSERT INTO dragrule VALUES (2, 1, 2, 1);
INSERT INTO dragrule VALUES (1, 2, 2, 1);
INSERT INTO dragrule VALUES (1, 1, 3, 1);
INSERT INTO dragrule VALUES (2, 4, 9, 1);
INSERT INTO dragrule VALUES (4, 2, 9, 1);
INSERT INTO dragrule VALUES (4, 4, 9, 1);
-- Trade: the own offer, and the partner's offer that no drag may change.
INSERT INTO dragrule VALUES (2, 3, 4, 1);
INSERT INTO dragrule VALUES (3, 2, 4, 1);
INSERT INTO dragrule VALUES (8, 3, 7, 2);
INSERT INTO dragrule VALUES (2, 5, 0, 3);
-- The shortcut bar takes copies; its own icons swap.
INSERT INTO dragrule VALUES (2, 6, 5, 2);
INSERT INTO dragrule VALUES (6, 6, 5, 1);
INSERT INTO dragrule VALUES (8, 6, 5, 2);
INSERT INTO dragrule VALUES (9, 6, 5, 2);
INSERT INTO dragrule VALUES (12, 6, 5, 2);
INSERT INTO dragrule VALUES (13, 6, 5, 2);
INSERT INTO dragrule VALUES (14, 6, 5, 2);
INSERT INTO dragrule VALUES (15, 6, 5, 2);
INSERT INTO dragrule VALUES (16, 6, 5, 2);
-- Pet skills onto the pet skill bar.
INSERT INTO dragrule VALUES (10, 7, 8, 2);
INSERT INTO dragrule VALUES (7, 7, 8, 1);
-- Mail attachments and the crafting panels show a copy; their own requests tell the server.
INSERT INTO dragrule VALUES (2, 32, 0, 2);
INSERT INTO dragrule VALUES (2, 19, 0, 2);
INSERT INTO dragrule VALUES (2, 20, 0, 2);
INSERT INTO dragrule VALUES (2, 33, 0, 2);
INSERT INTO dragrule VALUES (2, 36, 0, 2);
-- The pet dialogs: an egg and its stone from the bag, pets from the pet list.
INSERT INTO dragrule VALUES (2, 21, 0, 2);
INSERT INTO dragrule VALUES (8, 22, 0, 2);
-- Guild storage.
INSERT INTO dragrule VALUES (2, 37, 10, 1);
INSERT INTO dragrule VALUES (37, 2, 11, 1);
INSERT INTO dragrule VALUES (37, 37, 12, 1);
-- Buying from a browsed stall: dragging its goods into the bag asks for the purchase.
INSERT INTO dragrule VALUES (23, 2, 6, 2);
-- The own stall's sale slot shows a copy of the bag item or pet offered; nothing is asked of the server.
INSERT INTO dragrule VALUES (2, 17, 0, 2);
INSERT INTO dragrule VALUES (8, 17, 0, 2);
