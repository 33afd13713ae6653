#!/usr/bin/env python3
"""An RFC 3161 timestamp authority on 127.0.0.1 for the package test: each
POSTed query is answered by OpenSSL's `ts -reply`, signed with the TSA
certificate and key given. It writes the port it listens on to PORT_FILE once
it is ready, serves one request at a time and ends by itself after LIFETIME
seconds, should the test that started it not end it first.
Usage: timestamp_authority.py CONFIG SIGNER_CERT SIGNER_KEY CHAIN PORT_FILE LIFETIME"""

import http.server
import os
import subprocess
import sys
import tempfile
import time

CONFIG, SIGNER_CERT, SIGNER_KEY, CHAIN, PORT_FILE = sys.argv[1:6]
LIFETIME = float(sys.argv[6])
QUERY_TYPE = "application/timestamp-query"
REPLY_TYPE = "application/timestamp-reply"
# A query is a digest and a few fields: anything larger is no query.
MOST_QUERY_BYTES = 4096


def reply_to(query):
    """The DER reply that `openssl ts -reply` gives to a DER query, or None."""
    with tempfile.TemporaryDirectory(prefix="tsa.") as folder:
        query_file = os.path.join(folder, "query.tsq")
        reply_file = os.path.join(folder, "reply.tsr")
        with open(query_file, "wb") as f:
            f.write(query)
        result = subprocess.run(
            ["openssl", "ts", "-reply", "-config", CONFIG, "-queryfile", query_file,
             "-signer", SIGNER_CERT, "-inkey", SIGNER_KEY, "-chain", CHAIN, "-out", reply_file],
            capture_output=True, timeout=30)
        if result.returncode != 0:
            sys.stderr.write(result.stderr.decode(errors="replace"))
            return None
        with open(reply_file, "rb") as f:
            return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        if self.headers.get("Content-Type") != QUERY_TYPE or not 0 < length <= MOST_QUERY_BYTES:
            self.send_error(400, "not a timestamp query")
            return
        reply = reply_to(self.rfile.read(length))
        if reply is None:
            self.send_error(500, "openssl ts -reply failed")
            return
        self.send_response(200)
        self.send_header("Content-Type", REPLY_TYPE)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        pass


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.timeout = 1
    with open(PORT_FILE + ".part", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.rename(PORT_FILE + ".part", PORT_FILE)
    deadline = time.monotonic() + LIFETIME
    while time.monotonic() < deadline:
        server.handle_request()
    server.server_close()


main()
