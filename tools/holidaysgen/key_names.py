"""The names of a key in English and in its country's own languages, for finding a key by
the name a user types (`Bavaria`, `Bayern`) and for naming its own language: Debian's
iso-codes (ISO 3166-1 and 3166-2 and their translations, /usr/share/iso-codes and the
iso_3166-1 / iso_3166-2 message catalogues)."""
import gettext
import json

ISO = "/usr/share/iso-codes/json"
LOCALE = "/usr/share/locale"


class KeyNames:
    def __init__(self):
        with open(f"{ISO}/iso_3166-1.json", encoding="utf-8") as f:
            self.countries = {c["alpha_2"]: c for c in json.load(f)["3166-1"]}
        with open(f"{ISO}/iso_3166-2.json", encoding="utf-8") as f:
            self.subdivisions = {s["code"]: s for s in json.load(f)["3166-2"]}
        self.catalogues = {}

    def translated(self, domain, lang, text):
        """The catalogue's text in lang, or None where it has none."""
        if (domain, lang) not in self.catalogues:
            try:
                self.catalogues[domain, lang] = gettext.translation(domain, LOCALE, languages=[lang.replace("-", "_")])
            except OSError:
                self.catalogues[domain, lang] = None
        catalogue = self.catalogues[domain, lang]
        found = catalogue.gettext(text) if catalogue else text
        return found if found != text else None

    def rows(self, key, own):
        """[(lang, text, rank)] of one key: English, and each of the country's languages
        `own` with its rank (1 the main one); where ISO has no name of the key, the text
        of its own languages stays empty (its row's `name` is in a language not known)."""
        if "-" in key:
            iso, domain = self.subdivisions.get(key), "iso_3166-2"
            iso_name = iso["name"] if iso else None  # ISO writes a subdivision in its own language
            english = self.translated(domain, "en", iso_name) or iso_name if iso else None
        else:
            iso, domain = self.countries.get(key), "iso_3166-1"
            iso_name = iso.get("common_name", iso["name"]) if iso else None  # English
            english = iso_name
        if iso_name and "-" in key and len(own) > 1:
            # A region of a country of several languages speaks first the one ISO writes
            # its name in: the one its catalogue has no other text for (Genève: French).
            own = sorted(own, key=lambda lang: self.translated(domain, lang, iso_name) is not None)
        local, national = iso_name, None
        if iso_name and " [" in iso_name and iso_name.endswith("]"):
            # "Catalunya [Cataluña]": the region's own name, then the country's
            local, national = iso_name[:-1].split(" [", 1)
            english = english if english and "[" not in english else local
        out = {}
        for rank, lang in enumerate(own, start=1):
            text = (self.translated(domain, lang, iso_name) if iso_name else None) or \
                ((national if national and rank == 1 else local) if "-" in key else None) or \
                local or ""
            out.setdefault(lang, (text, rank))
        if english:
            out.setdefault("en", (english, ""))
        rows = [(lang, text, rank) for lang, (text, rank) in out.items()]
        if national and local not in (t for _, t, _ in rows):
            rows.append((own[0], local, ""))  # its own language may be none of the country's list
        return rows
