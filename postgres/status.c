#include "postgres.h"

#include "access/xact.h"
#include "mb/pg_wchar.h"
#include "storage/proc.h"

#include "settings.h"
#include "status.h"

static char* server_text(const char* utf8) {
  return pg_any_to_server(utf8, (int)strlen(utf8), PG_UTF8);
}

char* hvpg_library_message(void) { return server_text(hv_last_error()); }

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

uint64_t hvpg_statement = 1;
uint64_t hvpg_provisional_warned = 0;

/* The statement a kind of warning was last given in. */
typedef struct warned_statement {
  LocalTransactionId lxid;
  TimestampTz started;
} warned_statement;

/* A statement warns once of each kind, however many rows give it. */
static bool warned_in_this_statement(warned_statement* last) {
  TimestampTz now = GetCurrentStatementStartTimestamp();
  if (last->lxid == MyProc->lxid && last->started == now) return true;
  last->lxid = MyProc->lxid;
  last->started = now;
  return false;
}

void hvpg_raise(hv_status status) {
  static warned_statement outside = {InvalidLocalTransactionId, 0};
  static warned_statement provisional = {InvalidLocalTransactionId, 0};
  if (status < HV_OK) {
    ereport(ERROR, (errcode(error_code(status)), errmsg("%s", hvpg_library_message())));
  }
  if (status & HV_OUTSIDE_DATA) {
    const char* text = hv_last_notice(HV_OUTSIDE_DATA);
    if (hvpg_outside_data != HVPG_OUTSIDE_WARNING) {
      ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE), errmsg("%s", server_text(text))));
    }
    if (!warned_in_this_statement(&outside)) {
      ereport(WARNING, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE), errmsg("%s", server_text(text)),
                        errhint("Only the week counts there.")));
    }
  }
  /* A provisional year is never an error, whatever hvcalendar.outside_data says. */
  if (status & HV_PROVISIONAL) {
    if (!warned_in_this_statement(&provisional)) {
      ereport(WARNING, (errcode(ERRCODE_WARNING), errmsg("%s", server_text(hv_last_notice(HV_PROVISIONAL))),
                        errhint("The holidays of such a year may still change.")));
    }
    hvpg_provisional_warned = hvpg_statement;
  }
}
