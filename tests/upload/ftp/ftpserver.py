#!/usr/bin/python3
# The FTP upload tests' server: pyftpdlib on 127.0.0.1 with one account, its
# passive ports in a given range, and optionally a slow data connection (a
# put that lasts long enough to be stopped or to lose its server).
# Every command it receives is logged to standard error.
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--passive", required=True)  # lo-hi
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--read-limit", type=int, default=0)  # bytes per second, 0 = unlimited
args = parser.parse_args()

logging.basicConfig(level=logging.DEBUG, format="%(message)s")
authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
low, high = (int(p) for p in args.passive.split("-"))
handler.passive_ports = range(low, high + 1)
if args.read_limit > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = args.read_limit
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", args.port), handler)
server.serve_forever()
