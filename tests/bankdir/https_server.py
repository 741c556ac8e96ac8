"""A small HTTPS server on 127.0.0.1 for the download tests.

Prints "PORT <n>" once it listens, then "REQUEST <path> <user agent>" for every request. It serves
at most --max-requests requests and ends by itself after --lifetime seconds in any case.
"""

import argparse
import http.server
import ssl
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument(
    "--mode",
    default="file",
    choices=[
        "file",
        "status404",
        "nolength",
        "empty",
        "truncate",
        "redirect-http",
        "redirect-same",
        "redirect-other-host",
        "overcap",
        "silent",
    ],
)
parser.add_argument("--file", help="the body served")
parser.add_argument("--chunk", type=int, default=0, help="send the body in pieces of this size")
parser.add_argument("--delay", type=float, default=0.0, help="seconds between two pieces")
parser.add_argument("--max-requests", type=int, default=1)
parser.add_argument("--lifetime", type=float, default=60.0)
args = parser.parse_args()

deadline = time.monotonic() + args.lifetime
served = 0


def body():
    if not args.file:
        return b""
    with open(args.file, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *values):
        pass

    def send_body(self, data):
        if args.chunk <= 0:
            self.wfile.write(data)
            return
        for start in range(0, len(data), args.chunk):
            if time.monotonic() > deadline:
                return
            self.wfile.write(data[start : start + args.chunk])
            self.wfile.flush()
            time.sleep(args.delay)

    def do_GET(self):
        global served
        served += 1
        print("REQUEST %s %s" % (self.path, self.headers.get("User-Agent", "")), flush=True)
        self.close_connection = True
        mode = args.mode
        if mode == "silent":
            while time.monotonic() < deadline:
                time.sleep(0.1)
                try:
                    self.connection.settimeout(0.05)
                    if self.connection.recv(1) == b"":
                        return  # the client gave up
                except (TimeoutError, ssl.SSLWantReadError, OSError):
                    pass
            return
        if mode == "status404":
            data = b"not here"
            self.send_response(404)
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            return
        port = self.server.server_address[1]
        redirects = {
            "redirect-http": "http://127.0.0.1:%d%s" % (port, self.path),
            # the same server under another name
            "redirect-other-host": "https://localhost:%d%s" % (port, self.path),
            # the same server, another path; the second request is served the file
            "redirect-same": "/moved%s" % self.path,
        }
        if mode in redirects and not self.path.startswith("/moved/"):
            data = b"moved"
            self.send_response(302)
            self.send_header("Location", redirects[mode])
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            return
        if mode == "overcap":
            # announces one byte more than the downloader takes, then sends a little of it
            self.send_response(200)
            self.send_header("Content-Length", str(64 * 1024 * 1024 + 1))
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(b"\0" * 4096)
            except (OSError, ssl.SSLError):
                pass  # the client gave up at the header, as it should
            return
        data = body()
        if mode == "empty":
            data = b""
        self.send_response(200)
        self.send_header("Content-Type", "application/zip")
        if mode != "nolength":
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        if mode == "truncate":
            data = data[: len(data) // 2]
        self.send_body(data)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.timeout = 0.2
print("PORT %d" % server.server_address[1], flush=True)
while served < args.max_requests and time.monotonic() < deadline:
    server.handle_request()
server.server_close()
sys.exit(0)
