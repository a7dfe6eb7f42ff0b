// hvcal markets / sessions / open: the markets of the database and their trading hours.
//   hvcal sessions XNYS 2024-07-01 2024-07-05   -> each day's hours, local and UTC
//   hvcal open XHKG 2025-01-02T12:30+08:00      -> exit status 0 open, 1 closed (and why)
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

using hvcalendar::Instant;

// The zone times are printed in: the market's own, UTC, or another market's.
struct Zone {
  std::string label;                         // "America/New_York", "UTC"
  std::optional<hvcalendar::Calendar> market;  // none for UTC
  std::chrono::seconds OffsetAt(Instant t) const {
    return market ? market->UtcOffset(t) : std::chrono::seconds{0};
  }
};

std::string Offset(std::chrono::seconds offset) {
  const long long s = offset.count(), a = s < 0 ? -s : s;
  char text[48];
  std::snprintf(text, sizeof text, "%c%02lld:%02lld", s < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return text;
}

// The local day and time of an instant at an offset.
struct Local {
  hv_day day;
  int minutes;
};
Local LocalOf(Instant t, std::chrono::seconds offset) {
  const long long s = (t + offset).time_since_epoch().count();
  const long long day = (s >= 0 ? s : s - 86399) / 86400;
  return {static_cast<hv_day>(day), static_cast<int>((s - day * 86400) / 60)};
}

std::string Clock(int minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

// "13:00", or "2024-07-02 17:00" when the instant falls on another day than `day`.
std::string TimeOn(Instant t, const Zone& zone, hv_day day) {
  const Local l = LocalOf(t, zone.OffsetAt(t));
  return (l.day == day ? "" : FormatDay(l.day) + " ") + Clock(l.minutes);
}

// "2024-07-03T13:00-04:00"
std::string IsoInstant(Instant t, const Zone& zone) {
  const std::chrono::seconds offset = zone.OffsetAt(t);
  const Local l = LocalOf(t, offset);
  const std::string suffix = zone.market ? Offset(offset) : "Z";
  return FormatDay(l.day) + "T" + Clock(l.minutes) + suffix;
}

Zone ZoneOf(const hvcalendar::Database& db, const std::string& tz, const std::string& marketKey) {
  Zone zone;
  if (tz == "UTC" || tz == "utc" || tz == "Z") {
    zone.label = "UTC";
    return zone;
  }
  const std::string key = FindKey(db, tz.empty() ? marketKey : tz);
  for (const hvcalendar::MarketInfo& m : db.Markets()) {
    if (m.key == key) zone.label = m.time_zone;
  }
  if (zone.label.empty()) throw UsageError("--tz: " + key + " is no market (give UTC or a market's key)");
  zone.market.emplace(OpenCalendar(db, key));
  return zone;
}

// ---- hvcal markets ----

struct MarketsArgs {
  std::string db;
  Format format = Format::Table;
};

void ListMarkets(const MarketsArgs& args) {
  const hvcalendar::Database db = OpenDatabase(args.db);
  const std::vector<hvcalendar::MarketInfo> markets = db.Markets();
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& m : markets) {
      out.push_back({{"key", m.key}, {"name", m.name}, {"country", m.country}, {"time_zone", m.time_zone}});
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (markets.empty()) {
    std::cout << "no markets in the database\n";
    return;
  }
  size_t zoneWidth = 9;
  for (const auto& m : markets) zoneWidth = std::max(zoneWidth, m.time_zone.size());
  std::cout << "key   country  time zone" << std::string(zoneWidth - 9 + 2, ' ') << "name\n";
  for (const auto& m : markets) {
    std::cout << m.key << std::string(m.key.size() < 6 ? 6 - m.key.size() : 1, ' ') << m.country
              << std::string(m.country.size() < 9 ? 9 - m.country.size() : 1, ' ') << m.time_zone
              << std::string(zoneWidth - m.time_zone.size() + 2, ' ') << m.name << "\n";
  }
  const std::string version = db.TzdataVersion();
  if (!version.empty()) std::cout << "(time zones from tzdata " << version << ")\n";
}

// ---- hvcal sessions ----

struct SessionsArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  std::string tz;
  Format format = Format::Table;
};

std::string Hours(const hvcalendar::Session& s, const Zone& zone) {
  const hv_day d = AsNumber(s.day);
  if (!s.has_break) return TimeOn(s.open, zone, d) + "-" + TimeOn(s.close, zone, d);
  return TimeOn(s.open, zone, d) + "-" + TimeOn(s.break_start, zone, d) + " " +
         TimeOn(s.break_end, zone, d) + "-" + TimeOn(s.close, zone, d);
}

std::string Note(const hvcalendar::Session& s) {
  std::string note;
  if (s.early_close) note = "early close";
  if (s.late_open) note += (note.empty() ? "" : ", ") + std::string("late open");
  return note;
}

void ShowSessions(const SessionsArgs& args) {
  if (args.positionals.size() < 2 || args.positionals.size() > 3) {
    throw UsageError("sessions: give MARKET, FROM and optionally TO");
  }
  const hv_day from = ParseDate(args.positionals[1], "FROM").day;
  const hv_day to = args.positionals.size() == 3 ? ParseDate(args.positionals[2], "TO").day : from;
  CheckPeriodOrder(from, to);
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hvcalendar::Calendar& market = *country.calendar;
  const hvcalendar::Database db = OpenDatabase(args.country.db);
  const Zone local = ZoneOf(db, "", country.info.key);
  const Zone shown = args.tz.empty() ? ZoneOf(db, "", country.info.key) : ZoneOf(db, args.tz, country.info.key);
  const Zone utc = ZoneOf(db, "UTC", "");
  const std::vector<hvcalendar::Session> sessions = market.Sessions(AsDay(from), AsDay(to));
  const hvcalendar::DayList days = country.All(from, to);
  auto nameOf = [&](size_t i) { return i < days.size() ? country.NameOf(days[i]) : std::string(); };
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (size_t i = 0; i < sessions.size(); ++i) {
      const hvcalendar::Session& s = sessions[i];
      nlohmann::ordered_json row{{"day", FormatDay(s.day)}, {"trading", s.trading}};
      if (s.trading) {
        row["open"] = IsoInstant(s.open, shown);
        row["close"] = IsoInstant(s.close, shown);
        row["break_start"] = s.has_break ? nlohmann::json(IsoInstant(s.break_start, shown)) : nullptr;
        row["break_end"] = s.has_break ? nlohmann::json(IsoInstant(s.break_end, shown)) : nullptr;
        row["trading_minutes"] = market.TradingTime(s.open, s.close).count() / 60;
      }
      row["early_close"] = s.early_close;
      row["late_open"] = s.late_open;
      row["name"] = nameOf(i);
      out.push_back(std::move(row));
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  const bool other = shown.label != local.label;
  std::cout << country.info.key << " (" << country.info.name << "), times in " << shown.label
            << (other ? "" : " and UTC") << "\n";
  for (size_t i = 0; i < sessions.size(); ++i) {
    const hvcalendar::Session& s = sessions[i];
    std::cout << FormatDay(s.day) << "  " << WeekdayName(s.day) << "  ";
    if (!s.trading) {
      const std::string name = nameOf(i);
      std::cout << "closed" << (name.empty() ? "" : "  " + name) << "\n";
      continue;
    }
    std::cout << Hours(s, shown) << " " << (shown.market ? Offset(shown.OffsetAt(s.open)) : "UTC");
    if (!other) std::cout << "  (" << Hours(s, utc) << " UTC)";
    const std::string note = Note(s);
    if (!note.empty()) std::cout << "  " << note;
    const std::string name = nameOf(i);
    if ((s.early_close || s.late_open) && !name.empty()) std::cout << ": " << name;
    std::cout << "\n";
  }
}

// ---- hvcal open ----

struct OpenArgs {
  std::vector<std::string> positionals;
  std::string db;
  std::string tz;
  Format format = Format::Table;
};

// "2025-01-02T12:30+08:00", "2025-01-02T04:30Z", "2025-01-02 12:30:15-05:00", "now"; without
// an offset, the market's local time.
Instant ParseInstant(const std::string& text, const hvcalendar::Calendar& market) {
  if (text == "now") {
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  }
  static const std::regex pattern(
      R"((\d{4}-\d{2}-\d{2})[T ](\d{2}):(\d{2})(?::(\d{2}))?(Z|z|[+-]\d{2}:?\d{2})?)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) {
    throw UsageError("INSTANT: '" + text + "' is no instant (YYYY-MM-DDTHH:MM[:SS] with +HH:MM or Z, or now)");
  }
  const Date date = ParseDate(m[1], "INSTANT");
  const int h = std::stoi(m[2]), mi = std::stoi(m[3]), s = m[4].matched ? std::stoi(m[4]) : 0;
  if (h > 23 || mi > 59 || s > 59) throw UsageError("INSTANT: " + text + " is no time of day");
  const Instant local{std::chrono::seconds{static_cast<long long>(date.day) * 86400 + h * 3600 + mi * 60 + s}};
  if (!m[5].matched) {
    // The market's clock: the offset at the instant the local time names.
    const std::chrono::seconds guess = market.UtcOffset(local);
    return local - market.UtcOffset(local - guess);
  }
  const std::string z = m[5];
  if (z == "Z" || z == "z") return local;
  const std::string digits = std::regex_replace(z.substr(1), std::regex(":"), "");
  const int oh = std::stoi(digits.substr(0, 2)), om = std::stoi(digits.substr(2, 2));
  if (oh > 18 || om > 59) throw UsageError("INSTANT: offset " + z + " is out of range");
  const std::chrono::seconds offset{(oh * 3600 + om * 60) * (z[0] == '-' ? -1 : 1)};
  return local - offset;
}

std::string Why(hvcalendar::MarketState state) {
  switch (state) {
    case hvcalendar::MarketState::open: return "open";
    case hvcalendar::MarketState::in_break: return "closed: in the break";
    case hvcalendar::MarketState::before_open: return "closed: before the open";
    case hvcalendar::MarketState::after_close: return "closed: after the close";
    case hvcalendar::MarketState::closed_day: return "closed: no trading that day";
    case hvcalendar::MarketState::outside_data: return "unknown: outside the market's data";
  }
  return "";
}

void ShowOpen(const OpenArgs& args) {
  if (args.positionals.empty() || args.positionals.size() > 2) throw UsageError("open: give MARKET and INSTANT");
  const hvcalendar::Database db = OpenDatabase(args.db);
  const std::string key = FindKey(db, args.positionals[0]);
  const hvcalendar::Calendar market = OpenCalendar(db, key);
  const Instant t = ParseInstant(args.positionals.size() == 2 ? args.positionals[1] : "now", market);
  const Zone shown = ZoneOf(db, args.tz, key);
  hvcalendar::Day day;
  const hvcalendar::MarketState state = market.StateAt(t, &day);
  const bool open = state == hvcalendar::MarketState::open;
  std::optional<Instant> next;
  if (state != hvcalendar::MarketState::outside_data) {
    try {
      next = open ? market.NextClose(t) : (state == hvcalendar::MarketState::in_break
                                               ? market.SessionOf(day).break_end
                                               : market.NextOpen(t));
    } catch (const hvcalendar::Error&) {
    }
  }
  std::string name;
  if (state == hvcalendar::MarketState::closed_day) {
    for (const hvcalendar::DayInfo& d : market.AllDays(day, day)) name = d.name;
  }
  if (args.format == Format::Json) {
    nlohmann::ordered_json out{{"market", key},
                               {"instant", IsoInstant(t, shown)},
                               {"open", open},
                               {"state", hvcalendar::Name(state)},
                               {"trading_day", FormatDay(day)}};
    out[open ? "closes" : "opens"] = next ? nlohmann::json(IsoInstant(*next, shown)) : nullptr;
    if (!name.empty()) out["name"] = name;
    std::cout << out.dump(2) << "\n";
  } else {
    std::cout << key << " at " << IsoInstant(t, shown) << ": " << Why(state);
    if (!name.empty()) std::cout << " (" << name << ")";
    if (next) std::cout << "; " << (open ? "closes " : "opens ") << IsoInstant(*next, shown);
    std::cout << "\n";
  }
  if (!open) throw NoAnswer{};
}

}  // namespace

void AddMarketCommands(CLI::App& app) {
  {
    auto args = std::make_shared<MarketsArgs>();
    CLI::App* cmd = app.add_subcommand("markets", "List the markets: key (MIC), country, time zone, name");
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ListMarkets(*args); });
  }
  {
    auto args = std::make_shared<SessionsArgs>();
    CLI::App* cmd = app.add_subcommand(
        "sessions", "A market's trading hours day by day: open, close, break, early closes");
    cmd->add_option("MARKET FROM [TO]", args->positionals, "Market key and dates (YYYY-MM-DD)")->required();
    cmd->add_option("--tz", args->tz, "Print times in UTC or in another market's zone (a key)");
    AddCountryOptions(*cmd, args->country, false);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ShowSessions(*args); });
  }
  {
    auto args = std::make_shared<OpenArgs>();
    CLI::App* cmd = app.add_subcommand(
        "open", "Whether a market is open at an instant, and why not (exit status 0 open, 1 closed)");
    cmd->add_option("MARKET [INSTANT]", args->positionals,
                    "Market key and instant (2025-01-02T12:30+08:00, ...Z, local without offset; default now)")
        ->required();
    cmd->add_option("--tz", args->tz, "Print times in UTC or in another market's zone (a key)");
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ShowOpen(*args); });
  }
}

}  // namespace hvcal::cli
