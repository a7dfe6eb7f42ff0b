#include "postgres.h"

#include "access/xact.h"
#include "mb/pg_wchar.h"
#include "storage/proc.h"

#include "settings.h"
#include "status.h"

char* hvpg_library_message(void) {
  const char* utf8 = hv_last_error();
  return pg_any_to_server(utf8, (int)strlen(utf8), PG_UTF8);
}

static int error_code(hv_status status) {
  switch (status) {
    case HV_OUTSIDE_DATA: return ERRCODE_DATETIME_VALUE_OUT_OF_RANGE;
    case HV_E_ARGUMENT: return ERRCODE_INVALID_PARAMETER_VALUE;
    case HV_E_NOT_FOUND: return ERRCODE_UNDEFINED_OBJECT;
    case HV_E_STORE: return ERRCODE_EXTERNAL_ROUTINE_EXCEPTION;
    case HV_E_DATA: return ERRCODE_DATA_CORRUPTED;
    case HV_E_LIMIT: return ERRCODE_NO_DATA_FOUND;
    case HV_E_NOMEM: return ERRCODE_OUT_OF_MEMORY;
    default: return ERRCODE_INTERNAL_ERROR;
  }
}

/* A statement warns once, however many rows reach past the data. */
static bool warned_in_this_statement(void) {
  static LocalTransactionId lxid = InvalidLocalTransactionId;
  static TimestampTz started = 0;
  TimestampTz now = GetCurrentStatementStartTimestamp();
  if (lxid == MyProc->lxid && started == now) return true;
  lxid = MyProc->lxid;
  started = now;
  return false;
}

void hvpg_check(hv_status status) {
  if (status == HV_OK) return;
  if (status == HV_OUTSIDE_DATA && hvpg_outside_data == HVPG_OUTSIDE_WARNING) {
    if (!warned_in_this_statement()) {
      ereport(WARNING, (errcode(error_code(status)), errmsg("%s", hvpg_library_message()),
                        errhint("Only the week counts there.")));
    }
    return;
  }
  ereport(ERROR, (errcode(error_code(status)), errmsg("%s", hvpg_library_message())));
}
