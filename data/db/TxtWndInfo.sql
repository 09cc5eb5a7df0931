-- Help texts of the interface's windows (media/TxtWndInfo.dc): the window name and the text shown in its tooltip
-- while the mouse rests on it (UTF-8, may carry the rich-text markup). Row ids are read 1, 2, 3, ... until the first
-- gap; at most 150 are used. WndMutex: for a window type, the types that may not be open beside it ("," between).
CREATE TABLE TxtWndInfo (WndName TEXT, Describe TEXT);
CREATE TABLE WndMutex (WndType INTEGER PRIMARY KEY, MutexList TEXT);

INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (1, 'BTN/SYS/HC', '查看你的|cFFD700奇遇历程|');
INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (2, 'BTN/SYSTEM/XX', '画面、声音与界面的设置');
INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (3, 'BTN/SYSTEM/KJJ', '修改快捷键#E按住拖动到新的键上');
INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (4, 'BTN/SYSTEM/FHDL', '回到登录画面');
INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (5, 'BTN/SYSTEM/LKYX', '离开游戏');
INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (6, 'BTN/SYSTEM/FHYX', '回到游戏');

-- The bag (1001) and the storage (1002) panels do not stay open together.
INSERT INTO WndMutex VALUES (1001, '1002');
INSERT INTO WndMutex VALUES (1002, '1001');
-- The enhancement panel (14) hides the other crafting panels when it opens; the transfer panel (35) is listed too.
INSERT INTO WndMutex VALUES (14, '13,16,24,25,35,38');
INSERT INTO WndMutex VALUES (35, '13,14,16,24,25,38');
-- The crafting panels (13 pet combining, 14 enhancement, 16 compose, 24 combining, 25 dismantling, 35 transfer, 38
-- making) close each other.
INSERT INTO WndMutex VALUES (25, '13,14,16,24,35,38');
INSERT INTO WndMutex VALUES (38, '13,14,16,24,25,35');
-- Pet combining (13), the craft-level dialogs (16) and combining (24) close the other crafting panels.
INSERT INTO WndMutex VALUES (13, '14,16,24,25,35,38');
INSERT INTO WndMutex VALUES (16, '13,14,24,25,35,38');
INSERT INTO WndMutex VALUES (24, '13,14,16,25,35,38');
-- The guild storage and its history (34) close the warehouse (20) and the crafting panels.
INSERT INTO WndMutex VALUES (34, '20,13,14,16,24,25,35,38');
-- The pet list (7) and the two stall panels (17 browsing, 18 the own stall) do not stay open together.
INSERT INTO WndMutex VALUES (7, '17,18');
INSERT INTO WndMutex VALUES (17, '7,18');
INSERT INTO WndMutex VALUES (18, '7,17');

-- require: SELECT count(*) = 6 FROM TxtWndInfo
-- require: SELECT count(*) = 13 FROM WndMutex
