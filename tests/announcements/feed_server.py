#!/usr/bin/env python3
"""A canned HTTPS announcements endpoint on 127.0.0.1 for the fetcher tests.

Usage: feed_server.py CERT KEY. Prints the chosen port on the first line of standard output,
then serves until it is killed. Each request for /cached adds a JSON line to standard output
with the validators the client sent and the status it got.
"""
import http.server
import json
import ssl
import sys
import time

VALID = b'{"id":"feed-1","message":"From the test server","severity":"warning","title":"extra"}'
ETAG = '"feed-1-v1"'
LAST_MODIFIED = "Tue, 01 Dec 2026 10:00:00 GMT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="application/json", length=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_cacheable(self):
        """The feed as a static host serves it: validators, and revalidation before reuse."""
        if_none_match = self.headers.get("If-None-Match")
        if_modified_since = self.headers.get("If-Modified-Since")
        unchanged = if_none_match == ETAG or (if_none_match is None
                                               and if_modified_since == LAST_MODIFIED)
        status = 304 if unchanged else 200
        self.send_response(status)
        self.send_header("ETag", ETAG)
        self.send_header("Last-Modified", LAST_MODIFIED)
        self.send_header("Cache-Control", "no-cache")
        if unchanged:
            self.end_headers()
        else:
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(VALID)))
            self.end_headers()
            self.wfile.write(VALID)
        print(json.dumps({"ifNoneMatch": if_none_match, "ifModifiedSince": if_modified_since,
                          "status": status}), flush=True)

    def do_GET(self):
        port = self.server.server_address[1]
        path = self.path
        if path == "/announcements/production.json":
            self.send_body(200, VALID)
        elif path == "/cached":
            self.send_cacheable()
        elif path == "/no-content":
            self.send_response(204)
            self.end_headers()
        elif path == "/missing":
            self.send_body(404, b'{"id":"x","message":"404 body must not show","severity":"info"}')
        elif path == "/server-error":
            self.send_body(500, b"Internal Server Error", "text/plain")
        elif path == "/moved":
            self.redirect("https://127.0.0.1:%d/announcements/production.json" % port)
        elif path == "/moved-to-http":
            self.redirect("http://127.0.0.1:%d/announcements/production.json" % port)
        elif path == "/moved-to-ftp":
            self.redirect("ftp://127.0.0.1/announcements/production.json")
        elif path == "/not-a-document":
            self.send_body(200, b"<html><body>Maintenance</body></html>", "text/html")
        elif path == "/array":
            self.send_body(200, b"[" + VALID + b"]")
        elif path == "/huge-declared":
            self.send_streamed(200, declared=True)
        elif path == "/huge-undeclared":
            self.send_streamed(200, declared=False)
        elif path == "/silent":
            time.sleep(120)
        else:
            self.send_body(404, b"")

    def send_streamed(self, status, declared):
        """Sends 8 MiB of JSON-looking text, stopping quietly once the client hangs up."""
        chunk = b" " * 65536
        total = 128 * len(chunk)
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        if declared:
            self.send_header("Content-Length", str(total))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            for _ in range(128):
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
