"""What the hvcal serve tests share: the list of failed checks, and a server started on a free
port of loopback, asked over HTTP and stopped with SIGTERM.

The tests beside this module import it by name (a script's own directory is on the path).
"""
import http.client
import json
import re
import subprocess

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


class Server:
    """hvcal serve with ARGS after "serve --port 0"; the port is the one it says it listens on."""

    def __init__(self, hvcal, *args):
        self.proc = subprocess.Popen([hvcal, "serve", "--port", "0", *args],
                                     stderr=subprocess.PIPE, text=True)
        line = self.proc.stderr.readline()
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not m:
            self.proc.kill()
            self.proc.wait()
            raise SystemExit("hvcal serve did not start: " + line)
        self.port = int(m.group(1))

    def ask(self, method, path, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, dict(r.getheaders()), data

    def get(self, path, headers=None, method="GET", body=None):
        return self.ask(method, path, body, headers)

    def json(self, path):
        status, headers, data = self.get(path)
        return status, headers, json.loads(data) if data else None

    def alive(self, after):
        status, _, body = self.json("/healthz")
        check(status == 200 and body == {"status": "ok"}, "the server serves after " + after)

    def stop(self):
        self.proc.terminate()
        check(self.proc.wait(timeout=20) == 0, "hvcal serve stops cleanly on SIGTERM")
