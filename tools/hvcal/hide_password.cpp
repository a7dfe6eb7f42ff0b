#include "hide_password.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace hvcal::cli {
namespace {

void Blank(char* from, char* to) { std::fill(from, to, '*'); }

// postgresql://user:PASSWORD@host/db?password=PASSWORD&...
void HideInUri(char* arg) {
  char* scheme = std::strstr(arg, "://");
  if (!scheme) return;
  const std::string_view head(arg, static_cast<size_t>(scheme - arg));
  if (!head.ends_with("postgresql") && !head.ends_with("postgres")) return;
  char* authority = scheme + 3;
  char* authorityEnd = authority + std::strcspn(authority, "/?#");
  char* at = nullptr;
  for (char* p = authority; p < authorityEnd; ++p) {
    if (*p == '@') at = p;
  }
  if (at) {
    if (char* colon = static_cast<char*>(std::memchr(authority, ':', static_cast<size_t>(at - authority)))) {
      Blank(colon + 1, at);
    }
  }
  char* query = std::strchr(authorityEnd, '?');
  if (!query) return;
  for (char* item = query + 1; *item;) {
    char* end = item + std::strcspn(item, "&#");
    if (std::strncmp(item, "password=", 9) == 0) Blank(item + 9, end);
    if (*end != '&') break;
    item = end + 1;
  }
}

}  // namespace

std::vector<std::string> TakeArgumentsHidingPasswords(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = argc - 1; i > 0; --i) args.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    if (std::strcmp(arg, "--password") == 0 && i + 1 < argc) {
      Blank(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]));
      ++i;
    } else if (std::strncmp(arg, "--password=", 11) == 0) {
      Blank(arg + 11, arg + std::strlen(arg));
    } else {
      HideInUri(arg);
    }
  }
  return args;
}

}  // namespace hvcal::cli
