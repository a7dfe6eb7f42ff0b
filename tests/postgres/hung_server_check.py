#!/usr/bin/env python3
"""A calendar read from a pushed database through a path that stops forwarding: the
handle answers from the version it holds once the URI's short timeouts pass, a refresh
fails with a clear error, a first open fails with one, and the handle reads the server
again once the path forwards again.
  hung_server_check.py LIBHVCALENDAR SERVER_SOCKET PROXY_DIR URI_OF_PROXY
"""
import ctypes
import os
import select
import socket
import sys
import threading

lib_path, server_socket, proxy_dir, uri = sys.argv[1:5]
forwarding = threading.Event()
forwarding.set()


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
sys.exit(1 if failures else 0)
