#!/usr/bin/python3
"""A relay service for tests, on one UDP port.

Clients announce themselves with keep-alives: RTP type 96 whose payload is
the display name; a client is known by that name. A call request is RTP type
97 with the extension bit and the "RI" extension (one word: the callee's
number); the relay rings the client whose name is that number with an RTP
type-97 text packet whose SSRC field carries the caller's number and whose
payload is the caller's name, once for each request. When the callee sends
anything else (audio), the call is up and audio goes both ways.

Prints "ready" once it listens; stopped by its process id.
"""
import argparse
import socket
import struct
import sys

KEEP_ALIVE = 96
TEXT = 97
RTP_HEADER = 12


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=5052)
    args = parser.parse_args()

    relay = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    relay.bind((args.address, args.port))
    print("ready", flush=True)

    clients = {}  # name -> address
    names = {}    # address -> name
    ringing = {}  # callee address -> caller address
    peers = {}    # address -> address, both ways, once a call is up
    sequence = 0
    while True:
        data, sender = relay.recvfrom(2048)
        if len(data) < RTP_HEADER or data[0] >> 6 != 2:
            continue
        payload_type = data[1] & 0x7F
        if payload_type == KEEP_ALIVE:
            name = data[RTP_HEADER:].decode("utf-8", "replace")
            if clients.get(name) != sender:
                print("client %s" % name, flush=True)
            clients[name] = sender
            names[sender] = name
            continue
        if payload_type == TEXT and data[0] & 0x10:
            # A call request: the "RI" extension, its length, the callee's number.
            if len(data) < RTP_HEADER + 8 or data[RTP_HEADER:RTP_HEADER + 2] != b"RI":
                continue
            (callee_number,) = struct.unpack(">I", data[RTP_HEADER + 4:RTP_HEADER + 8])
            callee = clients.get(str(callee_number))
            caller_name = names.get(sender, "")
            if callee is None or sender in peers:
                continue
            ringing[callee] = sender
            caller_number = int(caller_name) if caller_name.isdigit() else 0
            sequence = (sequence + 1) & 0xFFFF
            ring = struct.pack(">BBHII", 0x80, TEXT, sequence, 0, caller_number) + caller_name.encode("utf-8")
            relay.sendto(ring, callee)
            continue
        if sender in ringing:
            caller = ringing.pop(sender)
            peers[sender] = caller
            peers[caller] = sender
            print("call up %s %s" % (names.get(caller, "?"), names.get(sender, "?")), flush=True)
        if sender in peers:
            relay.sendto(data, peers[sender])


if __name__ == "__main__":
    sys.exit(main())
