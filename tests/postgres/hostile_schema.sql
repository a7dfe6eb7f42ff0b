-- A pushed schema made by hand, with the values a copy can get wrong: numbers at the ends
-- of their types, floats that are no finite number or whose text a session's settings
-- round, numerics no double holds, texts that look like numbers, odd names, a dropped
-- column, a domain, a view, a partitioned table and an index.
CREATE SCHEMA hostile;
CREATE TABLE hostile.hd_version (version bigint NOT NULL, pushed_at timestamptz NOT NULL, source text);
INSERT INTO hostile.hd_version VALUES (7, '2024-05-06 07:08:09.123456+00', 'by hand');
CREATE DOMAIN hostile.small_count AS int4;
CREATE TABLE hostile."Odd ""Table" (n int4, gone int4, "a b" int2, big int8, flag bool,
  f4 real, f8 double precision, num numeric, t text, c char(4), d hostile.small_count);
ALTER TABLE hostile."Odd ""Table" DROP COLUMN gone;
INSERT INTO hostile."Odd ""Table" VALUES
  (1, 32767, 9223372036854775807, true, 1.5, 0.1, 0.1, 'abc', 'ab', 5),
  (2, -32768, -9223372036854775808, false, 'NaN', 'Infinity', 'NaN', '  42 ', 'x', NULL),
  (3, NULL, NULL, NULL, '-Infinity', '-Infinity', 'Infinity', '', NULL, -1),
  (4, 0, 0, NULL, 3.4028235e38, 5e-324, -12.5, 'naïve ✓', 'é', 0),
  (5, NULL, NULL, NULL, NULL, 0.1::float8 + 0.2::float8, 2e308, 'two' || chr(9) || 'words', NULL, NULL),
  (6, NULL, NULL, NULL, NULL, 1.7976931348623157e308, '-Infinity', NULL, NULL, NULL);
CREATE INDEX "by ""big""" ON hostile."Odd ""Table" (big, "a b");
CREATE VIEW hostile.small AS SELECT n, t FROM hostile."Odd ""Table" WHERE n < 3;
CREATE TABLE hostile.parted (k int4) PARTITION BY RANGE (k);
CREATE TABLE hostile.parted_low PARTITION OF hostile.parted FOR VALUES FROM (0) TO (10);
INSERT INTO hostile.parted VALUES (3);
-- A key whose holiday falls on a day that is a text: every reader refuses it alike.
CREATE TABLE hostile.country (sguid text, countryname text, counrtyrefguid text,
  countryfirstdayinweek bigint, countryworkdayshifr text);
INSERT INTO hostile.country VALUES ('XX', 'Exland', 'root', 2, '1111100');
CREATE TABLE hostile.hd_holidays (guid text, holidaysday text, holidaysmonth bigint,
  holidayscountry text, holidaysstartyear bigint, holidaysendyear bigint, holidaystype text);
INSERT INTO hostile.hd_holidays VALUES ('h1', 'first', 5, 'XX', 2000, 2030, '1');
CREATE TABLE hostile.hd_exceptionsday (guid text, excepday double precision,
  excepttypeday bigint, exceptcountry text);
CREATE TABLE hostile.hd_holidaysnotes (ref_other text, lang text, caption text);
