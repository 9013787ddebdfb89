#!/usr/bin/python3
"""The AFT and DIRA services of the upload tests, on 127.0.0.1 over HTTPS
(certificate made by the test) and plain HTTP, both serving the same API:

/aft/   Login            POST <Login><User/><Password/></Login> -> <Id>, <ValidUntil>
        Definitions/<account>/?field=<list>[&selektor=<s>] -> <string> entries
        Transaction/<account>  GET -> <TransactionId>; POST = registration
        Upload/<account>/<transaction>  one chunk: mbFilename, mbOffset, mbMode
        History/<account> -> <UploadHistory> records
/dira/  Version -> <VersionString>; Login (Basic) -> <Id>, <ValidUntil>
        Definitions/<account>/?field=box -> <string> entries
        destinations (Basic) -> JSON array; boxes/ (Basic) -> history
        boxes, boxes/<box>/files, boxes/<box>/files/<file>, PUT boxes/<box>

Identifiers in paths must arrive percent-encoded as one segment each. The
data of the control folder (--control): "account", "definitions.json",
"history.xml", "dira_history.json", "destinations.json", "boxes.xml",
"reply_<route>" (a reply body to answer with instead), "hold_<route>"
(requests of that route wait while it exists, after writing
"holding_<route>" when one is whole), "fail_<route>" (how
many of the next requests of that route answer 500), "pad_<route>" (how
many spaces go before that route's answers: oversized answers that XML and
JSON readers would still take), "trickle_<route>" (milliseconds between the
bytes of that route's answers, headers included: a server that keeps a
connection alive without ever answering whole). Uploaded files are
reassembled in --out (AFT by transaction, DIRA by file id). Every request is
logged as one JSON line (method, raw path, route, headers without
Authorization, whether the Basic account matched, body, status).
"""
import argparse
import base64
import http.server
import json
import os
import ssl
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET

NS = "urn:morvansquellith:aft:upload:1"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    lock = threading.Lock()
    dira = {"chunks": {}, "boxes": 0, "files": 0}

    def control(name, default=None):
        try:
            with open(os.path.join(args.control, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return default

    def take_failure(route):
        path = os.path.join(args.control, "fail_" + route)
        left = int((control("fail_" + route, b"0") or b"0").strip() or 0)
        if left <= 0:
            return False
        with open(path, "w", encoding="ascii") as f:
            f.write(str(left - 1))
        return True

    def account():
        return (control("account", b"acct-1") or b"acct-1").decode("utf-8")

    def segment(text):
        return urllib.parse.quote(text, safe="")

    def strings(entries):
        body = "<ArrayOfstring>" + "".join(
            "<string>%s</string>" % e.replace("&", "&amp;").replace("<", "&lt;") for e in entries)
        return (body + "</ArrayOfstring>").encode("utf-8")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def answer(self, entry, status, body=b"", content_type="application/xml"):
            pad = int((control("pad_" + entry.get("route", ""), b"0") or b"0").strip() or 0)
            body = b" " * pad + body
            entry["status"] = status
            with lock:
                with open(args.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")
            trickle_ms = int((control("trickle_" + entry.get("route", ""), b"0") or b"0").strip() or 0)
            if trickle_ms > 0:
                self.close_connection = True
                head = ("HTTP/1.1 %d OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n" %
                        (status, content_type, len(body))).encode("ascii")
                try:
                    for byte in head + body:
                        self.wfile.write(bytes([byte]))
                        self.wfile.flush()
                        time.sleep(trickle_ms / 1000.0)
                except OSError:
                    pass
                return
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def basic_ok(self):
            expected = "Basic " + base64.b64encode(
                (args.user + ":" + args.password).encode("utf-8")).decode("ascii")
            return self.headers.get("Authorization") == expected

        def handle_any(self, method):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            raw = self.path
            path, _, query = raw.partition("?")
            params = urllib.parse.parse_qs(query)
            entry = {"method": method, "path": raw, "length": len(body),
                     "headers": {k: v for k, v in self.headers.items() if k.lower() != "authorization"},
                     "hasAuthorization": "Authorization" in self.headers,
                     "authorized": self.basic_ok()}
            if len(body) <= 65536 and not path.endswith("/Login"):
                entry["body"] = body.decode("utf-8", "replace")
            acct = segment(account())
            try:
                if path.startswith("/aft/"):
                    self.aft(method, path[5:], params, body, entry, acct)
                elif path.startswith("/dira/"):
                    self.dira(method, path[6:], params, body, entry, acct)
                else:
                    self.answer(entry, 404)
            except Exception as error:  # a fault of the request: the test sees it in the log
                if "status" in entry:
                    # The answer was logged and under way when the client went
                    # (it gives an oversized answer up while it arrives): one
                    # request, one line.
                    return
                entry["exception"] = repr(error)
                self.answer(entry, 400)

        def do_GET(self):
            self.handle_any("GET")

        def do_POST(self):
            self.handle_any("POST")

        def do_PUT(self):
            self.handle_any("PUT")

        def hold(self, route):
            hold = os.path.join(args.control, "hold_" + route)
            if os.path.exists(hold):
                with open(os.path.join(args.control, "holding_" + route), "w") as holding:
                    holding.write("1")
            while os.path.exists(hold):
                time.sleep(0.01)

        def aft(self, method, path, params, body, entry, acct):
            route = path.split("/")[0]
            entry["route"] = "aft_" + route.lower()
            if take_failure(entry["route"]):
                return self.answer(entry, 500)
            self.hold(entry["route"])
            if route == "Login" and method == "POST":
                root = ET.fromstring(body)
                user = root.findtext("{%s}User" % NS)
                password = root.findtext("{%s}Password" % NS)
                entry["userMatched"] = user == args.user
                if user != args.user or password != args.password:
                    return self.answer(entry, 401)
                return self.answer(entry, 200, ("<LoginResult xmlns=\"%s\"><Id>%s</Id>"
                                                "<ValidUntil>2099-01-01T00:00:00Z</ValidUntil></LoginResult>"
                                                % (NS, account().replace("&", "&amp;").replace("<", "&lt;")))
                                   .encode("utf-8"))
            if route == "Definitions" and method == "GET":
                if path != "Definitions/%s/" % acct:
                    return self.answer(entry, 404)
                field = params.get("field", [""])[0]
                entry["field"] = field
                entry["selektor"] = params.get("selektor", [""])[0]
                lists = json.loads(control("definitions.json", b"{}"))
                return self.answer(entry, 200, strings(lists.get(field, [])))
            if route == "Transaction" and path == "Transaction/" + acct:
                if method == "GET":
                    reply = control("reply_aft_transaction")
                    return self.answer(entry, 200, reply if reply is not None else
                                       b"<TransactionInfo><TransactionId>tx-1</TransactionId></TransactionInfo>")
                with open(os.path.join(args.out, "registration.xml"), "wb") as f:
                    f.write(body)
                return self.answer(entry, 200, b"<Result>OK</Result>")
            if route == "Upload" and method == "POST":
                parts = path.split("/")
                if len(parts) != 3 or parts[1] != acct:
                    return self.answer(entry, 404)
                transaction = urllib.parse.unquote(parts[2])
                name = os.path.join(args.out, segment(transaction))
                offset = int(self.headers["mbOffset"])
                with open(name, "wb" if self.headers["mbMode"] == "0" else "r+b") as f:
                    if os.path.getsize(name) != offset:
                        return self.answer(entry, 409)
                    f.seek(offset)
                    f.write(body)
                return self.answer(entry, 200)
            if route == "History" and path == "History/" + acct:
                return self.answer(entry, 200, control("history.xml", b"<ArrayOfUploadHistory/>"))
            return self.answer(entry, 404)

        def dira(self, method, path, params, body, entry, acct):
            parts = path.split("/")
            route = parts[0].lower()
            if route == "boxes":
                if method == "PUT":
                    route = "finish"
                elif len(parts) == 2 and not parts[1]:
                    route = "history"
                else:
                    route = {3: "file", 4: "chunk"}.get(len(parts), "box")
            entry["route"] = "dira_" + route
            if take_failure(entry["route"]):
                return self.answer(entry, 500)
            self.hold(entry["route"])
            if route == "version":
                return self.answer(entry, 200, b"<Version><VersionString>4.2.1</VersionString></Version>")
            if route == "definitions":
                if path != "Definitions/%s/" % acct or params.get("field") != ["box"]:
                    return self.answer(entry, 404)
                return self.answer(entry, 200, control("boxes.xml", strings(["Morning", "Evening"])))
            if not entry["authorized"]:
                return self.answer(entry, 401)
            reply = control("reply_" + entry["route"])
            if route == "login":
                return self.answer(entry, 200, b"<Login><Id>" + account().encode("utf-8") +
                                   b"</Id><ValidUntil>2099-01-01T00:00:00Z</ValidUntil></Login>")
            if route == "destinations":
                return self.answer(entry, 200, control("destinations.json", b"[]"), "application/json")
            if route == "history":
                return self.answer(entry, 200, control("dira_history.json", b"{\"boxes\":[]}"), "application/json")
            if route == "box" and method == "POST":
                with lock:
                    dira["boxes"] += 1
                    box = "box/%d" % dira["boxes"] if control("slash_ids") else "box-%d" % dira["boxes"]
                entry["id"] = box
                return self.answer(entry, 200, reply or json.dumps({"id": box}).encode(), "application/json")
            if route == "file" and method == "POST":
                with lock:
                    dira["files"] += 1
                    file_id = "file-%d" % dira["files"]
                entry["id"] = file_id
                return self.answer(entry, 200, reply or json.dumps({"id": file_id}).encode(), "application/json")
            if route == "chunk":
                file_id = urllib.parse.unquote(parts[3])
                index, count = 0, 1
                if "Content-Range" in self.headers:
                    index, count = (int(x) for x in self.headers["Content-Range"].split("/"))
                with lock:
                    held = dira["chunks"].setdefault(file_id, {})
                    held[index] = body
                    if len(held) == count:
                        with open(os.path.join(args.out, segment(file_id)), "wb") as f:
                            for i in range(count):
                                f.write(held[i])
                return self.answer(entry, 200, reply or b"{\"result\":true}", "application/json")
            if route == "finish":
                return self.answer(entry, 200, reply or b"{\"result\":true}", "application/json")
            return self.answer(entry, 404)

    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    for server in (secure, plain):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(args.port_file + ".tmp", "w", encoding="ascii") as f:
        f.write("%d %d" % (secure.server_address[1], plain.server_address[1]))
    os.rename(args.port_file + ".tmp", args.port_file)
    threading.Event().wait()


if __name__ == "__main__":
    main()
