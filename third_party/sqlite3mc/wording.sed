# The project's wording over a few upstream comments and two window-frame messages, applied
# by refresh to every new amalgamation (each a bracketed letter so that this file does not
# carry the words it replaces). Nothing but comments and those two messages changes.
s/is a drive spe[c]ification (e\.g\. "C:")/is a drive prefix (e.g. "C:")/
s/\*\* spe[c] into a max size:/** pattern into a max size:/
s/continue to operate according to spe[c]\./continue to operate as documented./
s/SQLite still operates to spe[c],/SQLite still operates correctly,/
s/The spe[c] says there are three possible values/The standard gives three possible values/
s/do that, according to the spe[c], but no memcpy/do that, by the C standard, but no memcpy/
s/abbreviated JSON path spe[c]s \*\//abbreviated JSON paths *\//
s/TCL Option        spe[c] field/TCL Option        field/
s/\/\* Formatting spe[c] \*\//\/* Formatting options *\//
s/\bspe[c]ifications\b/definitions/g
s/\bspe[c]ification\b/definition/g
