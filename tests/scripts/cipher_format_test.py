#!/usr/bin/env python3
"""The encrypted files hvcal db build writes are SQLCipher's own formats, checked by a decoder
written here from the format alone (PBKDF2 key, AES-256-CBC pages with an IV and an HMAC in
each page's reserved end) and sharing nothing with the engine: SQLCipher 3's by default, so
that readers on SQLCipher 3 keep reading them, SQLCipher 4's with --cipher sqlcipher4. The
decoder is first shown right on a file that SQLCipher 3.4.1 itself wrote.

usage: cipher_format_test.py HVCAL FIXTURES_DIR"""

import hashlib
import hmac
import os
import subprocess
import sys
import tempfile

try:
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
except ImportError:
    print("SKIPPED: python3-cryptography is not installed")
    sys.exit(77)

# version: (page size, KDF iterations, hash of the KDF and the HMAC)
FORMATS = {3: (1024, 64000, "sha1"), 4: (4096, 256000, "sha512")}
SALT = 16
IV = 16


def reserve(digest):
    # The IV and the HMAC, rounded up to whole AES blocks.
    return -(-(IV + hashlib.new(digest).digest_size) // 16) * 16


def decode(path, password, version):
    """The first page's plain text when every page's HMAC holds under `password` in
    `version`'s format, else None."""
    page_size, iterations, digest = FORMATS[version]
    data = open(path, "rb").read()
    if len(data) == 0 or len(data) % page_size:
        return None
    salt = data[:SALT]
    key = hashlib.pbkdf2_hmac(digest, password.encode(), salt, iterations, 32)
    mac_key = hashlib.pbkdf2_hmac(digest, key, bytes(b ^ 0x3A for b in salt), 2, 32)
    end = page_size - reserve(digest)
    first = None
    for number in range(1, len(data) // page_size + 1):
        page = data[(number - 1) * page_size:number * page_size]
        start = SALT if number == 1 else 0
        body, iv = page[start:end], page[end:end + IV]
        mac = hmac.new(mac_key, body + iv + number.to_bytes(4, "little"), digest).digest()
        if not hmac.compare_digest(mac, page[end + IV:end + IV + len(mac)]):
            return None
        if number == 1:
            decryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
            first = decryptor.update(body) + decryptor.finalize()
    return first


def check(what, path, password, version, failures):
    page_size, _, digest = FORMATS[version]
    text = decode(path, password, version)
    # The plain first page from byte 16 on: the page size (big-endian), the format versions,
    # the reserved bytes, SQLite's fixed payload fractions 64, 32, 32; at byte 100 the
    # schema's b-tree page, a table's leaf (13) or interior page (5).
    expected = page_size.to_bytes(2, "big") + bytes([1, 1, reserve(digest), 64, 32, 32])
    if text is None or text[:8] != expected or text[100 - SALT] not in (5, 13):
        failures.append(f"{what}: not SQLCipher {version}'s format under its password")
    other = 7 - version
    if decode(path, password, other) is not None:
        failures.append(f"{what}: also reads as SQLCipher {other}'s format")
    if decode(path, password + "x", version) is not None:
        failures.append(f"{what}: reads under a wrong password")


def main():
    hvcal, fixtures = sys.argv[1:3]
    failures = []
    check("the file SQLCipher 3.4.1 wrote", os.path.join(fixtures, "store/sqlcipher3-encrypted.hdb"),
          "old-engine pw", 3, failures)
    with tempfile.TemporaryDirectory() as work:
        password = "f0rmat-pw"
        for extra, version in (([], 3), (["--cipher", "sqlcipher4"], 4)):
            out = os.path.join(work, f"v{version}.hdb")
            subprocess.run([hvcal, "db", "build", os.path.join(fixtures, "db/good"), "-o", out,
                            "--password", password, *extra], check=True, stdout=subprocess.DEVNULL)
            check(f"hvcal db build {' '.join(extra) or '(default)'}", out, password, version,
                  failures)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
