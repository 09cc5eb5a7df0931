-- The text table of the client (media/error.dc): every text the player reads, by text id. Texts are UTF-8; printf
-- conversions in a text are filled by its caller through the checked formatter, so each text keeps the conversions
-- its caller passes (noted beside it).
CREATE TABLE error (id INTEGER PRIMARY KEY, ErrorTxt TEXT, type INTEGER, pos INTEGER);
CREATE TABLE BossSound (id INTEGER PRIMARY KEY, text TEXT);

-- Interface texts and messages of the shell.
INSERT INTO error VALUES (3000001, '提示', 1, 1);
INSERT INTO error VALUES (3000003, '无法连接到游戏服务器，请检查网络后重试。', 1, 1);
INSERT INTO error VALUES (3000326, '与服务器的连接已断开，游戏即将关闭。', 1, 1);
INSERT INTO error VALUES (3000340, '日隐谷', 1, 1);
INSERT INTO error VALUES (3000341, '属性点已重新分配。', 32, 3);
INSERT INTO error VALUES (3000342, '技能点已重新分配。', 32, 3);
INSERT INTO error VALUES (3000343, '外观已更换。', 32, 3);
INSERT INTO error VALUES (3000344, '该链接暂未开放。', 32, 3);
INSERT INTO error VALUES (3000346, '%s#E%s#E需要等级 %s', 1, 1); -- the skill's name, its kind, the level it needs
INSERT INTO error VALUES (3000347, '确定要合成这两件装备吗？', 1, 1);
INSERT INTO error VALUES (3000349, '主动技能', 1, 1);
INSERT INTO error VALUES (3000350, '被动技能', 1, 1);
INSERT INTO error VALUES (3000351, '系统设置已更新。', 32, 3);
INSERT INTO error VALUES (3000352, '新的分辨率将在下次启动游戏时生效。', 32, 7);
-- %s: the friend's name.
INSERT INTO error VALUES (3000811, '%s 已成为你的好友。', 32, 3);
INSERT INTO error VALUES (1000319, '摆摊设置已取消。', 32, 3);
-- The skill panel's first tab.
INSERT INTO error VALUES (2010029, '职业技能', 1, 1);

-- Professions (GetJobName 0..28).
INSERT INTO error VALUES (2010000, '新手', 1, 1);
INSERT INTO error VALUES (2010001, '剑士', 1, 1);
INSERT INTO error VALUES (2010002, '弓手', 1, 1);
INSERT INTO error VALUES (2010003, '术士', 1, 1);
INSERT INTO error VALUES (2010004, '牧师', 1, 1);
INSERT INTO error VALUES (2010005, '游侠', 1, 1);
INSERT INTO error VALUES (2010006, '骑士', 1, 1);
INSERT INTO error VALUES (2010007, '狂战士', 1, 1);
INSERT INTO error VALUES (2010008, '神射手', 1, 1);
INSERT INTO error VALUES (2010009, '猎人', 1, 1);
INSERT INTO error VALUES (2010010, '法师', 1, 1);
INSERT INTO error VALUES (2010011, '咒师', 1, 1);
INSERT INTO error VALUES (2010012, '祭司', 1, 1);
INSERT INTO error VALUES (2010013, '修士', 1, 1);
INSERT INTO error VALUES (2010014, '刺客', 1, 1);
INSERT INTO error VALUES (2010015, '盗贼', 1, 1);
INSERT INTO error VALUES (2010016, '圣骑士', 1, 1);
INSERT INTO error VALUES (2010017, '守护者', 1, 1);
INSERT INTO error VALUES (2010018, '剑圣', 1, 1);
INSERT INTO error VALUES (2010019, '破军', 1, 1);
INSERT INTO error VALUES (2010020, '风行者', 1, 1);
INSERT INTO error VALUES (2010021, '驯兽师', 1, 1);
INSERT INTO error VALUES (2010022, '大法师', 1, 1);
INSERT INTO error VALUES (2010023, '元素使', 1, 1);
INSERT INTO error VALUES (2010024, '大祭司', 1, 1);
INSERT INTO error VALUES (2010025, '武僧', 1, 1);
INSERT INTO error VALUES (2010026, '影舞者', 1, 1);
INSERT INTO error VALUES (2010027, '夜行者', 1, 1);
INSERT INTO error VALUES (2010028, '星术师', 1, 1);

-- Item properties (GetItemPropText 1..32; 38 and 39 show 31 and 32).
INSERT INTO error VALUES (2020001, '力量', 1, 1);
INSERT INTO error VALUES (2020002, '敏捷', 1, 1);
INSERT INTO error VALUES (2020003, '智力', 1, 1);
INSERT INTO error VALUES (2020004, '体质', 1, 1);
INSERT INTO error VALUES (2020005, '精神', 1, 1);
INSERT INTO error VALUES (2020006, '生命上限', 1, 1);
INSERT INTO error VALUES (2020007, '魔法上限', 1, 1);
INSERT INTO error VALUES (2020008, '物理攻击', 1, 1);
INSERT INTO error VALUES (2020009, '魔法攻击', 1, 1);
INSERT INTO error VALUES (2020010, '物理防御', 1, 1);
INSERT INTO error VALUES (2020011, '魔法防御', 1, 1);
INSERT INTO error VALUES (2020012, '命中', 1, 1);
INSERT INTO error VALUES (2020013, '闪避', 1, 1);
INSERT INTO error VALUES (2020014, '暴击', 1, 1);
INSERT INTO error VALUES (2020015, '暴击伤害', 1, 1);
INSERT INTO error VALUES (2020016, '攻击速度', 1, 1);
INSERT INTO error VALUES (2020017, '移动速度', 1, 1);
INSERT INTO error VALUES (2020018, '生命恢复', 1, 1);
INSERT INTO error VALUES (2020019, '魔法恢复', 1, 1);
INSERT INTO error VALUES (2020020, '火焰抗性', 1, 1);
INSERT INTO error VALUES (2020021, '冰霜抗性', 1, 1);
INSERT INTO error VALUES (2020022, '雷电抗性', 1, 1);
INSERT INTO error VALUES (2020023, '毒素抗性', 1, 1);
INSERT INTO error VALUES (2020024, '火焰伤害', 1, 1);
INSERT INTO error VALUES (2020025, '冰霜伤害', 1, 1);
INSERT INTO error VALUES (2020026, '雷电伤害', 1, 1);
INSERT INTO error VALUES (2020027, '毒素伤害', 1, 1);
INSERT INTO error VALUES (2020028, '伤害吸收', 1, 1);
INSERT INTO error VALUES (2020029, '伤害反弹', 1, 1);
INSERT INTO error VALUES (2020030, '经验加成', 1, 1);
INSERT INTO error VALUES (2020031, '最小攻击', 1, 1);
INSERT INTO error VALUES (2020032, '最大攻击', 1, 1);

-- Item properties (GetItemPropText 100..121).
INSERT INTO error VALUES (2030100, '耐久度', 1, 1);
INSERT INTO error VALUES (2030101, '需要等级', 1, 1);
INSERT INTO error VALUES (2030102, '需要职业', 1, 1);
INSERT INTO error VALUES (2030103, '需要性别', 1, 1);
INSERT INTO error VALUES (2030104, '绑定', 1, 1);
INSERT INTO error VALUES (2030105, '拾取后绑定', 1, 1);
INSERT INTO error VALUES (2030106, '装备后绑定', 1, 1);
INSERT INTO error VALUES (2030107, '不可交易', 1, 1);
INSERT INTO error VALUES (2030108, '不可出售', 1, 1);
INSERT INTO error VALUES (2030109, '不可丢弃', 1, 1);
INSERT INTO error VALUES (2030110, '强化等级', 1, 1);
INSERT INTO error VALUES (2030111, '镶嵌孔', 1, 1);
INSERT INTO error VALUES (2030112, '套装', 1, 1);
INSERT INTO error VALUES (2030113, '使用次数', 1, 1);
INSERT INTO error VALUES (2030114, '冷却时间', 1, 1);
INSERT INTO error VALUES (2030115, '持续时间', 1, 1);
INSERT INTO error VALUES (2030116, '出售价格', 1, 1);
INSERT INTO error VALUES (2030117, '叠加数量', 1, 1);
INSERT INTO error VALUES (2030118, '有效期', 1, 1);
INSERT INTO error VALUES (2030119, '品质', 1, 1);
INSERT INTO error VALUES (2030120, '重量', 1, 1);
INSERT INTO error VALUES (2030121, '附加属性', 1, 1);

-- Item kinds of tooltips and pet panels (GetEnumText205 1..5, GetEnumText206 0..3 and 20..23).
INSERT INTO error VALUES (2050001, '普通', 1, 1);
INSERT INTO error VALUES (2050002, '优秀', 1, 1);
INSERT INTO error VALUES (2050003, '精良', 1, 1);
INSERT INTO error VALUES (2050004, '史诗', 1, 1);
INSERT INTO error VALUES (2050005, '传说', 1, 1);
INSERT INTO error VALUES (2060000, '攻击型', 1, 1);
INSERT INTO error VALUES (2060001, '防御型', 1, 1);
INSERT INTO error VALUES (2060002, '辅助型', 1, 1);
INSERT INTO error VALUES (2060003, '均衡型', 1, 1);
INSERT INTO error VALUES (2070020, '幼年', 1, 1);
INSERT INTO error VALUES (2070021, '成长', 1, 1);
INSERT INTO error VALUES (2070022, '成年', 1, 1);
INSERT INTO error VALUES (2070023, '完全体', 1, 1);

-- Player properties (GetEnumText208 1..4; 2080005 is cached too), the craft-level and combining tips 2080005..2080009
-- and the plain constants 2080010..2080017 (the making panel: the next level's role level (%d), another trade, the
-- product qualities 2..5; 2080012 the dismantling panel's next level's role level (%d)).
INSERT INTO error VALUES (2080001, '声望', 1, 1);
INSERT INTO error VALUES (2080002, '荣誉', 1, 1);
INSERT INTO error VALUES (2080003, '贡献', 1, 1);
INSERT INTO error VALUES (2080004, '魅力', 1, 1);
INSERT INTO error VALUES (2080005, '请先放入要制作的装备和材料。', 32, 3);
INSERT INTO error VALUES (2080007, '缺少要合成的装备或合成石。', 32, 3);
INSERT INTO error VALUES (2080008, '材料的品级低于装备的品质。', 32, 3);
INSERT INTO error VALUES (2080009, '辅助材料的品级低于装备的品质。', 32, 3);
INSERT INTO error VALUES (2080010, '升级需要角色等级 %d', 1, 1);
INSERT INTO error VALUES (2080011, '这不是你所学的制造技能', 1, 1);
INSERT INTO error VALUES (2080012, '拆解升级需要角色等级 %d', 1, 1);
INSERT INTO error VALUES (2080013, '你还没有选择制造职业。', 32, 3);
INSERT INTO error VALUES (2080014, '优秀', 1, 1);
INSERT INTO error VALUES (2080015, '精良', 1, 1);
INSERT INTO error VALUES (2080016, '史诗', 1, 1);
INSERT INTO error VALUES (2080017, '传说', 1, 1);

-- Guild ranks (GetEnumText209 0, 1, 30).
INSERT INTO error VALUES (2090000, '会长', 1, 1);
INSERT INTO error VALUES (2090001, '长老', 1, 1);
INSERT INTO error VALUES (2090030, '成员', 1, 1);

-- Name prefixes of the local player (GetEnumText210 2..7; 0 and 1 are never cached, though 2100001 is listed).
INSERT INTO error VALUES (2100000, '', 1, 1);
INSERT INTO error VALUES (2100001, '[新人]', 1, 1);
INSERT INTO error VALUES (2100002, '[侠士]', 1, 1);
INSERT INTO error VALUES (2100003, '[豪杰]', 1, 1);
INSERT INTO error VALUES (2100004, '[英雄]', 1, 1);
INSERT INTO error VALUES (2100005, '[恶人]', 1, 1);
INSERT INTO error VALUES (2100006, '[魔头]', 1, 1);
INSERT INTO error VALUES (2100007, '[宗师]', 1, 1);

-- PK modes (GetEnumText211 1..3).
INSERT INTO error VALUES (2110001, '和平模式', 1, 1);
INSERT INTO error VALUES (2110002, '组队模式', 1, 1);
INSERT INTO error VALUES (2110003, '全体模式', 1, 1);

-- Mail, the item mall, battlefields and the melee (the melee's tips go to the system and chat lists).
INSERT INTO error VALUES (3001404, '系统', 1, 1);
INSERT INTO error VALUES (3001405, '付费取信', 1, 1);
INSERT INTO error VALUES (3001408, '邮件已发送。', 1, 1);
-- The item mall: its labels, the discount word, the refusals of a gift and a try-on, the confirmation's total,
-- the count dialog's tip (price, count, sum) and the offline experience panel (the hours, then the list's headers).
INSERT INTO error VALUES (3000013, '数量', 1, 1);
INSERT INTO error VALUES (3000014, '金元宝', 1, 1);
INSERT INTO error VALUES (3000015, '银元宝', 1, 1);
INSERT INTO error VALUES (3001201, '折', 1, 1);
INSERT INTO error VALUES (3001205, '请先选择一位好友。', 32, 3);
INSERT INTO error VALUES (3001206, '总价：', 1, 1);
INSERT INTO error VALUES (3001207, '这件装备不适合你的性别。', 32, 3);
INSERT INTO error VALUES (3001208, '这件装备不适合你的种族。', 32, 3);
INSERT INTO error VALUES (3001209, '单价%d，数量%d，共需%d元宝。', 1, 1);
INSERT INTO error VALUES (3003001, '你有%.1f小时离线时间。', 1, 1);
INSERT INTO error VALUES (3003002, '物品', 1, 1);
INSERT INTO error VALUES (3003003, '价格', 1, 1);
INSERT INTO error VALUES (3003004, '消耗小时', 1, 1);
INSERT INTO error VALUES (3003005, '获得经验', 1, 1);
INSERT INTO error VALUES (3003006, '可用数量', 1, 1);
INSERT INTO error VALUES (3001401, '写信', 1, 1);
INSERT INTO error VALUES (3001402, '收件箱', 1, 1);
INSERT INTO error VALUES (3001403, '收取附件需要支付%d金钱，确定吗？', 1, 1);
INSERT INTO error VALUES (3001406, '剩余%d天', 1, 1);
INSERT INTO error VALUES (3001407, '确定要删除邮件吗？', 1, 1);
INSERT INTO error VALUES (3001409, '确定要退回选中的邮件吗？', 1, 1);
INSERT INTO error VALUES (3001410, '请先选择收信人。', 1, 1);
INSERT INTO error VALUES (3001411, '请输入邮件的标题。', 1, 1);
INSERT INTO error VALUES (3001412, '付费取信的邮件必须填写金钱。', 32, 3);
INSERT INTO error VALUES (3001413, '邮件的内容太长了。', 32, 3);
INSERT INTO error VALUES (3001414, '邮件的标题太长了。', 32, 3);
INSERT INTO error VALUES (3001415, '邮箱容量：%d封', 1, 1);
INSERT INTO error VALUES (3001202, '购买失败，请稍后再试。', 1, 1);
INSERT INTO error VALUES (3001204, '你收到了一份礼物！', 32, 3);
-- The battlefield panels: list columns, result columns and titles; 3001117: %d the minutes, %d the seconds.
INSERT INTO error VALUES (3001102, '战场名称', 0, 0);
INSERT INTO error VALUES (3001107, '等级限制', 0, 0);
INSERT INTO error VALUES (3001108, '结果', 0, 0);
INSERT INTO error VALUES (3001109, '阵营', 0, 0);
INSERT INTO error VALUES (3001110, '杀敌', 0, 0);
INSERT INTO error VALUES (3001111, '死亡', 0, 0);
INSERT INTO error VALUES (3001112, '胜利', 0, 0);
INSERT INTO error VALUES (3001113, '平局', 0, 0);
INSERT INTO error VALUES (3001114, '失败', 0, 0);
INSERT INTO error VALUES (3001115, '蓝方', 0, 0);
INSERT INTO error VALUES (3001116, '红方', 0, 0);
INSERT INTO error VALUES (3001117, '离开倒计时 %d:%02d', 0, 0);
INSERT INTO error VALUES (3001118, '排队', 0, 0);
-- 3001119, 3001120: %s the battlefield's name.
INSERT INTO error VALUES (3001119, '你已加入%s的排队。', 1, 1);
INSERT INTO error VALUES (3001120, '你已离开%s的排队。', 1, 1);
INSERT INTO error VALUES (3001121, '乱斗开始了！', 32, 3);
-- 3001122: %s the round; 3001123: %s the winner; 3001124: %s his victories; 3001127: %s the round.
INSERT INTO error VALUES (3001122, '乱斗第%s轮开始了！', 32, 3);
INSERT INTO error VALUES (3001123, '乱斗胜者：%s', 32, 3);
INSERT INTO error VALUES (3001124, '胜者共击败%s名对手。', 32, 3);
INSERT INTO error VALUES (3001125, '本场乱斗结束。', 32, 3);
INSERT INTO error VALUES (3001126, '乱斗即将开始，请做好准备。', 32, 3);
INSERT INTO error VALUES (3001127, '乱斗第%s轮即将开放报名。', 32, 3);
-- 3001128: %d the round, %d the players, %s the winners, %d day, %d hour, %d minute.
INSERT INTO error VALUES (3001128, '第%d届乱斗（%d人参加）的胜者：%s（%d日%d:%02d）', 32, 3);

-- Boss announcements.
INSERT INTO BossSound VALUES (1, '谷底传来低沉的咆哮……');
INSERT INTO BossSound VALUES (2, '守谷石像苏醒了！');

-- The ranges the enumeration cache reads: a lost row fails the build.
-- require: SELECT count(*) = 29 FROM error WHERE id BETWEEN 2010000 AND 2010028
-- require: SELECT count(*) = 32 FROM error WHERE id BETWEEN 2020001 AND 2020032
-- require: SELECT count(*) = 22 FROM error WHERE id BETWEEN 2030100 AND 2030121
-- require: SELECT count(*) = 5 FROM error WHERE id BETWEEN 2050001 AND 2050005
-- require: SELECT count(*) = 4 FROM error WHERE id BETWEEN 2060000 AND 2060003
-- require: SELECT count(*) = 4 FROM error WHERE id BETWEEN 2070020 AND 2070023
-- require: SELECT count(*) = 5 FROM error WHERE id BETWEEN 2080001 AND 2080005
-- require: SELECT count(*) = 8 FROM error WHERE id BETWEEN 2080010 AND 2080017
-- require: SELECT count(*) = 3 FROM error WHERE id IN (2090000, 2090001, 2090030)
-- require: SELECT count(*) = 6 FROM error WHERE id BETWEEN 2100002 AND 2100007
-- require: SELECT count(*) = 3 FROM error WHERE id BETWEEN 2110001 AND 2110003
-- require: SELECT count(*) = 0 FROM error WHERE ErrorTxt IS NULL

-- The login and line screens.
INSERT INTO error VALUES (3000201, '帐号或密码错误，请重新输入。', 1, 1);
INSERT INTO error VALUES (3000202, '该帐号已经登录，是否断开原来的登录？', 1, 1);
INSERT INTO error VALUES (3000203, '你的帐号在别处登录了。', 1, 1);
INSERT INTO error VALUES (3000208, '该帐号已被封停。', 32, 7);
INSERT INTO error VALUES (3000209, '你的IP已被封停。', 32, 7);
INSERT INTO error VALUES (3003200, '状态', 1, 1);
INSERT INTO error VALUES (3003201, '爆满', 1, 1);
INSERT INTO error VALUES (3003202, '繁忙', 1, 1);
INSERT INTO error VALUES (3003203, '良好', 1, 1);
INSERT INTO error VALUES (3003204, '维护', 1, 1);

-- The role screens and the road's answers (type and pos of a tip: its chat class and where it shows, bit 1 the
-- system list, bit 2 the chat list, bit 4 the notice board).
INSERT INTO error VALUES (3000002, '确认', 1, 1);
INSERT INTO error VALUES (3000204, '昵称不可用，请重新输入。', 1, 1);
INSERT INTO error VALUES (3000205, '该昵称已存在。', 1, 1);
INSERT INTO error VALUES (3000206, '创建角色失败，请稍后再试。', 1, 1);
INSERT INTO error VALUES (3000207, '确定要删除这个角色吗？', 1, 1);
INSERT INTO error VALUES (3000323, '你正在战斗中，不能离开游戏。', 1, 4);
INSERT INTO error VALUES (3000324, '你正在交易中，不能离开游戏。', 1, 4);
INSERT INTO error VALUES (3000325, '你正在副本中，不能离开游戏。', 1, 4);
INSERT INTO error VALUES (3000335, '你的角色需要一个新的名字：', 1, 1);
INSERT INTO error VALUES (3000348, '昵称为空或含有不允许的文字。', 32, 5);
-- %s: the team member's name; the item's name follows the text.
INSERT INTO error VALUES (3000715, '%s拾取了', 16, 3);
INSERT INTO error VALUES (3000828, '线', 1, 1);
INSERT INTO error VALUES (3000829, '不能加自己为好友。', 32, 5);

-- Chat prefixes by channel; 3000112 and 3000113 take the whisper partner's name element (%s).
INSERT INTO error VALUES (3000101, '[附近]', 1, 1);
INSERT INTO error VALUES (3000102, '[系统]', 1, 1);
INSERT INTO error VALUES (3000103, '[队伍]', 1, 1);
INSERT INTO error VALUES (3000104, '[公会]', 1, 1);
INSERT INTO error VALUES (3000105, '[私聊]', 1, 1);
INSERT INTO error VALUES (3000106, '[世界]', 1, 1);
INSERT INTO error VALUES (3000109, '[调试]', 1, 1);
INSERT INTO error VALUES (3000111, '[提示]', 1, 1);
INSERT INTO error VALUES (3000112, '你对%s说', 1, 1);
INSERT INTO error VALUES (3000113, '%s对你说', 1, 1);
INSERT INTO error VALUES (3000119, '[喇叭]', 1, 1);
-- Typing chat: the channel aliases (three characters, with ":" a prefix), the name query (four), refusals.
INSERT INTO error VALUES (3000107, '请先选择私聊的对象。', 512, 2);
INSERT INTO error VALUES (3000114, '/附近', 1, 1);
INSERT INTO error VALUES (3000115, '/队伍', 1, 1);
INSERT INTO error VALUES (3000116, '/公会', 1, 1);
INSERT INTO error VALUES (3000117, '/私聊 ', 1, 1);
INSERT INTO error VALUES (3000118, '/世界', 1, 1);
INSERT INTO error VALUES (3000816, '没有找到这个玩家。', 32, 3);
INSERT INTO error VALUES (3000931, '你还没有加入公会。', 32, 3);
INSERT INTO error VALUES (1000204, '你没有喇叭。', 32, 3);
-- The loot roll window's buttons.
INSERT INTO error VALUES (1000506, '需求', 1, 1);
INSERT INTO error VALUES (1000507, '放弃', 1, 1);
INSERT INTO error VALUES (1000024, '这里不能使用队伍聊天。', 32, 3);

-- Tips the test server's scenarios send (0x10010): one with an argument (%s), one without.
INSERT INTO error VALUES (3000900, '欢迎来到日隐谷，%s！', 32, 7);
INSERT INTO error VALUES (3000960, '服务器将在今晚维护。', 32, 3);

-- Teams: tips, chat lines and the pick modes.
INSERT INTO error VALUES (1000001, '你被请出了队伍。', 32, 3);
INSERT INTO error VALUES (1000002, '无法邀请%s加入队伍。', 16, 2);
INSERT INTO error VALUES (1000003, '%s已经在队伍中了。', 16, 2);
INSERT INTO error VALUES (1000004, '你的队伍已满。', 16, 2);
INSERT INTO error VALUES (1000005, '%s拒绝了你的邀请。', 16, 2);
INSERT INTO error VALUES (1000006, '对方不在线。', 32, 3);
INSERT INTO error VALUES (1000007, '只有队长可以邀请队员。', 32, 3);
INSERT INTO error VALUES (1000008, '对方正忙，请稍后再试。', 32, 3);
INSERT INTO error VALUES (1000009, '对方拒绝了组队邀请。', 32, 3);
INSERT INTO error VALUES (1000010, '%s邀请你加入队伍，是否同意？', 32, 1);
INSERT INTO error VALUES (1000011, '%s加入了队伍。', 16, 2);
INSERT INTO error VALUES (1000014, '你成为了队长。', 32, 1);
INSERT INTO error VALUES (1000015, '队伍已经解散。', 32, 1);
INSERT INTO error VALUES (1000016, '队伍', 32, 1);
INSERT INTO error VALUES (1000017, '自由拾取', 16, 2);
INSERT INTO error VALUES (1000018, '轮流拾取', 16, 2);
INSERT INTO error VALUES (1000019, '随机分配', 16, 2);
INSERT INTO error VALUES (1000020, '队长分配', 16, 2);
INSERT INTO error VALUES (1000021, '拾取方式：', 16, 2);
INSERT INTO error VALUES (1000022, '品质：', 16, 2);
INSERT INTO error VALUES (1000023, '%s离开了队伍。', 16, 2);

-- The crafting panels.
INSERT INTO error VALUES (1000105, '请先关闭正在进行的对话或制作界面。', 16, 2);
INSERT INTO error VALUES (2080018, '活力不足，无法制造。', 32, 3);
INSERT INTO error VALUES (2080019, '金钱不足，无法制造。', 32, 3);
INSERT INTO error VALUES (24019, '背包已满。', 32, 3);
INSERT INTO error VALUES (3001020, '制造成功！', 32, 3);
INSERT INTO error VALUES (3001022, '制造等级提升了！', 32, 3);
-- Enhancement announcements: the player's name (%s) and the level reached (%d).
INSERT INTO error VALUES (3001026, '%s 将装备强化到了 +%d！', 32, 2);
INSERT INTO error VALUES (3001027, '%s 的装备强化到了 +%d，光芒四射！', 32, 2);

-- The refusal of a skill aimed at a target it cannot take (a team member, an NPC).
INSERT INTO error VALUES (3000319, '无法对该目标使用此技能。', 1, 4);

-- The own items' time limits and the robot's stop (player data handlers): the expiry notice after the item's name, the
-- renewal question with its price, the robot stopped by the server.
INSERT INTO error VALUES (3000331, '已到期，请续期后再使用。', 1, 1);
INSERT INTO error VALUES (3000333, '续期需要花费%d个元宝，是否续期？', 1, 1);
INSERT INTO error VALUES (3001302, '自动挂机已被停止。', 32, 3);

-- Map drops: the pet's automatic pick-up, and the team's rolls (the member's name, the item's name, the roll; the
-- winner's name, the item's name).
INSERT INTO error VALUES (3000594, '背包已满，宠物停止自动拾取。', 32, 3);
INSERT INTO error VALUES (3000611, '宠物的活力不足，无法自动拾取。', 32, 3);
INSERT INTO error VALUES (3000328, '%s 为 %s 掷出了 %d 点', 16, 3);
INSERT INTO error VALUES (3000329, '%s 获得了 %s', 16, 3);

-- Pets and mounts: chat lines (3000332 the experience gained %d, 3000548 followed by the pet's name, 3000613 the
-- player, the number and the pet), notices (3000547 the growth gained %d, 3000550 and 3000551 the skill's name) and
-- the replies' tips.
INSERT INTO error VALUES (3000332, '宠物获得了%d点经验。', 32, 3);
INSERT INTO error VALUES (3000526, '宠物不存在。', 32, 3);
INSERT INTO error VALUES (3000527, '出战中的宠物不能放生。', 32, 3);
INSERT INTO error VALUES (3000564, '请先放入两样物品。', 32, 3);
INSERT INTO error VALUES (3000544, '宠物蛋孵化成功！', 32, 3);
INSERT INTO error VALUES (3000546, '宠物栏已满。', 32, 3);
INSERT INTO error VALUES (3000547, '宠物成长值提高了%d。', 32, 3);
INSERT INTO error VALUES (3000548, '你获得了新宠物：', 32, 3);
INSERT INTO error VALUES (3000550, '宠物学会了技能：%s', 32, 3);
INSERT INTO error VALUES (3000551, '宠物遗忘了技能：%s', 32, 3);
INSERT INTO error VALUES (3000595, '这个名字不能使用。', 32, 3);
INSERT INTO error VALUES (3000596, '宠物改名成功。', 32, 3);
INSERT INTO error VALUES (3000599, '坐骑不能变身。', 32, 3);
INSERT INTO error VALUES (3000613, '%s的宠物第%s次变异，成为了%s！', 2, 3);
-- The pet skills, the action pane's options, the mounts and breeding.
INSERT INTO error VALUES (3000506, '变身', 1, 1);
INSERT INTO error VALUES (3000507, '取消变身', 1, 1);
INSERT INTO error VALUES (3000530, '等级不足，无法变身。', 32, 3);
INSERT INTO error VALUES (3000531, '骑乘中不能变身。', 32, 3);
INSERT INTO error VALUES (3000532, '确定要放生这只坐骑吗？', 1, 1);
INSERT INTO error VALUES (3000549, '[%d] %s 等级%d', 1, 1);
INSERT INTO error VALUES (3000561, '正在培育中，不能使用其他培育道具。', 32, 3);
INSERT INTO error VALUES (3000563, '%d分%d秒', 1, 1);
INSERT INTO error VALUES (3000597, '出战的宠物已经改变。', 32, 3);
INSERT INTO error VALUES (3000600, '坐骑不存在。', 32, 3);
INSERT INTO error VALUES (3000601, '变身冷却中。', 32, 3);
INSERT INTO error VALUES (3000602, '当前地图不能变身。', 32, 3);
INSERT INTO error VALUES (3000603, '战斗中不能变身。', 32, 3);
INSERT INTO error VALUES (3000604, '摆摊中不能变身。', 32, 3);
INSERT INTO error VALUES (3000605, '死亡状态不能变身。', 32, 3);
INSERT INTO error VALUES (3000606, '变身失败。', 32, 3);
INSERT INTO error VALUES (3000612, '背包里没有宠物的食物，自动喂食已关闭。', 32, 3);

-- The bag: its first page's tab and the money changes told in the chat (the amount follows the text).
INSERT INTO error VALUES (3000011, '行囊', 1, 1);
INSERT INTO error VALUES (3000419, '你获得了金钱：', 32, 3);
INSERT INTO error VALUES (3000420, '你失去了金钱：', 32, 3);
-- The minimap's clock: the weekday after the time, Monday to Saturday, then Sunday.
INSERT INTO error VALUES (3001700, '星期一', 1, 1);
INSERT INTO error VALUES (3001701, '星期二', 1, 1);
INSERT INTO error VALUES (3001702, '星期三', 1, 1);
INSERT INTO error VALUES (3001703, '星期四', 1, 1);
INSERT INTO error VALUES (3001704, '星期五', 1, 1);
INSERT INTO error VALUES (3001705, '星期六', 1, 1);
INSERT INTO error VALUES (3001706, '星期日', 1, 1);
-- Item tooltips: labels of the item lines (3000336 takes days, hours, minutes and seconds as %d), the pet lines and
-- the pet classes (3000552 to 3000560, 3000607).
INSERT INTO error VALUES (3000008, '级', 1, 1);
INSERT INTO error VALUES (3000301, '已绑定', 1, 1);
INSERT INTO error VALUES (3000302, '附加一：', 1, 1);
INSERT INTO error VALUES (3000303, '附加二：', 1, 1);
INSERT INTO error VALUES (3000304, '装备后绑定', 1, 1);
INSERT INTO error VALUES (3000305, '叠加上限：', 1, 1);
INSERT INTO error VALUES (3000306, '可强化', 1, 1);
INSERT INTO error VALUES (3000307, '耐久度：', 1, 1);
INSERT INTO error VALUES (3000308, '按住Shift点击可拆分', 1, 1);
INSERT INTO error VALUES (3000309, '右键点击召唤或收回', 1, 1);
INSERT INTO error VALUES (3000310, '价格：', 1, 1);
INSERT INTO error VALUES (3000313, '需要等级：', 1, 1);
INSERT INTO error VALUES (3000314, '当前装备', 1, 1);
INSERT INTO error VALUES (3000336, '剩余时间：%d天%d时%d分%d秒', 1, 1);
INSERT INTO error VALUES (3000345, '剩余次数：', 1, 1);
INSERT INTO error VALUES (3000552, '普通宠物', 1, 1);
INSERT INTO error VALUES (3000553, '一阶宠物', 1, 1);
INSERT INTO error VALUES (3000554, '二阶宠物', 1, 1);
INSERT INTO error VALUES (3000555, '三阶宠物', 1, 1);
INSERT INTO error VALUES (3000556, '四阶宠物', 1, 1);
INSERT INTO error VALUES (3000557, '五阶宠物', 1, 1);
INSERT INTO error VALUES (3000558, '六阶宠物', 1, 1);
INSERT INTO error VALUES (3000559, '七阶宠物', 1, 1);
INSERT INTO error VALUES (3000560, '八阶宠物', 1, 1);
INSERT INTO error VALUES (3000565, '生命：', 1, 1);
INSERT INTO error VALUES (3000566, '成长：', 1, 1);
INSERT INTO error VALUES (3000567, '经验：', 1, 1);
INSERT INTO error VALUES (3000569, '代数：', 1, 1);
INSERT INTO error VALUES (3000570, '品质：', 1, 1);
INSERT INTO error VALUES (3000571, '性格：', 1, 1);
INSERT INTO error VALUES (3000572, '种类：', 1, 1);
INSERT INTO error VALUES (3000573, '亲密：', 1, 1);
INSERT INTO error VALUES (3000575, '悟性：', 1, 1);
INSERT INTO error VALUES (3000576, '力量：', 1, 1);
INSERT INTO error VALUES (3000577, '敏捷：', 1, 1);
INSERT INTO error VALUES (3000578, '智力：', 1, 1);
INSERT INTO error VALUES (3000579, '体质：', 1, 1);
INSERT INTO error VALUES (3000580, '精神：', 1, 1);
INSERT INTO error VALUES (3000581, '物攻：', 1, 1);
INSERT INTO error VALUES (3000582, '魔攻：', 1, 1);
INSERT INTO error VALUES (3000583, '物防：', 1, 1);
INSERT INTO error VALUES (3000584, '魔防：', 1, 1);
INSERT INTO error VALUES (3000585, '速度：', 1, 1);
INSERT INTO error VALUES (3000586, '火抗：', 1, 1);
INSERT INTO error VALUES (3000587, '冰抗：', 1, 1);
INSERT INTO error VALUES (3000588, '雷抗：', 1, 1);
INSERT INTO error VALUES (3000589, '毒抗：', 1, 1);
INSERT INTO error VALUES (3000590, '命中：', 1, 1);
INSERT INTO error VALUES (3000591, '暴击：', 1, 1);
INSERT INTO error VALUES (3000592, '闪避：', 1, 1);
INSERT INTO error VALUES (3000607, '野生宠物', 1, 1);
INSERT INTO error VALUES (3000608, '寿命：', 1, 1);
INSERT INTO error VALUES (3000609, '携带等级：', 1, 1);
INSERT INTO error VALUES (3000610, '类别：', 1, 1);
INSERT INTO error VALUES (3000804, '名字', 1, 1);
INSERT INTO error VALUES (3000806, '等级', 1, 1);
INSERT INTO error VALUES (3001012, '强化 +', 1, 1);
INSERT INTO error VALUES (3001030, '特殊属性', 1, 1);

-- Trade: the refused request on the notice board, the received item in the chat (followed by the count, "x " and
-- the name), the refused bag-to-trade move.
INSERT INTO error VALUES (1000104, '对方拒绝了你的交易请求。', 1, 1);
INSERT INTO error VALUES (3000706, '交易获得：', 32, 3);
INSERT INTO error VALUES (3000334, '该物品不能交易。', 32, 3);
-- Item use: the sale confirmation while the NPC shop is open (%s: the item's name), equipment while the item mall
-- is open.
INSERT INTO error VALUES (3000711, '确定要把%s卖给商店吗？', 1, 1);
INSERT INTO error VALUES (3001210, '商城打开时不能穿戴装备。', 32, 3);
-- Moving, discarding, repairing and using items; the NPC shop's special shops.
INSERT INTO error VALUES (1000103, '确定要丢弃这件物品吗？', 1, 1);
INSERT INTO error VALUES (1000201, '这件物品不能选择。', 32, 3); -- the use answers' tips count from this id
INSERT INTO error VALUES (1000202, '这件物品现在不能使用。', 32, 3);
INSERT INTO error VALUES (1000203, '你的等级不够，不能使用这件物品。', 32, 3);
INSERT INTO error VALUES (1000205, '物品还在冷却中。', 32, 3);
INSERT INTO error VALUES (1000299, '传送完成。', 32, 3); -- the test server's answer to a teleport
INSERT INTO error VALUES (1000213, '死亡状态下不能使用物品。', 32, 3);
INSERT INTO error VALUES (1000320, '确定以 %d 的价格购买这件物品吗？', 1, 1); -- %d: the stall's price
INSERT INTO error VALUES (1000322, '这件物品不能与玩家交易。', 32, 3);
INSERT INTO error VALUES (3000322, '这件物品不能放在这里。', 32, 3);
INSERT INTO error VALUES (3000330, '这件物品不需要修理。', 32, 3);
INSERT INTO error VALUES (3000337, '修理强化7级以上的装备需要修理锤。', 32, 3);
INSERT INTO error VALUES (3000338, '装备后这件物品将与你绑定，确定要装备吗？', 1, 1);
INSERT INTO error VALUES (3000593, '你还没有宠物。', 32, 3);
INSERT INTO error VALUES (3001033, '强化等级4级以上的装备才能作为融合的来源。', 32, 3);
-- Dismantling: success, refusal, the piece's level, money, vitality, no further piece, and nothing placed.
INSERT INTO error VALUES (3002000, '拆解成功！', 32, 3);
INSERT INTO error VALUES (3002001, '拆解失败。', 32, 3);
INSERT INTO error VALUES (3002002, '你的拆解等级不够，不能拆解这件装备。', 32, 3);
INSERT INTO error VALUES (3002003, '金钱不足，不能拆解。', 32, 3);
INSERT INTO error VALUES (3002004, '活力不足，不能拆解。', 32, 3);
INSERT INTO error VALUES (3002005, '背包里没有可以继续拆解的装备了。', 32, 3);
INSERT INTO error VALUES (2080006, '请先放入要拆解的装备。', 32, 3);
INSERT INTO error VALUES (3002006, '已选择保护强化装备，不能拆解强化过的装备。', 32, 3);
INSERT INTO error VALUES (3002007, '只能拆解背包里的装备。', 32, 3);
-- Friends. %s: a player's name; 3000821..3000823 also the item's name, the job's name or the quest's title.
INSERT INTO error VALUES (3000801, '好友请求', 1, 1);
INSERT INTO error VALUES (3000802, '加入黑名单', 1, 1);
INSERT INTO error VALUES (3000803, '删除好友', 1, 1);
INSERT INTO error VALUES (3000805, '职业：', 1, 1);
INSERT INTO error VALUES (3000810, '%s 想加你为好友，同意吗？', 1, 1);
INSERT INTO error VALUES (3000812, '%s 拒绝了你的好友请求。', 32, 3);
INSERT INTO error VALUES (3000813, '%s 不在线，无法添加。', 32, 3);
INSERT INTO error VALUES (3000814, '你的好友列表已满。', 32, 5);
INSERT INTO error VALUES (3000815, '%s 已经在你的列表中。', 32, 3);
INSERT INTO error VALUES (3000817, '确定要删除 %s 吗？', 1, 1);
INSERT INTO error VALUES (3000818, '确定要把 %s 加入黑名单吗？', 1, 1);
INSERT INTO error VALUES (3000819, '你的好友 %s 上线了。', 32, 3);
INSERT INTO error VALUES (3000820, '你的好友 %s 下线了。', 32, 3);
INSERT INTO error VALUES (3000821, '你的好友 %s 得到了 %s。', 1, 1);
INSERT INTO error VALUES (3000822, '你的好友 %s 转职为 %s。', 1, 1);
INSERT INTO error VALUES (3000823, '你的好友 %s 完成了任务 %s。', 1, 1);
INSERT INTO error VALUES (3000824, '身价', 1, 1);
INSERT INTO error VALUES (3000825, '所在地图', 1, 1);
INSERT INTO error VALUES (3000826, '你的仇人 %s 上线了。', 32, 3);
INSERT INTO error VALUES (3000827, '你的仇人 %s 下线了。', 32, 3);
-- Slavery. 3001501: the slave's and the master's names; 3001502: the friend's name and a price.
INSERT INTO error VALUES (3001501, '%s 成为了 %s 的奴隶。', 32, 3);
INSERT INTO error VALUES (3001502, '%s 想以 %d 金币的身价把你买为奴隶，同意吗？', 1, 1);
INSERT INTO error VALUES (3001503, '确定要买下这位好友作为奴隶吗？', 1, 1);
INSERT INTO error VALUES (3001504, '最近互动', 1, 1);
INSERT INTO error VALUES (3001505, '昵称', 1, 1);
INSERT INTO error VALUES (3001506, '%s 恢复了自由之身。', 32, 3);
INSERT INTO error VALUES (3001507, '确定吗？', 1, 1);
INSERT INTO error VALUES (3001508, '%s 的主人释放了他。', 32, 3);
INSERT INTO error VALUES (3001509, '%s 为自己赎了身。', 32, 3);
-- Guilds: %s is a member's or an inviter's name.
INSERT INTO error VALUES (3000903, '公会邀请', 1, 1);
INSERT INTO error VALUES (3000905, '%s邀请你加入公会，是否同意？', 1, 1);
INSERT INTO error VALUES (3000907, '%s离开了公会。', 8, 3);
INSERT INTO error VALUES (3000911, '%s被逐出了公会。', 8, 3);
INSERT INTO error VALUES (3000912, '你被逐出了公会。', 32, 3);
INSERT INTO error VALUES (3000914, '%s上线了。', 8, 3);
INSERT INTO error VALUES (3000915, '%s下线了。', 8, 3);
INSERT INTO error VALUES (3000917, '你的等级不够，不能创建公会。', 32, 3);
INSERT INTO error VALUES (3000918, '公会创建成功！', 32, 3);
INSERT INTO error VALUES (3000919, '这个公会名字已经有人用了。', 32, 3);
INSERT INTO error VALUES (3000920, '你已经在一个公会里了。', 32, 3);
INSERT INTO error VALUES (3000921, '你的金钱不够，不能创建公会。', 32, 3);
INSERT INTO error VALUES (3000922, '公会名字不能使用。', 32, 3);
INSERT INTO error VALUES (3000923, '无法邀请%s加入公会。', 8, 3);
INSERT INTO error VALUES (3000926, '公会已经解散了。', 32, 3);
INSERT INTO error VALUES (3000928, '%s加入了公会。', 8, 3);
INSERT INTO error VALUES (3000929, '公会公告已更新。', 8, 3);
INSERT INTO error VALUES (3000930, '请输入公会的名字：', 1, 1);
INSERT INTO error VALUES (3000901, '职位', 1, 1);
INSERT INTO error VALUES (3000902, '贡献', 1, 1);
INSERT INTO error VALUES (3000906, '确定要离开公会吗？', 1, 1);
INSERT INTO error VALUES (3000908, '你离开了公会。', 32, 3);
INSERT INTO error VALUES (3000909, '会长不能离开公会。', 32, 3);
INSERT INTO error VALUES (3000910, '确定要把%s逐出公会吗？', 1, 1);
INSERT INTO error VALUES (3000913, '你不能把自己逐出公会。', 32, 3);
INSERT INTO error VALUES (3000916, '你已经有公会了。', 32, 3);
INSERT INTO error VALUES (3000924, '公会名字的长度不对。', 32, 3);
INSERT INTO error VALUES (3000925, '确定要解散公会吗？', 1, 1);
INSERT INTO error VALUES (3000927, '位置', 1, 1);
INSERT INTO error VALUES (3000933, '存入', 1, 1);
INSERT INTO error VALUES (3000934, '取出', 1, 1);
INSERT INTO error VALUES (3000935, '存入资金', 1, 1);
INSERT INTO error VALUES (3000936, '取出资金', 1, 1);
-- The NPC dialogue's shop rows (%d: the shop's currency value) and the shop's tips.
INSERT INTO error VALUES (3000701, '买卖物品', 1, 1);
INSERT INTO error VALUES (3000702, '用%d兑换物品', 1, 1);
INSERT INTO error VALUES (3000703, '打开仓库', 1, 1);
INSERT INTO error VALUES (3000704, '闲聊', 1, 1);
INSERT INTO error VALUES (3000708, '用积分%d兑换物品', 1, 1);
INSERT INTO error VALUES (3000709, '便利商店（出售）', 1, 1);
INSERT INTO error VALUES (3000710, '便利商店（购买）', 1, 1);
INSERT INTO error VALUES (3000713, '这个商店只收购物品。', 32, 3);
INSERT INTO error VALUES (3000714, '这个商店不收购物品。', 32, 3);
INSERT INTO error VALUES (3000716, '购买成功。', 32, 3);
INSERT INTO error VALUES (3000717, '出售成功。', 32, 3);
INSERT INTO error VALUES (3000932, '打开公会仓库', 1, 1);
-- Adventure notes.
INSERT INTO error VALUES (3000327, '请先卸下当前的称号。', 32, 3);

-- The fight's texts: tips of the fight family, experience and hits in the chat, the new job, professions and
-- gathering.
INSERT INTO error VALUES (1000501, '目标太远了。', 32, 5);
INSERT INTO error VALUES (1000502, '目标已经死亡。', 32, 5);
INSERT INTO error VALUES (1000503, '法力不足。', 32, 5);
INSERT INTO error VALUES (1000504, '技能还在冷却中。', 32, 5);
INSERT INTO error VALUES (1000505, '现在不能使用技能。', 32, 5);
INSERT INTO error VALUES (3000315, '你获得了%d点经验。', 32, 1); -- the gain
INSERT INTO error VALUES (3000316, '你没有获得经验（%d）。', 32, 1); -- the gain (0 or less)
INSERT INTO error VALUES (3000317, '你受到了%s的攻击！', 32, 3); -- the attacker's name
INSERT INTO error VALUES (3000320, '你已转职为%s。', 32, 4); -- the job's name
INSERT INTO error VALUES (3001021, '你选择了%s作为你的专业。', 32, 1); -- the profession's name
INSERT INTO error VALUES (3001023, '你的采集等级提升了！', 32, 5);
INSERT INTO error VALUES (3000422, '你获得了新的冒险称号：%s', 32, 4); -- the title
-- Enhancement and transfer: 3001031 the missing stones (%d) and the chance (%f); 3001032 the chance (%f) and the
-- stones used (%d); 3001036 the chance (%f).
INSERT INTO error VALUES (3001031, '还缺少%d颗石头，当前成功率%.2f%%。', 1, 1);
INSERT INTO error VALUES (3001032, '成功率%.2f%%，使用%d颗石头，确定吗？', 1, 1);
INSERT INTO error VALUES (3001036, '成功率%.2f%%，确定强化吗？', 1, 1);
INSERT INTO error VALUES (3001037, '背包中没有适合这件装备等级的保护符。', 32, 3);
INSERT INTO error VALUES (3001038, '使用这个保护符后，装备将与你绑定，确定继续吗？', 1, 1);

-- The quest log, the tracking panel and the NPC dialog.
INSERT INTO error VALUES (3000012, '请先选择一个答案。', 1, 1);
INSERT INTO error VALUES (3000401, '追踪', 1, 1);
INSERT INTO error VALUES (3000402, '取消追踪', 1, 1);
INSERT INTO error VALUES (3000403, '任务已满，无法接受更多任务。', 1, 1);
INSERT INTO error VALUES (3000405, '可接任务', 1, 1);
INSERT INTO error VALUES (3000406, '进行中的任务', 1, 1);
INSERT INTO error VALUES (3000407, '可完成的任务', 1, 1);
INSERT INTO error VALUES (3000408, '任务奖励', 1, 1);
INSERT INTO error VALUES (3000409, '任务目标', 1, 1);
INSERT INTO error VALUES (3000411, '请回答', 1, 1);
INSERT INTO error VALUES (3000412, '其他', 1, 1);
INSERT INTO error VALUES (3000413, '关闭', 1, 1);
INSERT INTO error VALUES (3000414, '接受', 1, 1);
INSERT INTO error VALUES (3000415, '完成', 1, 1);
INSERT INTO error VALUES (3000416, '拒绝', 1, 1);
INSERT INTO error VALUES (3000417, '（完成）', 1, 1);
INSERT INTO error VALUES (3000421, '难度：%d星', 1, 1);
INSERT INTO error VALUES (3000423, '第%d环任务完成，共%d环。', 1, 1);
INSERT INTO error VALUES (3000705, '下一页', 1, 1);
-- The own stall and the browsed stall: tips of the stall panel, and the price label of a browsed row (the price
-- follows it).
INSERT INTO error VALUES (1000317, '摊位名称需为1到15个字节（7个汉字）。', 32, 3);
INSERT INTO error VALUES (1000318, '请输入不小于1的价格。', 32, 3);
INSERT INTO error VALUES (1000321, '10级以后才能摆摊。', 32, 3);
INSERT INTO error VALUES (1000323, '摊位中的物品已经移动，请重新上架。', 32, 3);
INSERT INTO error VALUES (3000311, '价格：', 1, 1);

-- The pet list: its tab captions and the tip for a pet that cannot be used now.
INSERT INTO error VALUES (3000504, '宠物', 1, 1);
INSERT INTO error VALUES (3000505, '坐骑', 1, 1);
INSERT INTO error VALUES (3000598, '这只宠物现在不能使用。', 32, 3);
-- The release question: %s the pet's name, %s the word of its grade (3000520 best to 3000524), and its title.
INSERT INTO error VALUES (3000503, '放生宠物', 1, 1);
INSERT INTO error VALUES (3000520, '极品', 1, 1);
INSERT INTO error VALUES (3000521, '优秀', 1, 1);
INSERT INTO error VALUES (3000522, '良好', 1, 1);
INSERT INTO error VALUES (3000523, '普通', 1, 1);
INSERT INTO error VALUES (3000524, '较差', 1, 1);
INSERT INTO error VALUES (3000525, '确定要放生%s吗？它的资质为%s，放生后无法找回。', 1, 1);
-- The exit dialog's count (%d: seconds) and the death dialog's (%d: minutes, %d: seconds).
INSERT INTO error VALUES (3000321, '%d 秒后离开游戏', 1, 1);
INSERT INTO error VALUES (3000318, '你已死亡，%d 分 %d 秒后可回城复活', 1, 1);
-- The activity calendar: the date's year, month and day words, and the list's column headers.
INSERT INTO error VALUES (3001707, '年', 1, 1);
INSERT INTO error VALUES (3001708, '月', 1, 1);
INSERT INTO error VALUES (3001709, '日', 1, 1);
INSERT INTO error VALUES (3001800, '时间', 1, 1);
INSERT INTO error VALUES (3001801, '类型', 1, 1);
INSERT INTO error VALUES (3001802, '名称', 1, 1);
INSERT INTO error VALUES (3001803, '等级', 1, 1);
INSERT INTO error VALUES (3001804, '地图', 1, 1);
INSERT INTO error VALUES (3001805, '进度', 1, 1);
-- The life-skill panel: the money and level labels of the next level, the recipe's lines, the tabs and the text of
-- a skill not learned yet.
INSERT INTO error VALUES (3000006, '金钱：', 1, 1);
INSERT INTO error VALUES (3001001, '升级需要：', 1, 1);
INSERT INTO error VALUES (3001002, '人物等级：', 1, 1);
INSERT INTO error VALUES (3001003, '需要等级：', 1, 1);
INSERT INTO error VALUES (3001004, '需要材料：', 1, 1);
INSERT INTO error VALUES (3001005, '产出物品：', 1, 1);
INSERT INTO error VALUES (3001006, '获得熟练度：', 1, 1);
INSERT INTO error VALUES (3001007, '需要金钱：', 1, 1);
INSERT INTO error VALUES (3001008, '成功率：', 1, 1);
INSERT INTO error VALUES (3001010, '此配方已无法提升熟练度', 1, 1);
INSERT INTO error VALUES (3001015, '采集', 1, 1);
INSERT INTO error VALUES (3001016, '制造', 1, 1);
INSERT INTO error VALUES (3001017, '其他', 1, 1);
INSERT INTO error VALUES (3001018, '尚未学会该技能', 1, 1);
-- The robot's start question.
INSERT INTO error VALUES (3001301, '确定要开始自动挂机吗？', 1, 1);
-- The settings panel's tab captions.
INSERT INTO error VALUES (3003100, '显示', 1, 1);
INSERT INTO error VALUES (3003101, '声音', 1, 1);
INSERT INTO error VALUES (3003102, '其他', 1, 1);

-- The item lock's tips, shown in the chat.
INSERT INTO error VALUES (3001900, '你还没有设置物品锁密码。', 32, 3);
INSERT INTO error VALUES (3001901, '请先用软键盘输入密码。', 32, 3);
INSERT INTO error VALUES (3001903, '物品锁密码设置成功。', 32, 3);
INSERT INTO error VALUES (3001904, '物品锁密码设置失败。', 32, 3);
INSERT INTO error VALUES (3001905, '物品锁已临时解除。', 32, 3);
INSERT INTO error VALUES (3001906, '密码错误，物品锁未解除。', 32, 3);
INSERT INTO error VALUES (3001907, '物品锁密码已重置。', 32, 3);
INSERT INTO error VALUES (3001908, '物品锁密码重置失败。', 32, 3);
INSERT INTO error VALUES (3001909, '保护设置已保存。', 32, 3);
INSERT INTO error VALUES (3001910, '保护设置保存失败。', 32, 3);
INSERT INTO error VALUES (3001911, '物品锁已经是解除状态。', 32, 3);
INSERT INTO error VALUES (3001912, '请先临时解除物品锁。', 32, 3);

-- The reputation gain line in the chat (the reputation's name %s, the gain %d) and the search list's fourth column:
-- its header, then the player record's byte 22 (the sex byte: set for a man, clear for a woman).
INSERT INTO error VALUES (3001601, '你的%s提高了%d点。', 32, 3);
INSERT INTO error VALUES (3000807, '性别', 1, 1);
INSERT INTO error VALUES (3000808, '男', 1, 1);
INSERT INTO error VALUES (3000809, '女', 1, 1);
