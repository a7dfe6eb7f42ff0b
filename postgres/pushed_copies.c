/* The copies of pushed versions under base/pgsql_tmp (which the server empties when it
** starts), shared by the backends of the cluster. A copy's name is its database, its schema
** (in hex) and its version's number and push time as the server stores them, so no session
** setting names another file. One backend at a time makes, opens or removes the copies of
** a schema, holding a lock on a file of the schema's (flock: the workers of one parallel
** query take turns too, which the server's own locks would let through together): the
** first to ask copies, the others wait, a cancel or a statement timeout ending the wait,
** and open that file. A
** copy comes to its name whole (written beside it, then renamed) and is checked whole
** before it is opened. Once a newer version's copy is in place the older ones are
** removed: a backend that still reads one keeps its open file, and one whose snapshot still
** sees that version makes it again. */
#include "postgres.h"

#include <fcntl.h>
#include <inttypes.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "storage/fd.h"
#include "storage/latch.h"
#include "utils/wait_event.h"

#include "pushed_copies.h"
#include "sql_source.h"
#include "status.h"

#define COPY_DIR "base/" PG_TEMP_FILES_DIR
/* How often a backend waiting for the lock tries it again. */
#define LOCK_POLL_MS 10

/* pgsql_tmphvcalendar_copy1_DATABASE_SCHEMAHEX_ : every copy of the schema begins so. */
static void schema_prefix(const char* schema, char* out, size_t size) {
  static const char hex[] = "0123456789abcdef";
  size_t at = (size_t)snprintf(out, size, "%shvcalendar_copy1_%u_", PG_TEMP_FILE_PREFIX,
                               MyDatabaseId);
  for (const unsigned char* c = (const unsigned char*)schema; *c && at + 3 < size; c++) {
    out[at++] = hex[*c >> 4];
    out[at++] = hex[*c & 15];
  }
  out[at++] = '_';
  out[at] = '\0';
}

static void copy_path(const char* schema, const hv_pushed_version* version, char* out,
                      size_t size) {
  char prefix[256];
  schema_prefix(schema, prefix, sizeof prefix);
  snprintf(out, size, "%s/%sv%" PRId64 "_t%" PRId64 ".hdb", COPY_DIR, prefix, version->number,
           version->pushed_at);
}

/* The schema's lock file, opened as a transient file: the server closes it, and so
** releases the lock, at the end of the transaction whatever happens. */
static int lock_copies(const char* schema) {
  char prefix[256], path[MAXPGPATH];
  int fd;
  schema_prefix(schema, prefix, sizeof prefix);
  snprintf(path, sizeof path, "%s/%slock", COPY_DIR, prefix);
  fd = OpenTransientFile(path, O_RDWR | O_CREAT | PG_BINARY);
  if (fd < 0) {
    ereport(ERROR, (errcode_for_file_access(), errmsg("hvcalendar: cannot open \"%s\": %m", path)));
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ereport(ERROR, (errcode_for_file_access(), errmsg("hvcalendar: cannot lock \"%s\": %m", path)));
    }
    (void)WaitLatch(MyLatch, WL_LATCH_SET | WL_TIMEOUT | WL_EXIT_ON_PM_DEATH, LOCK_POLL_MS,
                    PG_WAIT_EXTENSION);
    ResetLatch(MyLatch);
    CHECK_FOR_INTERRUPTS();
  }
  return fd;
}

static uint32 big_endian(const unsigned char* p) {
  return ((uint32)p[0] << 24) | ((uint32)p[1] << 16) | ((uint32)p[2] << 8) | p[3];
}

/* Whether an SQLite file is there whole: its header's page count (valid when its two
** counters agree) times its page size is the file's size. */
static bool whole_copy(const char* path) {
  unsigned char header[100];
  struct stat st;
  bool whole = false;
  int fd = open(path, O_RDONLY | PG_BINARY);
  if (fd < 0) return false;
  if (fstat(fd, &st) == 0 && read(fd, header, sizeof header) == (ssize_t)sizeof header &&
      memcmp(header, "SQLite format 3", 16) == 0 &&
      big_endian(header + 92) == big_endian(header + 24)) {
    uint32 page = ((uint32)header[16] << 8) | header[17];
    if (page == 1) page = 65536;
    whole = big_endian(header + 28) > 0 && (off_t)page * big_endian(header + 28) == st.st_size;
  }
  close(fd);
  return whole;
}

/* A name after the schema's prefix: "vNUMBER_tTIME.hdb", then ".PID.tmp" while written. */
static bool parse_copy_name(const char* rest, hv_pushed_version* version, bool* temporary) {
  long long number, at;
  int used = 0;
  if (sscanf(rest, "v%lld_t%lld.hdb%n", &number, &at, &used) != 2 || used == 0) return false;
  version->number = number;
  version->pushed_at = at;
  *temporary = rest[used] != '\0';
  return true;
}

static bool older(const hv_pushed_version* a, const hv_pushed_version* b) {
  if (a->pushed_at != b->pushed_at) return a->pushed_at < b->pushed_at;
  return a->number < b->number;
}

/* With the lock held: every copy of the schema but the newest goes, and what a backend
** that ended while writing left of another version. */
static void remove_older_copies(const char* schema, const hv_pushed_version* opened) {
  char prefix[256], path[MAXPGPATH];
  size_t prefix_length;
  hv_pushed_version newest = *opened, version;
  bool temporary;
  DIR* dir;
  struct dirent* entry;
  schema_prefix(schema, prefix, sizeof prefix);
  prefix_length = strlen(prefix);
  for (int pass = 0; pass < 2; pass++) {
    dir = AllocateDir(COPY_DIR);
    while ((entry = ReadDir(dir, COPY_DIR)) != NULL) {
      if (strncmp(entry->d_name, prefix, prefix_length) != 0 ||
          !parse_copy_name(entry->d_name + prefix_length, &version, &temporary)) {
        continue;
      }
      if (pass == 0) {
        if (!temporary && older(&newest, &version)) newest = version;
        continue;
      }
      if (temporary ? (version.number != opened->number || version.pushed_at != opened->pushed_at)
                    : older(&version, &newest)) {
        snprintf(path, sizeof path, "%s/%s", COPY_DIR, entry->d_name);
        if (unlink(path) != 0 && errno != ENOENT) {
          ereport(WARNING, (errcode_for_file_access(),
                            errmsg("hvcalendar: cannot remove \"%s\": %m", path)));
        }
      }
    }
    FreeDir(dir);
  }
}

static hv_db* open_copy(const char* path) {
  hv_db* db = NULL;
  hvpg_check(hv_db_open(pg_server_to_any(path, (int)strlen(path), PG_UTF8), NULL, 0, &db));
  return db;
}

hv_db* hvpg_open_pushed(const char* schema, const hv_pushed_version* version) {
  char path[MAXPGPATH], temporary[MAXPGPATH + 32];
  int lock;
  hv_db* db;
  copy_path(schema, version, path, sizeof path);
  MakePGDirectory(COPY_DIR);
  lock = lock_copies(schema);
  if (!whole_copy(path)) {
    /* Nothing else writes this name meanwhile: what is there is no copy to keep. */
    unlink(path);
    snprintf(temporary, sizeof temporary, "%s.%d.tmp", path, MyProcPid);
    unlink(temporary);
    hvpg_sql_copy(schema, version, temporary);
    if (rename(temporary, path) != 0) {
      unlink(temporary);
      ereport(ERROR, (errcode_for_file_access(),
                      errmsg("hvcalendar: cannot rename \"%s\": %m", temporary)));
    }
    ereport(LOG, (errmsg("hvcalendar: copied version %" PRId64 " of schema \"%s\" to \"%s\"",
                         version->number, schema, path),
                  errhidestmt(true)));
  }
  db = open_copy(path);
  PG_TRY();
  {
    remove_older_copies(schema, version);
  }
  PG_CATCH();
  {
    hv_db_close(db);
    PG_RE_THROW();
  }
  PG_END_TRY();
  CloseTransientFile(lock);
  return db;
}
