#!/usr/bin/python3
"""The story-upload service of the story tests: HTTPS (certificate made by the
test) and plain HTTP on 127.0.0.1, both serving the same API below
"//upload/api/":

  token        form device, password, forceNew -> {"token", "key"}; the
               password must be the one given with --password
  auth/upload  one chunk: X-VINDO-TOKEN must be the issued token and
               X-VINDO-MAC = hex(HMAC-SHA256(key, chunk id + file id +
               hex(SHA-256(body)))); stored by file id and chunk id
  auth/done    form chunks=n, X-VINDO-MAC = hex(HMAC-SHA256(key,
               hex(SHA-256(body)))); completes only when n is the number of
               chunks held; then every file is written to --out
  lra          the account list: the bytes of the file "accounts" in --control

Failures on demand: a file "fail_<route>" in --control (route token, upload,
done, lra) holds how many of the next requests of that route answer 503.
Oversized answers on demand: a file "pad_<route>" in --control holds how
many spaces go before that route's answers (JSON readers pass over them).
Every request is logged as one JSON line (path, headers, form fields of the
token and completion requests, body length, status) before it is answered.
The bound ports are written to the port file ("https http") once both listen.
"""
import argparse
import hashlib
import hmac
import http.server
import json
import os
import secrets
import ssl
import threading
import urllib.parse

PREFIX = "//upload/api/"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    lock = threading.Lock()
    state = {"token": None, "key": None, "chunks": {}}

    def take_failure(route):
        path = os.path.join(args.control, "fail_" + route)
        try:
            with open(path, encoding="ascii") as f:
                left = int(f.read().strip() or "0")
        except FileNotFoundError:
            return False
        if left <= 0:
            return False
        with open(path, "w", encoding="ascii") as f:
            f.write(str(left - 1))
        return True

    def padding(route):
        try:
            with open(os.path.join(args.control, "pad_" + route.replace("/", "_")), encoding="ascii") as f:
                return int(f.read().strip() or "0")
        except FileNotFoundError:
            return 0

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # One write per answer, sent at once: headers and body apart would
        # meet the client's delayed acknowledgement on every request.
        wbufsize = -1
        disable_nagle_algorithm = True

        def answer(self, status, body=b"", entry=None):
            if entry is not None and "route" in entry:
                body = b" " * padding(entry["route"]) + body
            if entry is not None:
                entry["status"] = status
                with open(args.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length > 0 else b""
            # The request line as sent: the server itself folds a leading "//".
            sent_path = self.requestline.split(" ")[1] if " " in self.requestline else self.path
            entry = {"path": sent_path, "headers": dict(self.headers.items()), "length": len(body),
                     "tls": isinstance(self.connection, ssl.SSLSocket)}
            # Qt's network access manager folds the root's "//" into one
            # slash on the wire; curl keeps it. Both reach the API.
            if not sent_path.lstrip("/").startswith(PREFIX.lstrip("/")):
                return self.answer(404, b"", entry)
            route = sent_path.lstrip("/")[len(PREFIX.lstrip("/")):]
            entry["route"] = route
            with lock:
                if route == "token":
                    form = urllib.parse.parse_qs(body.decode("utf-8"), keep_blank_values=True)
                    entry["form"] = {k: v[0] for k, v in form.items()}
                    entry["content_type"] = self.headers.get("Content-Type")
                    if take_failure("token"):
                        return self.answer(503, b"", entry)
                    if form.get("password", [""])[0] != args.password:
                        return self.answer(401, b"", entry)
                    if state["token"] is None or form.get("forceNew", [""])[0] == "Y":
                        state["token"] = secrets.token_hex(16)
                        state["key"] = secrets.token_hex(32)
                        state["chunks"] = {}
                    reply = json.dumps({"token": state["token"], "key": state["key"]}).encode()
                    return self.answer(200, reply, entry)
                if route == "lra":
                    if take_failure("lra"):
                        return self.answer(503, b"", entry)
                    try:
                        with open(os.path.join(args.control, "accounts"), "rb") as f:
                            reply = f.read()
                    except FileNotFoundError:
                        reply = b""
                    return self.answer(200, reply, entry)
                token = self.headers.get("X-VINDO-TOKEN")
                mac = self.headers.get("X-VINDO-MAC", "")
                if route == "auth/upload":
                    chunk_id = self.headers.get("X-VINDO-CHUNK-ID", "")
                    file_id = self.headers.get("X-VINDO-FILE-ID", "")
                    entry["chunk"] = chunk_id
                    entry["file"] = file_id
                    if take_failure("upload"):
                        return self.answer(503, b"", entry)
                    if state["token"] is None or token != state["token"]:
                        return self.answer(401, b"", entry)
                    message = (chunk_id + file_id + hashlib.sha256(body).hexdigest()).encode("utf-8")
                    wanted = hmac.new(state["key"].encode("utf-8"), message, hashlib.sha256).hexdigest()
                    entry["mac_ok"] = hmac.compare_digest(wanted, mac)
                    if not entry["mac_ok"] or not chunk_id.isdigit():
                        return self.answer(403, b"", entry)
                    state["chunks"].setdefault(file_id, {})[int(chunk_id)] = body
                    return self.answer(200, b"{}", entry)
                if route == "auth/done":
                    form = urllib.parse.parse_qs(body.decode("utf-8"))
                    entry["form"] = {k: v[0] for k, v in form.items()}
                    if take_failure("done"):
                        return self.answer(503, b"", entry)
                    if state["token"] is None or token != state["token"]:
                        return self.answer(401, b"", entry)
                    wanted = hmac.new(state["key"].encode("utf-8"), hashlib.sha256(body).hexdigest().encode(),
                                      hashlib.sha256).hexdigest()
                    entry["mac_ok"] = hmac.compare_digest(wanted, mac)
                    held = sum(len(c) for c in state["chunks"].values())
                    entry["held"] = held
                    if not entry["mac_ok"] or form.get("chunks", [""])[0] != str(held):
                        return self.answer(409, b"", entry)
                    for file_id, chunks in state["chunks"].items():
                        name = "".join(c for c in file_id if c.isalnum() or c in "-_. +")
                        with open(os.path.join(args.out, name), "wb") as f:
                            for i in sorted(chunks):
                                f.write(chunks[i])
                    state["token"] = None
                    state["chunks"] = {}
                    return self.answer(200, b"{}", entry)
            return self.answer(404, b"", entry)

        def log_message(self, *unused):
            pass

    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    written = args.port_file + ".part"
    with open(written, "w", encoding="ascii") as port:
        port.write("%d %d" % (secure.server_address[1], plain.server_address[1]))
    os.rename(written, args.port_file)
    secure.serve_forever()


if __name__ == "__main__":
    main()
