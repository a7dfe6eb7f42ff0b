// hv_*: the names of conventions and day kinds, and finding the key a user means. The names
// are spelling only: what a convention or a kind does lives with the calendar.
#include <span>
#include <string>

#include "base/quote.h"
#include "exports/hv/handles.h"
#include "exports/hv/key_search.h"

using hv::exports::HvGuarded;
using hv::exports::Need;
using hv::exports::NeedText;

namespace {

struct Named {
  const char* name;
  int32_t value;
};

// Canonical names, in the order of their values (0, 1, ...).
constexpr Named kConventions[] = {{"unadjusted", HV_UNADJUSTED},
                                  {"following", HV_FOLLOWING},
                                  {"modified_following", HV_MODIFIED_FOLLOWING},
                                  {"preceding", HV_PRECEDING},
                                  {"modified_preceding", HV_MODIFIED_PRECEDING},
                                  {"nearest", HV_NEAREST}};
// Read, never printed: the words of numpy's busday functions.
constexpr Named kConventionAliases[] = {{"forward", HV_FOLLOWING},
                                        {"backward", HV_PRECEDING},
                                        {"modifiedfollowing", HV_MODIFIED_FOLLOWING},
                                        {"modifiedpreceding", HV_MODIFIED_PRECEDING}};
constexpr Named kDayKinds[] = {{"working", HV_KIND_WORKING},
                               {"weekend", HV_KIND_WEEKEND},
                               {"holiday", HV_KIND_HOLIDAY},
                               {"transferred_off", HV_KIND_TRANSFERRED_OFF},
                               {"transferred_work", HV_KIND_TRANSFERRED_WORK},
                               {"paid_non_working", HV_KIND_PAID_NON_WORKING}};

static_assert(kConventions[HV_NEAREST].value == HV_NEAREST);
static_assert(kDayKinds[HV_KIND_TRANSFERRED_WORK].value == HV_KIND_TRANSFERRED_WORK);
static_assert(kDayKinds[HV_KIND_PAID_NON_WORKING].value == HV_KIND_PAID_NON_WORKING);

const char* NameOf(std::span<const Named> names, int32_t value) {
  if (value < 0 || static_cast<size_t>(value) >= names.size()) return nullptr;
  return names[static_cast<size_t>(value)].name;
}

const Named* Find(std::span<const Named> names, const std::string& folded) {
  for (const Named& n : names) {
    if (folded == n.name) return &n;
  }
  return nullptr;
}

[[noreturn]] void FailUnknown(const char* what, const std::string& typed,
                              std::span<const Named> names) {
  std::string message = std::string("unknown ") + what + " " + hv::Quoted(typed) + ": use ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) message += i + 1 == names.size() ? " or " : ", ";
    message += names[i].name;
  }
  hv::Fail(hv::ErrorKind::Argument, message);
}

}  // namespace

extern "C" {

HV_API hv_status hv_convention_from_name(const char* name, hv_convention* out) {
  return HvGuarded([&]() -> hv_status {
    const std::string typed = NeedText(name, "name");
    hv_convention& result = Need(out, "out");
    const std::string folded = hv::exports::Folded(typed);
    const Named* found = Find(kConventions, folded);
    if (!found) found = Find(kConventionAliases, folded);
    if (!found) FailUnknown("convention", typed, kConventions);
    result = found->value;
    return HV_OK;
  });
}

HV_API const char* hv_convention_name(hv_convention convention) {
  return NameOf(kConventions, convention);
}

HV_API hv_status hv_day_kind_from_name(const char* name, hv_day_kind* out) {
  return HvGuarded([&]() -> hv_status {
    const std::string typed = NeedText(name, "name");
    hv_day_kind& result = Need(out, "out");
    const Named* found = Find(kDayKinds, hv::exports::Folded(typed));
    if (!found) FailUnknown("day kind", typed, kDayKinds);
    result = found->value;
    return HV_OK;
  });
}

HV_API const char* hv_day_kind_name(hv_day_kind kind) { return NameOf(kDayKinds, kind); }

HV_API hv_status hv_db_find_key(hv_db* db, const char* text, const char** key) {
  return HvGuarded([&]() -> hv_status {
    hv_db& top = Need(db, "database");
    auto contents = top.Current();
    const std::string typed = NeedText(text, "text");
    const char*& result = Need(key, "key");
    auto meant = hv::exports::KeysMeant(contents->Keys(), typed);
    // A list of databases: the last that knows the key or name.
    for (size_t i = top.below.size(); meant.empty() && i-- > 0;) {
      auto below = top.below[i]->Current();
      meant = hv::exports::KeysMeant(below->Keys(), typed);
      if (!meant.empty()) contents = below;
    }
    if (meant.empty()) hv::exports::FailUnknownKey(top.Listed()->Keys(), typed);
    if (meant.size() > 1) {
      std::string message = hv::Quoted(typed) + " names several keys: ";
      for (size_t i = 0; i < meant.size(); ++i) {
        if (i) message += i + 1 == meant.size() ? " and " : ", ";
        message += meant[i]->key + " (" + meant[i]->name + ")";
      }
      hv::Fail(hv::ErrorKind::NotFound, message + "; give the key");
    }
    result = meant.front()->key.c_str();
    return HV_OK;
  });
}

}
