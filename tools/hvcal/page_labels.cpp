#include "page_labels.h"

namespace hvcal::cli {
namespace {

// lang, calendar days, working days, days off, day off, holiday, day off by transfer,
// working day by transfer, shortened day, part-day holiday, norms, {n}-hour week, Q{n},
// H{n}, year, holidays and transfers, provisional, outside the data, no shortened days.
const PageLabels kLabels[] = {
    {"en", "calendar days", "working days", "days off", "day off", "holiday",
     "day off by transfer", "working day by transfer", "shortened day", "part-day holiday",
     "Norms of working hours", "{n}-hour week", "Q{n}", "H{n}", "Year",
     "Holidays and transfers", "provisional: the holidays of this year may still change",
     "outside the years of the holiday data ({n})",
     "The database holds no shortened days: the hours are not cut before holidays."},
    {"ru", "календарные дни", "рабочие дни", "выходные дни", "выходной", "праздник",
     "выходной по переносу", "рабочий день по переносу", "сокращённый день",
     "праздник на часть дня", "Нормы рабочего времени", "{n}-часовая неделя", "{n} кв.",
     "{n} полуг.", "Год", "Праздники и переносы",
     "предварительно: праздники этого года ещё могут измениться",
     "вне лет, которые охватывают данные о праздниках ({n})",
     "В базе нет сокращённых дней: часы перед праздниками не сокращаются."},
    {"uk", "календарні дні", "робочі дні", "вихідні дні", "вихідний", "свято",
     "вихідний за перенесенням", "робочий день за перенесенням", "скорочений день",
     "свято на частину дня", "Норми робочого часу", "{n}-годинний тиждень", "{n} кв.",
     "{n} півр.", "Рік", "Свята та перенесення",
     "попередньо: свята цього року ще можуть змінитися",
     "поза роками даних про свята ({n})",
     "У базі немає скорочених днів: години перед святами не скорочуються."},
    {"be", "каляндарныя дні", "працоўныя дні", "выхадныя дні", "выхадны", "свята",
     "выхадны па пераносе", "працоўны дзень па пераносе", "скарочаны дзень",
     "свята на частку дня", "Нормы працоўнага часу", "{n}-гадзінны тыдзень", "{n} кв.",
     "{n} паўг.", "Год", "Святы і пераносы",
     "папярэдне: святы гэтага года яшчэ могуць змяніцца",
     "па-за гадамі даных пра святы ({n})",
     "У базе няма скарочаных дзён: гадзіны перад святамі не скарачаюцца."},
    {"kk", "күнтізбелік күндер", "жұмыс күндері", "демалыс күндері", "демалыс күні",
     "мереке", "ауыстыру бойынша демалыс", "ауыстыру бойынша жұмыс күні",
     "қысқартылған күн", "жарты күндік мереке", "Жұмыс уақытының нормалары",
     "{n} сағаттық апта", "{n}-тоқсан", "{n}-жартыжылдық", "Жыл", "Мерекелер мен ауыстырулар",
     "алдын ала: осы жылдың мерекелері әлі өзгеруі мүмкін",
     "мереке деректері қамтитын жылдардан тыс ({n})",
     "Дерекқорда қысқартылған күндер жоқ: мереке алдындағы сағаттар қысқартылмайды."},
    {"uz", "kalendar kunlari", "ish kunlari", "dam olish kunlari", "dam olish kuni", "bayram",
     "ko‘chirilgan dam olish kuni", "ko‘chirilgan ish kuni", "qisqartirilgan kun",
     "yarim kunlik bayram", "Ish vaqti me’yorlari", "{n} soatlik hafta", "{n}-chorak",
     "{n}-yarim yil", "Yil", "Bayramlar va ko‘chirishlar",
     "taxminiy: bu yilning bayramlari hali o‘zgarishi mumkin",
     "bayram ma’lumotlari qamrab olgan yillardan tashqari ({n})",
     "Ma’lumotlar bazasida qisqartirilgan kunlar yo‘q: bayram oldidan soatlar "
     "qisqartirilmaydi."},
    {"de", "Kalendertage", "Arbeitstage", "freie Tage", "freier Tag", "Feiertag",
     "frei durch Verlegung", "Arbeitstag durch Verlegung", "verkürzter Tag",
     "halber Feiertag", "Sollarbeitszeit", "{n}-Stunden-Woche", "Q{n}", "H{n}", "Jahr",
     "Feiertage und Verlegungen",
     "vorläufig: die Feiertage dieses Jahres können sich noch ändern",
     "außerhalb der Jahre der Feiertagsdaten ({n})",
     "Die Datenbank enthält keine verkürzten Tage: die Stunden vor Feiertagen werden nicht "
     "gekürzt."},
    {"fr", "jours calendaires", "jours ouvrés", "jours de repos", "jour de repos",
     "jour férié", "repos par report", "jour ouvré par report", "journée réduite",
     "férié une partie de la journée", "Durée du travail", "semaine de {n} h", "T{n}", "S{n}",
     "Année", "Jours fériés et reports",
     "provisoire : les jours fériés de cette année peuvent encore changer",
     "hors des années des données de jours fériés ({n})",
     "La base ne contient aucune journée réduite : les heures ne sont pas réduites avant "
     "les jours fériés."},
    {"es", "días naturales", "días laborables", "días de descanso", "día de descanso",
     "festivo", "descanso por traslado", "laborable por traslado", "jornada reducida",
     "festivo de media jornada", "Horas de trabajo", "semana de {n} h", "T{n}", "S{n}", "Año",
     "Festivos y traslados", "provisional: los festivos de este año aún pueden cambiar",
     "fuera de los años de los datos de festivos ({n})",
     "La base de datos no tiene jornadas reducidas: las horas no se recortan antes de los "
     "festivos."},
    {"it", "giorni di calendario", "giorni lavorativi", "giorni di riposo", "giorno di riposo",
     "festività", "riposo per spostamento", "lavorativo per spostamento", "giornata ridotta",
     "festività di mezza giornata", "Ore di lavoro", "settimana di {n} ore", "T{n}", "S{n}",
     "Anno", "Festività e spostamenti",
     "provvisorio: le festività di quest'anno possono ancora cambiare",
     "fuori dagli anni dei dati sulle festività ({n})",
     "Il database non contiene giornate ridotte: le ore non vengono ridotte prima delle "
     "festività."},
    {"pt", "dias corridos", "dias úteis", "dias de descanso", "dia de descanso", "feriado",
     "folga por transferência", "dia útil por transferência", "dia reduzido",
     "feriado de meio período", "Horas de trabalho", "semana de {n} h", "T{n}", "S{n}", "Ano",
     "Feriados e transferências", "provisório: os feriados deste ano ainda podem mudar",
     "fora dos anos dos dados de feriados ({n})",
     "A base de dados não tem dias reduzidos: as horas não são reduzidas antes dos "
     "feriados."},
    {"pl", "dni kalendarzowe", "dni robocze", "dni wolne", "dzień wolny", "święto",
     "wolne z przeniesienia", "dzień roboczy z przeniesienia", "dzień skrócony",
     "święto przez część dnia", "Wymiar czasu pracy", "tydzień {n}-godzinny", "{n} kw.",
     "{n} półr.", "Rok", "Święta i przeniesienia",
     "wstępnie: święta tego roku mogą się jeszcze zmienić",
     "poza latami danych o świętach ({n})",
     "Baza nie zawiera dni skróconych: godziny przed świętami nie są skracane."},
    {"ja", "暦日数", "勤務日数", "休日数", "休日", "祝日", "振替休日", "振替出勤日", "短縮日",
     "半日の祝日", "所定労働時間", "週{n}時間", "Q{n}", "H{n}", "年間", "祝日と振替",
     "暫定: この年の祝日は今後変わる可能性があります", "祝日データの対象年の範囲外 ({n})",
     "データベースに短縮日はありません: 祝日前の時間は短縮されません。"},
    {"zh", "日历天数", "工作日", "休息日", "休息日", "节假日", "调休休息日", "调休工作日",
     "缩短工作日", "半天假日", "工作时间标准", "每周{n}小时", "Q{n}", "H{n}", "全年",
     "节假日与调休", "暂定：本年度的节假日仍可能变化", "超出节假日数据的年份范围（{n}）",
     "数据库中没有缩短工作日：节假日前的工时不缩减。"},
    {"zh-Hant", "日曆天數", "工作日", "休息日", "休息日", "節假日", "調休休息日", "調休工作日",
     "縮短工作日", "半天假日", "工作時間標準", "每週{n}小時", "Q{n}", "H{n}", "全年",
     "節假日與調休", "暫定：本年度的節假日仍可能變化", "超出節假日資料的年份範圍（{n}）",
     "資料庫中沒有縮短工作日：節假日前的工時不縮減。"},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const PageLabels* Find(const std::string& tag) {
  for (const PageLabels& labels : kLabels) {
    if (Lower(labels.lang) == tag) return &labels;
  }
  return nullptr;
}

}  // namespace

const PageLabels& LabelsFor(const std::string& lang, bool& found) {
  std::string tag = Lower(lang);
  for (char& c : tag) c = c == '_' ? '-' : c;
  // Chinese of Taiwan, Hong Kong and Macau is written in traditional characters.
  if (tag == "zh-tw" || tag == "zh-hk" || tag == "zh-mo" || tag.rfind("zh-hant", 0) == 0) {
    tag = "zh-hant";
  }
  const PageLabels* labels = Find(tag);
  if (!labels) labels = Find(tag.substr(0, tag.find('-')));
  found = labels != nullptr;
  return labels ? *labels : kLabels[0];
}

std::string WithNumber(const char* text, const std::string& n) {
  std::string out = text;
  const size_t at = out.find("{n}");
  if (at != std::string::npos) out.replace(at, 3, n);
  return out;
}

}  // namespace hvcal::cli
