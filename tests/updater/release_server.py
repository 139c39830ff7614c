#!/usr/bin/env python3
"""A release server on 127.0.0.1 for the updater tests: serves the files of ROOT as they are,
plus a few misbehaving paths.

Usage: release_server.py CERT KEY ROOT. Prints the chosen port on the first line of standard
output, then serves until it is killed.

  /redirect/PATH           302 to https://same-server/PATH
  /redirect-to-http/PATH   302 to http://same-server/PATH
  /cut/PATH                declares the whole file, sends half of it, hangs up
  /trickle/PATH            declares the whole file, then sends it a byte every half second
"""
import http.server
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import https_test_server  # noqa: E402

ROOT = None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def redirect(self, scheme, path):
        self.send_response(302)
        self.send_header("Location", "%s://127.0.0.1:%d/%s" % (scheme, self.server.server_address[1], path))
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = self.path.lstrip("/")
        for prefix, scheme in (("redirect/", "https"), ("redirect-to-http/", "http")):
            if path.startswith(prefix):
                return self.redirect(scheme, path[len(prefix):])
        cut = path.startswith("cut/")
        trickle = path.startswith("trickle/")
        if cut or trickle:
            path = path.split("/", 1)[1]
        file = os.path.realpath(os.path.join(ROOT, path))
        if not file.startswith(ROOT + os.sep) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as handle:
            body = handle.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        if cut:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if trickle:
            for index in range(len(body)):
                self.wfile.write(body[index:index + 1])
                self.wfile.flush()
                time.sleep(0.5)
            return
        self.wfile.write(body[: len(body) // 2] if cut else body)


def main():
    global ROOT
    ROOT = os.path.realpath(sys.argv[3])
    https_test_server.serve(Handler, sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    main()
