#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into seeds/<target>/: a few inputs that
reach the main paths of each parser (see each target's source for the input layout)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
LOCAL = b"LI=192.168.0.10\n"
OTHER_PC = b"LI=192.168.0.77\n"


def put(buf, offset, data):
    buf[offset:offset + len(data)] = data


def answer(code, echo):
    b = bytearray(300)
    b[99] = code
    put(b, 100, echo)
    return bytes(b)


def announcement(mac=b"00:11:22:33:44:09", boot=b"static", echo=LOCAL, web=b"80"):
    b = bytearray(answer(0xFF, echo))
    put(b, 0, mac)
    put(b, 19, b"10.1.1.254")
    put(b, 34, b"255.255.0.0")
    put(b, 50, boot)
    put(b, 60, b"cam")
    put(b, 140, web)
    return bytes(b)


def record(tag, data=b"", length=None):
    n = len(data) if length is None else length
    return bytes([tag]) + struct.pack(">H", n) + data


DEVICE, OTHER, ERROR, READY, PUMP = 4, 2, 0, 1, 8

WINDOW = {
    "discovery": {
        "announcement": record(DEVICE, announcement()),
        "two_devices": record(DEVICE, announcement()) + record(OTHER, announcement(b"00:11:22:33:44:0a", b"dhcp")),
        "for_another_pc": record(OTHER, announcement(echo=OTHER_PC)) + record(DEVICE, announcement()),
        "upper_case_dhcp": record(OTHER, announcement(boot=b"DHCP")) + record(PUMP | OTHER, announcement(boot=b"")),
        "oversize": record(OTHER, b"x" * 301) + record(DEVICE, announcement()),
        "tiny": record(OTHER, b"\x01\x02\x03") * 4,
        "errors": record(ERROR, length=104) + record(PUMP | READY),
    },
    "credential": {
        "ok": record(DEVICE, b"OK"),
        "no_then_forged_ok": record(DEVICE, b"NO") + record(OTHER, b"OK") + record(DEVICE, b"OK"),
        "error": record(DEVICE, b"ok") + record(PUMP | DEVICE, b"OK"),
        "failed_read": record(ERROR, length=11) + record(READY),
    },
    "ipchange": {
        "address_set": record(DEVICE, answer(0xFA, LOCAL)),
        "dynamic_set": record(DEVICE, answer(0xFC, LOCAL)),
        "foreign_then_ours": record(OTHER, answer(0xFA, OTHER_PC)) + record(PUMP | DEVICE, answer(0xFA, LOCAL)),
        "oversize": record(DEVICE, b"\xfa" * 400) + record(ERROR, length=5),
    },
    "videoset": {
        "applied": record(DEVICE, answer(0xFC, LOCAL)),
        "wrong_password": record(DEVICE, answer(0xFD, LOCAL)),
        "foreign_then_error": record(OTHER, answer(0xFC, OTHER_PC)) + record(DEVICE, answer(0xFE, LOCAL)),
        "oversize": record(DEVICE, b"\xfc" * 400),
    },
    "findbymac": {
        "answer": record(DEVICE, announcement()),
        "oversize_and_errors": record(OTHER, b"y" * 500) + record(ERROR, length=104) + record(READY),
    },
}


def ipv4_header(ihl=5, ttl=64, protocol=1):
    h = bytearray(ihl * 4)
    h[0] = 0x40 | ihl
    h[8] = ttl
    h[9] = protocol
    return bytes(h)


def echo_reply(identifier, sequence, send_time=0x11223344, icmp_type=0):
    icmp = bytearray(45)
    icmp[0] = icmp_type
    struct.pack_into("<HH", icmp, 4, identifier, sequence)
    struct.pack_into("<I", icmp, 9, send_time)
    for i in range(13, 45):
        icmp[i] = 0x20 + (i - 13)
    return bytes(icmp)


def icmp_record(datagram, foreign=False):
    n = len(datagram)
    return bytes([(0x80 if foreign else 0) | (n >> 8), n & 0xFF]) + datagram


ICMP = {
    "raw_both_answered": b"\x00" + icmp_record(ipv4_header() + echo_reply(1, 1)) + icmp_record(ipv4_header() + echo_reply(2, 2)),
    "datagram_kernel_identifier": b"\x01" + icmp_record(ipv4_header() + echo_reply(0x7777, 1)),
    "duplicate_and_foreign": b"\x00" + icmp_record(ipv4_header() + echo_reply(1, 1)) * 2 + icmp_record(ipv4_header() + echo_reply(2, 2), True),
    "error_quoting_request": b"\x00" + icmp_record(ipv4_header() + bytes([3, 1, 0, 0, 0, 0, 0, 0]) + ipv4_header() + echo_reply(1, 1, icmp_type=8)),
    "long_header": b"\x00" + icmp_record(ipv4_header(ihl=15) + echo_reply(1, 1)),
}


def interface(flags, address, mask, name):
    return bytes([flags]) + bytes(address) + bytes(mask) + bytes([len(name)]) + name


REPORT = {
    "one_interface": b"\x81" + interface(0x0B, [192, 168, 0, 10], [255, 255, 255, 0], b"eth0"),
    "one_interface_in_memory": b"\x01" + interface(0x0B, [192, 168, 0, 10], [255, 255, 255, 0], b"eth0"),
    "loopback_then_ethernet": b"\x82" + interface(0x0D, [127, 0, 1, 1], [255, 0, 0, 0], b"lo") + interface(0x03, [10, 77, 0, 1], [255, 255, 0, 0], b"veth-pc"),
    "report_text": b"\x00IPv4 interface configuration\n\nInterface eth0:\n   Subnet Mask . . . : 255.255.255.0\n",
}

ADDRESS = {
    "plain": b"192.168.0.10",
    "over_255": b"256.1.2.3",
    "signs_and_blanks": b" -1.+2. 3.4x",
    "three_parts": b"10.1.1",
    "empty": b"",
}


def neighbour(address, state=0x02, lladdr=True, confirmed=5):
    attrs = struct.pack("<HH", 8, 1) + bytes(address)
    if lladdr:
        attrs += struct.pack("<HH", 10, 2) + b"\x02\x00\x00\x00\x00\x01" + b"\x00\x00"
    attrs += struct.pack("<HH", 20, 3) + struct.pack("<IIII", confirmed, 0, 0, 1)
    nd = struct.pack("<BBHiHBB", 2, 0, 0, 2, state, 0, 1)
    body = nd + attrs
    return struct.pack("<IHHII", 16 + len(body), 28, 2, 1, 0) + body


DONE = struct.pack("<IHHII", 20, 3, 2, 1, 0) + b"\x00" * 4
WANTED = struct.pack("<I", 0x0A01014D)  # 10.1.1.77, as the lookup holds it
NEIGHBOUR = {
    "reachable": WANTED + neighbour([10, 1, 1, 77]) + DONE,
    "stale_and_reachable": WANTED + neighbour([10, 1, 1, 77], state=0x04) + neighbour([10, 1, 1, 77]) + DONE,
    "other_address_incomplete": WANTED + neighbour([10, 1, 1, 78], state=0x01, lladdr=False),
}

def probe_matches(relates=b"urn:uuid:6b1c2a3e-0000-4000-8000-000000000001", matches=None,
                  prolog=b'<?xml version="1.0" encoding="UTF-8"?>'):
    if matches is None:
        matches = (b"<d:ProbeMatch><a:EndpointReference><a:Address>urn:uuid:cam-1</a:Address>"
                   b"</a:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types>"
                   b"<d:Scopes>onvif://www.onvif.org/name/Lobby%20Cam "
                   b"onvif://www.onvif.org/hardware/NV-2000</d:Scopes>"
                   b"<d:XAddrs>http://10.77.1.40/onvif/device_service "
                   b"http://192.168.7.20:8080/onvif</d:XAddrs>"
                   b"<d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch>")
    return (prolog +
            b'<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" '
            b'xmlns:a="http://schemas.xmlsoap.org/ws/2004/08/addressing" '
            b'xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery" '
            b'xmlns:dn="http://www.onvif.org/ver10/network/wsdl"><s:Header>'
            b"<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
            b"<a:MessageID>urn:uuid:reply-1</a:MessageID><a:RelatesTo>" + relates +
            b"</a:RelatesTo></s:Header><s:Body><d:ProbeMatches>" + matches +
            b"</d:ProbeMatches></s:Body></s:Envelope>")


HOSTILE_NAME = (b"<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/%40cam%1B%5D0%3Bx%07%0A%FF"
                b"%E2%80%AE onvif://www.onvif.org/hardware/%3D1%2B1</d:Scopes>"
                b"<d:XAddrs>http://10.77.1.40/onvif/device_service</d:XAddrs></d:ProbeMatch>")

PROBE_MATCHES = {
    "one_match": probe_matches(),
    "two_matches_cdata": probe_matches(matches=probe_matches().split(b"<d:ProbeMatches>")[1]
                                       .split(b"</d:ProbeMatches>")[0].replace(
                                           b"urn:uuid:cam-1", b"<![CDATA[urn:uuid:cam-2]]>") * 2),
    "entity_declarations": probe_matches(prolog=b'<?xml version="1.0"?><!DOCTYPE s:Envelope '
                                         b'[<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;">]>'),
    "deep": probe_matches(matches=b"<d:ProbeMatch>" + b"<x>" * 20 + b"</x>" * 20 +
                          b"</d:ProbeMatch>"),
    "truncated": probe_matches()[:400],
    "hostile_name": probe_matches(matches=HOSTILE_NAME),
}


def hostile_announcement(id_bytes, gateway=b"10.1.1.254", mask=b"255.255.0.0"):
    b = bytearray(announcement())
    put(b, 19, gateway.ljust(15, b"\0"))
    put(b, 34, mask.ljust(15, b"\0"))
    put(b, 60, id_bytes.ljust(10, b"\0"))
    return bytes(b)


# Announcements as the datagram comes (300 bytes), with texts a hostile host may send.
ANNOUNCEMENT = {
    "plain": announcement(),
    "pair_naming_nothing": hostile_announcement(b"adm\xa2\xe8"),
    "hangul_id": hostile_announcement(b"\xb0\xfc\xb8\xae\xc0\xda"),
    "controls_and_formula": hostile_announcement(b"=\x1b]0;\x07\r\nA", b"@1\r\n2\x1b[2J",
                                                 b"-1\x9b\xc2\x9b"),
    "lone_lead_byte": hostile_announcement(b"cam\xb0"),
}

# Answers to the password check, as they come.
CREDENTIAL = {
    "ok": b"OK",
    "no": b"NO",
    "osc52": b"\x1b]52;c;ZWNobyBoaQ==\x07\r\nOK",
    "long_cp949": b"\xb0\xa1" * 140 + b"\xa2\xe8",
    "formula": b"=HYPERLINK(\"http://x\")\x00tail",
}

TARGETS = {f"fuzz_window_{k}": v for k, v in WINDOW.items()}
TARGETS.update({
    "fuzz_icmp_reply": ICMP,
    "fuzz_interface_report": REPORT,
    "fuzz_address_text": ADDRESS,
    "fuzz_neighbour_messages": NEIGHBOUR,
    "fuzz_probe_matches": PROBE_MATCHES,
    "fuzz_announcement": ANNOUNCEMENT,
    "fuzz_credential_answer": CREDENTIAL,
})

for target, seeds in TARGETS.items():
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
