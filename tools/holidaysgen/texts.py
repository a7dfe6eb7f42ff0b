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
    "lv": "Darba diena (brīvdiena pārcelta)",
    "ru": "Рабочий день (выходной перенесён)",
    "th": "วันทำงาน (ย้ายวันหยุด)",
    "uk": "Робочий день (вихідний перенесено)",
    "uz": "Ish kuni (dam olish kuni koʻchirilgan)",
    "vi": "Ngày làm việc (ngày nghỉ được hoán đổi)",
    "zh-CN": "工作日（调休）",
    "zh-TW": "工作日（補班）",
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
