"""Descriptions the generator writes itself, in English and the languages of the countries
that need them (keys are the source format's language codes)."""

# A weekend day worked because the government moved its day off to a weekday.
WORKED_WEEKEND_DAY = {
    "en": "Working day (a day off moved)",
    "ar": "يوم عمل (نُقل يوم العطلة)",
    "az": "İş günü (istirahət günü köçürülüb)",
    "be": "Рабочы дзень (выхадны перанесены)",
    "bg": "Работен ден (почивният ден е преместен)",
    "hu": "Munkanap (áthelyezett pihenőnap)",
    "hy": "Աշխատանքային օր (հանգստյան օրը տեղափոխված է)",
    "kk": "Жұмыс күні (демалыс күні ауыстырылды)",
    "ky": "Жумуш күнү (дем алыш күнү которулган)",
    "lv": "Darba diena (brīvdiena pārcelta)",
    "my": "အလုပ်ဖွင့်ရက် (ပိတ်ရက် ရွှေ့ထားသည်)",
    "ru": "Рабочий день (выходной перенесён)",
    "th": "วันทำงาน (ย้ายวันหยุด)",
    "uk": "Робочий день (вихідний перенесено)",
    "uz": "Ish kuni (dam olish kuni koʻchirilgan)",
    "vi": "Ngày làm việc (ngày nghỉ được hoán đổi)",
    "zh-CN": "工作日（调休）",
    "zh-TW": "工作日（補班）",
}

# A weekend day of a week that held for less than a week (Taiwan's second and fourth
# Saturdays until 2000), and a weekday worked the same way.
WEEKEND_DAY_OFF = {
    "en": "Day off (weekend)",
    "zh-CN": "休息日（周末）",
    "zh-TW": "休息日（週末）",
    "th": "วันหยุดสุดสัปดาห์",
}
WEEKDAY_WORKED = {
    "en": "Working day (a weekend day worked)",
}

# A shortened pre-holiday day (preholiday.py).
PREHOLIDAY = {
    "en": "Pre-holiday working day, one hour shorter",
    "be": "Перадсвяточны рабочы дзень, на гадзіну карацейшы",
    "ru": "Предпраздничный рабочий день, на час короче",
    "uk": "Передсвятковий робочий день, на годину коротший",
    "uz": "Bayram oldidan ish kuni, bir soatga qisqaroq",
}


def in_languages(texts, langs):
    """The texts of English and of the languages given."""
    return {lang: t for lang, t in texts.items() if lang == "en" or lang in langs}
