-- The web links (media/weblink.dc), one row per button: the panel's title, the address ("{1}" the login account,
-- "{2}" the server's number), the panel's size, the button's window name, and whether the page opens in the game.
-- The sample pages live on the integration test's loopback web server.
CREATE TABLE weblink (id INTEGER PRIMARY KEY, title TEXT, link TEXT, width INTEGER, height INTEGER,
    ui_btn_name TEXT, isInsideGame INTEGER);

INSERT INTO weblink VALUES (1, '官方网站', 'http://127.0.0.1:18650/home?account={1}&again={1}&server={2}&check={2}',
    640, 420, 'SM/WebHome', 1);
INSERT INTO weblink VALUES (2, '论坛', 'http://127.0.0.1:18650/forum?server={2}', 800, 600, 'SM/WebForum', 0);
INSERT INTO weblink VALUES (3, '本地文件', 'file:///etc/hostname', 400, 300, 'SM/WebFile', 0);
INSERT INTO weblink VALUES (4, '商城', '', 400, 300, 'SM/WebNone', 1);
INSERT INTO weblink VALUES (5, '活动', 'http://127.0.0.1:18650/activity', 600, 400, 'SM/ActiviryBtn', 1);

-- require: SELECT count(*) = 5 FROM weblink
