#!/usr/bin/env python3
"""Writes the entity list files the varnet-gen tests run on (tests/fixtures/gen), field by field
as the list file and the records lay them out, independent of the program's own writers.

    tools/make_entity_lists.py tests/fixtures/gen
"""
import struct
import sys
from pathlib import Path


def int32(value):
    return struct.pack("<i", value)


def double(value):
    return struct.pack("<d", value)


def counted(text):
    data = text.encode("latin-1")
    return int32(len(data) + 1) + data + b"\0"


def header_record(program, description, tool, speed, feed, safe_z):
    fields = b"".join(int32(v) for v in (program, tool, speed, feed, 0))
    fields += b"".join(double(v) for v in (safe_z, 0.0, 0.0, 0.0, 0.0))
    data = description.encode("latin-1")
    return fields + int32(len(data)) + data + b"\0"


def tool_change_record(name, tool, diameter, safe_z):
    return (int32(1) + counted(name) + int32(tool) + double(diameter) + double(118.0) +
            double(20.0) + double(safe_z) + int32(2000) + int32(0) + int32(0) + b"\0" +
            int32(0) + counted("Endmill"))


def entity_list(version, entities, controller=None):
    data = counted(version) + int32(len(entities))
    for label, name, record in entities:
        data += counted(label) + counted(name) + int32(len(record)) + record
    if controller is not None:
        data += int32(controller)
    return data


V002 = "NC Entity Manager Version 002"
V001 = "NC Entity Manager Version 001"
HEADER = ("Header", "BRACKET", header_record(47110, "BRACKET", 0, 1200, 250, 50.0))
TOOL = ("Tool change", "T1 8mm", tool_change_record("T1 8mm", 1, 8.0, 50.0))
FOOTER = ("Footer", " ", b"")

LISTS = {
    # Header, tool change and footer: the whole program in either dialect.
    "bracket.ncl": entity_list(V002, [HEADER, TOOL, FOOTER], 0),
    # Version 001 with a disk segment pocket (a type without a class) and a label no version
    # knows.
    "mixed.ncl": entity_list(V001, [HEADER, TOOL,
                                    ("Disk segment shaped pocket", "P1", b"\0\0\0\0"),
                                    ("Slot", "S1", b"xy"), FOOTER]),
}


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in LISTS.items():
        (folder / name).write_bytes(data)
    (folder / "damaged.ncl").write_bytes(LISTS["bracket.ncl"][:-40])


if __name__ == "__main__":
    main()
