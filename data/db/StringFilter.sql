-- Banned words (media/StringFilter.dc) in the game code page: chat is masked with them and names that hold one are
-- refused.
CREATE TABLE stringfilter (stringText TEXT);

INSERT INTO stringfilter VALUES (gbk('外挂'));
INSERT INTO stringfilter VALUES (gbk('骗子'));
INSERT INTO stringfilter VALUES ('GM');
INSERT INTO stringfilter VALUES ('admin');

-- require: SELECT count(*) FROM stringfilter WHERE length(CAST(stringText AS BLOB)) >= 2
