// The library's failures as hvcalendar's exceptions, and its notices of answers beyond a
// key's data as OutsideDataWarning, of answers in its provisional years as ProvisionalWarning.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "held_calendar.h"

namespace hvpy {

namespace py = pybind11;

// hvcalendar::Error becomes the exception of its status (ArgumentError, UnknownKeyError,
// StoreError, ...), with the library's message.
void RegisterErrors();
// Raises hvcalendar's exception class `name` ("ArgumentError", ...) with a message.
[[noreturn]] void Raise(const char* name, const std::string& message);
// Inside a catch block: the exception being handled as the Python error it stands for, as
// pybind11 would set it (for the methods that bypass its dispatch).
void SetCurrentError();

// Keeps the notice of an answer beyond a key's data for the calling thread; safe without
// the GIL, as a question may run without it. `gap` names the key and the years its data
// covers: the library words its notices in more than one way for one gap.
void NoteOutsideData(const std::string& message, const std::string& gap);
// Likewise for a notice of provisional years; `years` names the key and its provisional ones.
void NoteProvisional(const std::string& message, const std::string& years);

// Warns of the notices an answer of `cal` carries (`notes`: its status, HV_OUTSIDE_DATA
// and HV_PROVISIONAL flags), as Ask does, for the calls that ask the C interface directly:
// a notice's text is read only when it is to be warned of, which after the first time it
// seldom is. Call it before anything else asks the library on this thread.
void WarnOfNotes(hv_status notes, const HeldCalendar& cal);

// The notices of a batch's calls into the C interface, warned of once the batch is done as
// Ask warns of them: the flags the calls carried, with the texts of the last call to carry
// each, read after that call only while a warning of it may be due (whether it may is asked
// at its first notice). `unlocked`: the batch runs without the GIL, when other Python code
// may change what was warned of meanwhile, so that every text is kept.
class BatchNotices {
 public:
  BatchNotices(const HeldCalendar& cal, bool unlocked) : cal_(cal), unlocked_(unlocked) {}
  // After each call into the library, before the next: a failure throws the library's error.
  void Note(hv_status status);
  // With the GIL held, after the batch.
  void Warn() const;

 private:
  bool Keeps(std::optional<bool>& keep, PyObject* key) const;

  const HeldCalendar& cal_;
  bool unlocked_;
  std::optional<bool> keepOutside_, keepProvisional_;
  std::string outside_, provisional_;
};

namespace detail {
struct OutsideDataNotice {
  std::string message, gap;
  std::string provisional, provisionalYears;
};
bool Noticed();
OutsideDataNotice TakeOutsideData();
void Warn(const OutsideDataNotice& notice);
}  // namespace detail

// Runs a question and warns with its notices, if it gave any: an OutsideDataWarning (or a
// ProvisionalWarning) on the first Python line outside the package, once per process for
// each gap (or key's provisional years).
template <class Question>
auto Ask(Question question) {
  if (detail::Noticed()) detail::TakeOutsideData();  // none left from a question that failed
  auto answer = question();
  if (detail::Noticed()) detail::Warn(detail::TakeOutsideData());
  return answer;
}

}  // namespace hvpy
