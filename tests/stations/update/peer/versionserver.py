#!/usr/bin/python3
"""The update check's web server in the tests: HTTPS on 127.0.0.1 with the
certificate the test made, serving the files of a folder. Each request is
logged as one JSON line (path and headers) before it is answered; a file
"delay_ms" in the folder holds the milliseconds to wait before answering, and
a file "status" the HTTP status to answer with (200 when missing; a 3xx
answer names the same path as its new place). A file "stream_bytes" holding
a count makes the answer that many bytes without a length: the served file
over and over, as fast as the client takes them, until the count or until
the client goes; it then logs one JSON line (path and the bytes sent) to
the log file with ".ends" appended.
A file "trickle_ms" holding a count of milliseconds makes the answer (status
line, headers and the file) go out a byte at a time with that pause between
bytes; a file "stall" makes it the status line and headers, then nothing.
Either logs its end as streamed answers do, once the client has gone.
With --silent-port-file a second listener, plain TCP, takes connections and
never answers (no TLS handshake either), and logs one JSON line to the log
file with ".silent" appended when a client goes.
The bound port is written to the port file once the server listens."""
import argparse
import http.server
import json
import os
import select
import socket
import ssl
import threading
import time


def client_gone(connection, seconds):
    """Waits up to seconds; true when the client closed the connection."""
    readable, _, _ = select.select([connection], [], [], seconds)
    if not readable:
        return False
    try:
        return connection.recv(4096) == b""
    except (OSError, ssl.SSLError):
        return True


def wait_for_close(connection):
    while not client_gone(connection, 3600):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--silent-port-file")
    args = parser.parse_args()
    root = os.path.realpath(args.root)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(json.dumps({"path": self.path, "headers": dict(self.headers.items())}) + "\n")
            try:
                with open(os.path.join(root, "delay_ms"), encoding="ascii") as delay:
                    time.sleep(int(delay.read().strip() or "0") / 1000.0)
            except FileNotFoundError:
                pass
            path = os.path.realpath(os.path.join(root, self.path.lstrip("/")))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as served:
                body = served.read()
            status = 200
            try:
                with open(os.path.join(root, "status"), encoding="ascii") as wanted:
                    status = int(wanted.read().strip() or "200")
            except FileNotFoundError:
                pass
            try:
                with open(os.path.join(root, "stream_bytes"), encoding="ascii") as wanted:
                    stream_bytes = int(wanted.read().strip() or "0")
            except FileNotFoundError:
                stream_bytes = 0
            if stream_bytes > 0 and body:
                self.stream(body, stream_bytes)
                return
            trickle_ms = read_number("trickle_ms")
            stall = os.path.exists(os.path.join(root, "stall"))
            if trickle_ms > 0 or stall:
                self.slow(body, trickle_ms, stall)
                return
            self.send_response(status)
            if 300 <= status < 400:
                self.send_header("Location", self.path)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def stream(self, body, count):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            block = body * max(1, (1 << 20) // len(body))
            sent = 0
            try:
                while sent < count:
                    part = block[:count - sent]
                    self.wfile.write(part)
                    sent += len(part)
            except OSError:
                pass
            with open(args.log + ".ends", "a", encoding="utf-8") as ends:
                ends.write(json.dumps({"path": self.path, "sent": sent}) + "\n")

        def slow(self, body, trickle_ms, stall):
            self.close_connection = True
            head = ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n" %
                    len(body)).encode("ascii")
            sent = 0
            try:
                if stall:
                    self.wfile.write(head)
                    self.wfile.flush()
                    sent = len(head)
                    wait_for_close(self.connection)
                else:
                    for byte in head + body:
                        self.wfile.write(bytes([byte]))
                        self.wfile.flush()
                        sent += 1
                        if client_gone(self.connection, trickle_ms / 1000.0):
                            break
            except OSError:
                pass
            with open(args.log + ".ends", "a", encoding="utf-8") as ends:
                ends.write(json.dumps({"path": self.path, "sent": sent}) + "\n")

        def log_message(self, *unused):
            pass

    def read_number(name):
        try:
            with open(os.path.join(root, name), encoding="ascii") as wanted:
                return int(wanted.read().strip() or "0")
        except FileNotFoundError:
            return 0

    if args.silent_port_file:
        silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        silent.bind(("127.0.0.1", 0))
        silent.listen(8)

        def hold(connection):
            wait_for_close(connection)
            connection.close()
            with open(args.log + ".silent", "a", encoding="utf-8") as ends:
                ends.write(json.dumps({"gone": True}) + "\n")

        def take():
            while True:
                connection, _ = silent.accept()
                threading.Thread(target=hold, args=(connection,), daemon=True).start()

        threading.Thread(target=take, daemon=True).start()
        written = args.silent_port_file + ".part"
        with open(written, "w", encoding="ascii") as port:
            port.write(str(silent.getsockname()[1]))
        os.rename(written, args.silent_port_file)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    written = args.port_file + ".part"
    with open(written, "w", encoding="ascii") as port:
        port.write(str(server.server_address[1]))
    os.rename(written, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
