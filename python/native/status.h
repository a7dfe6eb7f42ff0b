// The library's failures as hvcalendar's exceptions, and its notices of answers beyond a
// key's data as OutsideDataWarning.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace hvpy {

namespace py = pybind11;

// hvcalendar::Error becomes the exception of its status (ArgumentError, UnknownKeyError,
// StoreError, ...), with the library's message.
void RegisterErrors();
// Raises hvcalendar's exception class `name` ("ArgumentError", ...) with a message.
[[noreturn]] void Raise(const char* name, const std::string& message);

// Keeps the notice of an answer beyond a key's data for the calling thread; safe without
// the GIL, as a question may run without it.
void NoteOutsideData(const std::string& message);

namespace detail {
std::string TakeOutsideData();
void Warn(const std::string& notice, int stacklevel);
}  // namespace detail

// Runs a question and warns with its notice, if it gave one: an OutsideDataWarning, which
// stacklevel 1 blames on the Python line that called the native function.
template <class Question>
auto Ask(Question question, int stacklevel = 1) {
  detail::TakeOutsideData();  // none left from a question that failed
  auto answer = question();
  detail::Warn(detail::TakeOutsideData(), stacklevel);
  return answer;
}

}  // namespace hvpy
