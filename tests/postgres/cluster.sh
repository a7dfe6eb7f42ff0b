# Sourced by the PostgreSQL tests: a throwaway cluster in a temporary directory, owned by an
# unprivileged user (postgres when running as root), reachable only through a Unix socket
# in that directory, with password logins. Stopped and removed on exit, whatever happens.
#   cluster_start; psql_as_admin -c 'SELECT 1'
pg_bin=$(/usr/lib/postgresql/15/bin/pg_config --bindir 2>/dev/null || pg_config --bindir)
cluster_dir=$(mktemp -d /tmp/hv-pg.XXXXXX)
chmod 755 "$cluster_dir"
export PGHOST=$cluster_dir PGPORT=5432 PGUSER=hvadmin PGDATABASE=hvtest
export PGPASSWORD=admin-secret-$$
# The server refuses to run as root: root runs it as postgres, anyone else as themselves.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cluster_stop() {
  as_owner "$pg_bin/pg_ctl" -D "$cluster_dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$cluster_dir"
}
trap cluster_stop EXIT
cluster_start() {
  [ "$(id -u)" -ne 0 ] || chown postgres "$cluster_dir"
  printf '%s\n' "$PGPASSWORD" > "$cluster_dir/pw"
  as_owner "$pg_bin/initdb" -D "$cluster_dir/data" -U hvadmin --pwfile="$cluster_dir/pw" \
    -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$cluster_dir/initdb.log" 2>&1 ||
    { cat "$cluster_dir/initdb.log"; return 1; }
  rm -f "$cluster_dir/pw"
  as_owner "$pg_bin/pg_ctl" -D "$cluster_dir/data" -l "$cluster_dir/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$cluster_dir' -p $PGPORT" start \
    >/dev/null || { cat "$cluster_dir/server.log"; return 1; }
  "$pg_bin/createdb" hvtest
}
# The server runs from a private tree: this build's extension installed there (DESTDIR)
# and the rest of the system's installation linked in, with the binaries copied, so that
# the server finds the tree's lib and share directories beside them. Another build that
# installs its extension into the system's directories meanwhile changes nothing here.
#   private_server BUILD_DIR    (before cluster_start; pg_bin then names the tree's binaries)
mirror_into() {  # links each entry of directory $1 that directory $2 lacks
  local entry name
  mkdir -p "$2"
  for entry in "$1"/*; do
    name=${entry##*/}
    if [ -d "$entry" ] && [ -d "$2/$name" ] && [ ! -L "$2/$name" ]; then
      mirror_into "$entry" "$2/$name"
    elif [ ! -e "$2/$name" ] && [ ! -L "$2/$name" ]; then
      ln -s "$entry" "$2/$name"
    fi
  done
}
private_server() {
  local root=$cluster_dir/server bindir libdir sharedir file
  bindir=$("$pg_bin/pg_config" --bindir) libdir=$("$pg_bin/pg_config" --pkglibdir)
  sharedir=$("$pg_bin/pg_config" --sharedir)
  DESTDIR=$root cmake --install "$1" --component postgres >/dev/null
  mkdir -p "$root$bindir"
  for file in "$bindir"/*; do
    cp -lP "$file" "$root$bindir/" 2>/dev/null || cp -P "$file" "$root$bindir/"
  done
  mirror_into "$libdir" "$root$libdir"
  mirror_into "$sharedir" "$root$sharedir"
  pg_bin=$root$bindir
}
psql_q() { "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -At "$@"; }
