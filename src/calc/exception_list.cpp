#include "calc/exception_list.h"

#include "interface/abi_memory.h"

namespace hv::calc {

void AppendException(HVRResultCalc& res, int32_t extype, TDateTime exdate,
                     std::u16string_view exname, bool exconsider) {
  HVExceptInfo entry{};
  entry.extype = extype;
  entry.exdate = exdate;
  entry.exname = NewWideString(exname);
  entry.exconsider = exconsider ? 1 : 0;
  try {
    DynAppend(res.InPerExeptionList, entry);
  } catch (...) {
    FreeWideString(entry.exname);
    throw;
  }
}

}  // namespace hv::calc
