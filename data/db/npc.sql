-- The NPCs (media/npc.dc), read by column position: id (46001..49999), mesh, name (game code page), name (UTF-8,
-- shown by the interface), model id, x, depth (used negated as z), y, yaw in degrees, scale, one more value, the
-- quest flag (quest marks and talk), the storage and guild-storage flags; then the scene the NPC stands in.
CREATE TABLE npc (npc_id INTEGER PRIMARY KEY, mesh TEXT, name TEXT, name_utf8 TEXT, model_id INTEGER, x REAL,
    depth REAL, y REAL, yaw REAL, scale REAL, radius REAL, quest INTEGER, storage INTEGER, guild_storage INTEGER,
    scene_id INTEGER);

INSERT INTO npc VALUES (46001, 'elder.mesh', gbk('村长'), '村长', 1, 12, 0, 1, 90, 1.0, 1.0, 1, 0, 0, 101);
INSERT INTO npc VALUES (46002, 'smith.mesh', gbk('铁匠'), '铁匠', 2, 20, 0, 1, 90, 1.0, 1.0, 0, 0, 0, 101);
INSERT INTO npc VALUES (46003, 'keeper.mesh', gbk('仓库管理员'), '仓库管理员', 3, 40, 0, 1, 270, 1.0, 1.0, 1, 1, 1,
    101);
-- The valley's stone guardian beyond the stone arch: a boss the server scripts (speech, state, forced moves).
INSERT INTO npc VALUES (46004, 'npc.mesh', gbk('守谷石像'), '守谷石像', 4, 30, 0, 1, 270, 1.4, 1.0, 0, 0, 0, 101);

-- require: SELECT count(*) = 4 FROM npc WHERE scene_id = 101

-- Guild NPC looks: a building (idx) names its guild NPC and its level table; each level has the normal mesh, the
-- mesh and the particle shown while it is upgraded.
CREATE TABLE union_npc_level_up (idx INTEGER, npc_id INTEGER, building_level_up_id INTEGER);
CREATE TABLE union_npc_level_up_detail (idx INTEGER, level INTEGER, mesh_name TEXT, transform_mesh_name TEXT,
    transform_particle_name TEXT);
INSERT INTO union_npc_level_up VALUES (1, 46003, 10);
INSERT INTO union_npc_level_up_detail VALUES (10, 1, 'keeper.mesh', 'keeper.mesh', 'SQcs001');
INSERT INTO union_npc_level_up_detail VALUES (10, 2, 'keeper.mesh', 'smith.mesh', 'SQcs002');
INSERT INTO union_npc_level_up_detail VALUES (10, 3, 'smith.mesh', 'elder.mesh', 'SQcs002');
-- Building 2 is the smith's forge.
INSERT INTO union_npc_level_up VALUES (2, 46002, 20);
INSERT INTO union_npc_level_up_detail VALUES (20, 1, 'smith.mesh', 'smith.mesh', 'SQcs001');
INSERT INTO union_npc_level_up_detail VALUES (20, 2, 'elder.mesh', 'keeper.mesh', 'SQcs002');
