#!/usr/bin/python3
"""A phonebook web server for the download tests, on 127.0.0.1 only.

It listens on three ports: plain HTTP, HTTPS with a certificate the test's
own CA signed, and HTTPS with a certificate nobody vouches for. Once all
three listen it prints "ports <http> <https> <untrusted>" and flushes. Every
request is logged as one JSON line (port, method, path, the Authorization
and User-Agent headers, the body) before it is answered.

What a path does (the last part names the file of --root to serve):
  /files/NAME                  the file as it is
  /v2/NAME                     the file "v2-NAME", a newer edition
  /auth/NAME                   the file for "Basic dTpw" (u:p), else 401
  /redirect/N/NAME             N hops of 302 on this port, then the file
  /redirect-to/SCHEME/NAME     302 to SCHEME://127.0.0.1:<port>/files/NAME
                               (https goes to the trusted HTTPS port)
  /nolocation/NAME             302 without a Location header
  /emptylocation/NAME          302 with an empty Location header
  /silent/NAME                 never answers
  /huge/NAME                   17 MiB without a length, until the client goes
  /biglength/NAME              announces 20 MiB, then trickles
  /status/CODE/NAME            that status with a short body
  /endless/NAME                blocks of 1 MiB without a length, as fast as
                               the client takes them, until it goes
  /burst/NAME                  a little more than 16 MiB without a length,
                               the last piece just after the one before,
                               then nothing until the client goes (its end
                               is not logged when the client holds on for
                               a minute)
  /trickle/NAME                announces 1000 bytes, sends one every 0.2 s
                               for 20 s, then ends the connection
Endless, bursting and trickling answers log, when they end, one JSON line (path and
the bytes sent) to the file of --log with ".ends" appended.
  POST .../filters             the file "filters.xml"
  POST .../useragents          the file "discovery.xml"
The server runs until it is killed.
"""
import argparse
import http.server
import json
import os
import socket
import socketserver
import ssl
import sys
import threading
import time

MiB = 1024 * 1024
BURST_PATIENCE_S = 60


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        entry = {
            "port": self.server.server_address[1],
            "method": self.command,
            "path": self.path,
            "auth": self.headers.get("Authorization", ""),
            "agent": self.headers.get("User-Agent", ""),
            "type": self.headers.get("Content-Type", ""),
            "body": body.decode("latin-1"),
        }
        with self.server.log_lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")

    def record_end(self, sent):
        with self.server.log_lock:
            with open(self.server.log_path + ".ends", "a") as log:
                log.write(json.dumps({"path": self.path, "sent": sent}) + "\n")

    def file(self, name):
        path = os.path.join(self.server.root, os.path.basename(name))
        with open(path, "rb") as f:
            return f.read()

    def send(self, code, body=b"", headers=()):
        self.send_response(code)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve_file(self, name):
        try:
            body = self.file(name)
        except OSError:
            self.send(404, b"not here")
            return
        self.send(200, body, [("Content-Type", "text/csv")])

    def do_GET(self):
        self.record()
        parts = self.path.split("/")[1:]
        kind, name = parts[0], parts[-1]
        if kind == "files":
            self.serve_file(name)
        elif kind == "v2":
            self.serve_file("v2-" + name)
        elif kind == "auth":
            if self.headers.get("Authorization", "") == "Basic dTpw":
                self.serve_file(name)
            else:
                self.send(401, b"who are you", [("WWW-Authenticate", 'Basic realm="phonebooks"')])
        elif kind == "redirect":
            hops = int(parts[1])
            if hops == 0:
                self.serve_file(name)
            else:
                self.send(302, b"", [("Location", "/redirect/%d/%s" % (hops - 1, name))])
        elif kind == "redirect-to":
            scheme = parts[1]
            port = self.server.https_port if scheme == "https" else self.server.server_address[1]
            self.send(302, b"", [("Location", "%s://127.0.0.1:%d/files/%s" % (scheme, port, name))])
        elif kind == "nolocation":
            self.send(302, b"moved somewhere")
        elif kind == "emptylocation":
            self.send(302, b"", [("Location", "")])
        elif kind == "silent":
            time.sleep(3600)
        elif kind == "huge":
            self.send_response(200)
            self.end_headers()
            block = b"a" * MiB
            try:
                for _ in range(17):
                    self.wfile.write(block)
            except OSError:
                pass
        elif kind == "biglength":
            self.send_response(200)
            self.send_header("Content-Length", str(20 * MiB))
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"b" * 1024)
                    time.sleep(0.1)
            except OSError:
                pass
        elif kind == "endless":
            self.send_response(200)
            self.end_headers()
            block = b"e" * MiB
            sent = 0
            try:
                while True:
                    self.wfile.write(block)
                    sent += len(block)
            except OSError:
                pass
            self.record_end(sent)
        elif kind == "burst":
            self.send_response(200)
            self.end_headers()
            sent = 0
            try:
                # The client reports its progress at most every 100 ms: the
                # piece before the last is reported after a pause, and the
                # last, which passes the limit, follows too soon to be.
                for size, pause in ((16 * MiB - 64 * 1024, 0.3), (1024, 0.03), (128 * 1024, 0)):
                    self.wfile.write(b"u" * size)
                    self.wfile.flush()
                    sent += size
                    time.sleep(pause)
                # The request was read whole: the next read ends when the
                # client closes the connection.
                self.connection.settimeout(BURST_PATIENCE_S)
                self.connection.recv(1)
            except socket.timeout:
                return  # the client held on to it: no end to log
            except OSError:
                pass
            self.record_end(sent)
        elif kind == "trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            sent = 0
            try:
                for _ in range(100):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    sent += 1
                    time.sleep(0.2)
            except OSError:
                pass
            self.record_end(sent)
        elif kind == "status":
            self.send(int(parts[1]), b"status page")
        else:
            self.send(404, b"no such kind")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if 0 < length < MiB else b""
        self.record(body)
        if self.path.endswith("/filters"):
            self.serve_file("filters.xml")
        elif self.path.endswith("/useragents"):
            self.serve_file("discovery.xml")
        else:
            self.send(404, b"no such service")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_server(args, context=None):
    server = Server(("127.0.0.1", 0), Handler)
    server.root = args.root
    server.log_path = args.log
    server.log_lock = LOG_LOCK
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


LOG_LOCK = threading.Lock()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--untrusted-cert", required=True)
    parser.add_argument("--untrusted-key", required=True)
    args = parser.parse_args()

    trusted = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    trusted.load_cert_chain(args.cert, args.key)
    untrusted = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    untrusted.load_cert_chain(args.untrusted_cert, args.untrusted_key)
    servers = [make_server(args), make_server(args, trusted), make_server(args, untrusted)]
    https_port = servers[1].server_address[1]
    for server in servers:
        server.https_port = https_port
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("ports %d %d %d" % tuple(s.server_address[1] for s in servers), flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    sys.exit(main())
