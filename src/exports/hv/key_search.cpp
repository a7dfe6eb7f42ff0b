#include "exports/hv/key_search.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/quote.h"

namespace hv::exports {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string Folded(std::string_view typed) {
  std::string out(typed);
  for (char& c : out) {
    c = c == '-' || c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string InCapitals(std::string_view typed) {
  std::string upper(typed);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

const store::KeyRow* FindKey(const std::vector<store::KeyRow>& keys, const std::string& typed) {
  // The keys are sorted, and a database writes them in capitals: the typed key in capitals
  // is found by halving; a key written otherwise, by looking at each.
  const std::string upper = InCapitals(typed);
  auto it = std::lower_bound(keys.begin(), keys.end(), upper,
                             [](const store::KeyRow& k, const std::string& x) { return k.key < x; });
  if (it != keys.end() && it->key == upper) return &*it;
  for (const store::KeyRow& k : keys) {
    if (SameKey(k.key, typed)) return &k;
  }
  return nullptr;
}

std::vector<const store::KeyRow*> KeysMeant(const std::vector<store::KeyRow>& keys,
                                            const std::string& typed) {
  if (const store::KeyRow* exact = FindKey(keys, typed)) return {exact};
  const std::string want = Folded(typed);
  for (const store::KeyRow& k : keys) {
    if (Folded(k.key) == want) return {&k};
  }
  std::vector<const store::KeyRow*> named;
  if (want.empty()) return named;
  for (const store::KeyRow& k : keys) {
    if (Folded(k.name) == want) named.push_back(&k);
  }
  if (!named.empty()) return named;
  // Its names in its languages and English ("Bavaria" for "Bayern"): only when no key
  // has the text as its name, so that a name a database writes keeps its meaning.
  for (const store::KeyRow& k : keys) {
    for (const std::string& other : k.otherNames) {
      if (Folded(other) == want) {
        named.push_back(&k);
        break;
      }
    }
  }
  return named;
}

std::vector<const store::KeyRow*> ClosestKeys(const std::vector<store::KeyRow>& keys,
                                              const std::string& typed) {
  // No key or name is near a text this long, and measuring it against each would take long.
  if (typed.size() > kQuotedKeyBytes * 4) return {};
  const std::string want = Lower(typed);
  std::vector<std::pair<size_t, const store::KeyRow*>> scored;
  for (const store::KeyRow& k : keys) {
    size_t score = 2 + EditDistance(want, Lower(k.key));
    for (size_t i = 0; i <= k.otherNames.size(); ++i) {
      const std::string name = Lower(i == 0 ? k.name : k.otherNames[i - 1]);
      if (!want.empty() && name == want) {
        score = 0;
      } else if (want.size() >= 3 && name.find(want) != std::string::npos) {
        score = std::min<size_t>(score, 1);
      } else {
        score = std::min(score, 2 + EditDistance(want, name));
      }
    }
    scored.emplace_back(score, &k);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const store::KeyRow*> out;
  // A name that matches stands alone; otherwise the nearest spellings.
  const bool byName = !scored.empty() && scored[0].first <= 1;
  for (size_t i = 0; i < scored.size() && i < 3; ++i) {
    if (byName && scored[i].first > 1) break;
    if (scored[i].first > 2 + want.size() / 2 + 1 && !out.empty()) break;
    out.push_back(scored[i].second);
  }
  return out;
}

void FailUnknownKey(const std::vector<store::KeyRow>& keys, const std::string& typed) {
  std::string message = "unknown key " + Quoted(typed);
  const auto closest = ClosestKeys(keys, typed);
  if (!closest.empty()) {
    message += ": did you mean ";
    for (size_t i = 0; i < closest.size(); ++i) {
      if (i) message += i + 1 == closest.size() ? " or " : ", ";
      message += closest[i]->key + " (" + closest[i]->name + ")";
    }
    message += "?";
  }
  Fail(ErrorKind::NotFound, message);
}

}  // namespace hv::exports
