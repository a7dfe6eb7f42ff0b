#!/usr/bin/env python3
"""A calendar read from a pushed database through a path that stops forwarding: the
handle answers from the version it holds once the URI's short timeouts pass, a refresh
fails with a clear error, a first open fails with one, and the handle reads the server
again once the path forwards again. Then a push whose path stops forwarding in the middle
of its rows fails once the timeouts pass rather than waiting to send them.
  hung_server_check.py LIBHVCALENDAR SERVER_SOCKET PROXY_DIR URI_OF_PROXY DATABASE_FILE
"""
import ctypes
import os
import select
import socket
import sys
import threading

lib_path, server_socket, proxy_dir, uri, database_file = sys.argv[1:6]
forwarding = threading.Event()
forwarding.set()
# Forwarding stops once the clients have sent this many bytes more, when set.
sent = {"bytes": 0, "stop_at": None}


def pump(client):
    """Forwards both ways while forwarding is set; holds both sockets open otherwise."""
    server = socket.socket(socket.AF_UNIX)
    server.connect(server_socket)
    peers = {client: server, server: client}
    try:
        while True:
            if not forwarding.is_set():
                forwarding.wait()
                continue
            ready, _, _ = select.select(list(peers), [], [], 0.1)
            for s in ready:
                if not forwarding.is_set():
                    break
                data = s.recv(65536)
                if not data:
                    return
                if s is client:
                    sent["bytes"] += len(data)
                    if sent["stop_at"] is not None and sent["bytes"] > sent["stop_at"]:
                        forwarding.clear()
                        break
                peers[s].sendall(data)
    except OSError:
        pass
    finally:
        client.close()
        server.close()


listener = socket.socket(socket.AF_UNIX)
listener.bind(os.path.join(proxy_dir, ".s.PGSQL.5432"))
listener.listen(16)


def accept():
    while True:
        client, _ = listener.accept()
        threading.Thread(target=pump, args=(client,), daemon=True).start()


threading.Thread(target=accept, daemon=True).start()

lib = ctypes.CDLL(lib_path)
lib.hv_last_error.restype = ctypes.c_char_p
lib.hv_db_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint32,
                           ctypes.POINTER(ctypes.c_void_p)]
lib.hv_calendar_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                 ctypes.POINTER(ctypes.c_void_p)]
lib.hv_calendar_close.argtypes = [ctypes.c_void_p]
lib.hv_db_refresh.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32)]
lib.hv_db_close.argtypes = [ctypes.c_void_p]


class PushReport(ctypes.Structure):
    _fields_ = [("version", ctypes.c_int64), ("tables", ctypes.c_int64),
                ("rows", ctypes.c_int64), ("schema", ctypes.c_char * 64)]


lib.hv_db_push.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
                           ctypes.c_char_p, ctypes.POINTER(PushReport)]
failures = 0


def fail(what):
    global failures
    print("FAIL:", what, "-", lib.hv_last_error().decode(errors="replace"))
    failures += 1


def open_calendar(db, what):
    cal = ctypes.c_void_p()
    if lib.hv_calendar_open(db, b"RU", None, ctypes.byref(cal)) < 0:
        fail(what)
    else:
        lib.hv_calendar_close(cal)


db = ctypes.c_void_p()
if lib.hv_db_open(uri.encode(), None, 0, ctypes.byref(db)) < 0:
    fail("open through the proxy")
    sys.exit(1)
open_calendar(db, "a calendar while the path forwards")

forwarding.clear()
open_calendar(db, "a calendar from the held version while the path hangs")
changed = ctypes.c_int32()
if lib.hv_db_refresh(db, ctypes.byref(changed)) >= 0:
    fail("a refresh while the path hangs did not fail")
elif b"in time" not in lib.hv_last_error() and b"timeout" not in lib.hv_last_error():
    fail("a refresh while the path hangs gave no clear reason")
other = ctypes.c_void_p()
if lib.hv_db_open(uri.encode(), None, 0, ctypes.byref(other)) >= 0:
    fail("a first open while the path hangs succeeded")
    lib.hv_db_close(other)
elif b"timeout" not in lib.hv_last_error() and b"in time" not in lib.hv_last_error():
    fail("a first open while the path hangs gave no clear reason")

forwarding.set()
if lib.hv_db_refresh(db, ctypes.byref(changed)) < 0:
    fail("a refresh once the path forwards again")
open_calendar(db, "a calendar once the path forwards again")
lib.hv_db_close(db)

# A push: the path stops a megabyte into the rows (the file holds many more).
sent["bytes"], sent["stop_at"] = 0, 1 << 20
pushed = {}


def push():
    pushed["status"] = lib.hv_db_push(database_file.encode(), None, uri.encode(), None,
                                      b"hung_push", ctypes.byref(PushReport()))
    pushed["error"] = lib.hv_last_error()  # the thread's own


pusher = threading.Thread(target=push, daemon=True)
pusher.start()
pusher.join(120)  # the timeouts are a few seconds: this margin only ends a push that hangs
if pusher.is_alive():
    print("FAIL: a push through a path that stops in its rows still waits after 120 s")
    os._exit(1)
if pushed["status"] >= 0 or b"in time" not in pushed["error"]:
    print("FAIL: a push through a path that stops in its rows:", pushed["status"],
          pushed["error"].decode(errors="replace"))
    failures += 1
forwarding.set()
sys.exit(1 if failures else 0)
