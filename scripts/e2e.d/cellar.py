#!/usr/bin/env python3
"""Reads a cellar file the way the journeys check it.

  cellar.py count FILE                 the number of wines
  cellar.py field FILE LABEL COLUMN    COLUMN of the wine whose label is LABEL
                                       (the first such wine)
  cellar.py column FILE COLUMN         COLUMN of every wine, one a line
  cellar.py tagged FILE TAG            the number of the wine (1 the first) one
                                       of whose bottles carries TAG
  cellar.py wine FILE N COLUMN         COLUMN of wine N
  cellar.py tags FILE                  each wine's name and tags, one a line
  cellar.py damage FILE COPY [split]   COPY of FILE with 40 stray bytes put in
                                       the log of its first wine with tags
                                       (with split, a comma, a quote and a
                                       line feed among them); prints that
                                       wine's vintage, winery and label
  cellar.py named FILE WORD            the number of wines whose winery, label,
                                       variety or region holds WORD as a user
                                       reads it (entities as their letters,
                                       any letter case)
  cellar.py put FILE COPY N COLUMN AT TEXT
                                       COPY of FILE with TEXT (a stray byte, as a
                                       slip of a hand or a disk makes it) put
                                       into COLUMN of wine N after its first AT
                                       bytes; prints that wine's vintage,
                                       winery and label
  cellar.py rows FILE [LABEL]          every wine as one line of its fields but
                                       its record number, sorted; without the
                                       wines labelled LABEL
  cellar.py fields FILE N [COLUMN]     every field of wine N as "name=value",
                                       one a line; without COLUMN
  cellar.py set FILE N COLUMN VALUE    COLUMN of wine N becomes VALUE (a plain
                                       text: no comma, quote or line end), the
                                       other bytes of the file as they were
  cellar.py cut FILE COPY N            COPY: FILE cut short in the middle of
                                       wine N's line, as an interrupted copy
                                       leaves a file
  cellar.py make FILE NEW WINES        NEW: a cellar of FILE's columns and
                                       sections after its wines, holding the
                                       WINES (a JSON list, each wine the
                                       columns it changes of FILE's wine
                                       number "from", 1 the first), numbered
                                       from 1
"""
import csv
import html
import io
import json
import sys


def wines(path):
    with open(path, encoding="cp1252", newline="") as f:
        lines = f.read().split("\r\n")
    header = next(csv.reader([lines[1]]))
    for line in lines[2:]:
        if line == "EOF":
            break
        yield dict(zip(header, next(csv.reader([line]))))


# Control bytes and bytes above 127, no comma, quote or line end among them.
STRAY = bytes.fromhex("54 f4 28 67 a8 0e 14 d4 8b 1a 5f 97 10 ea 83 38 09 18 71 6d"
                      "13 3f 19 8f 6e 11 d5 92 21 f4 3b a3 a2 97 f4 11 95 97 67 0e")


# STRAY with a comma, a quote and a line feed among its bytes.
SPLIT = bytearray(STRAY)
for at, byte in ((8, b","), (21, b'"'), (30, b"\n")):
    SPLIT[at] = byte[0]
SPLIT = bytes(SPLIT)


def damage(path, copy, stray=STRAY):
    """Puts stray into the first tagged wine's log, after its first date."""
    with open(path, "rb") as f:
        data = f.read()
    # Latin-1 reads each byte as one character, so places in the text are
    # places in the file.
    text = data.decode("latin-1")
    lines = text.split("\r\n")
    header = next(csv.reader([lines[1]]))
    log, tags = header.index("Log"), header.index("Tags")
    at = len(lines[0]) + len(lines[1]) + 4
    for line in lines[2:]:
        if line == "EOF":
            break
        fields = next(csv.reader([line]))
        # The log's first entry: a date "dd Mmm yyyy", plain text after it.
        entry = fields[log] if len(fields) > tags and fields[tags] else ""
        where = line.find(entry) if len(entry) > 7 + len(stray) else -1
        if where > 0 and '"' not in entry[:7 + len(stray)]:
            start = at + where + 7
            with open(copy, "wb") as f:
                f.write(data[:start] + stray + data[start + len(stray):])
            names = (fields[header.index(k)] for k in ("Vintage", "Winery", "Label"))
            print(" ".join(n.strip() for n in names if n.strip()))
            return
        at += len(line) + 2
    sys.exit(f"no wine with tags and a log in {path}")


def field_spans(line):
    """(start, end) of each field of a cellar line, quotes included."""
    spans, start, quoted = [], 0, False
    for at, char in enumerate(line):
        if char == '"':
            quoted = not quoted
        elif char == "," and not quoted:
            spans.append((start, at))
            start = at + 1
    spans.append((start, len(line)))
    return spans


def set_field(path, number, column, value):
    """Writes VALUE into COLUMN of wine NUMBER in place."""
    if any(c in value for c in ',"\r\n'):
        sys.exit(f"not a plain text: {value!r}")
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    lines = text.split("\r\n")
    header = next(csv.reader([lines[1]]))
    start, end = field_spans(lines[1 + number])[header.index(column)]
    line = lines[1 + number]
    lines[1 + number] = line[:start] + value + line[end:]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1"))


def put(path, copy, number, column, at, stray):
    """Writes COPY: PATH with STRAY put into COLUMN of wine NUMBER at AT."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    lines = text.split("\r\n")
    header = next(csv.reader([lines[1]]))
    line = lines[1 + number]
    start, _ = field_spans(line)[header.index(column)]
    lines[1 + number] = line[:start + at] + stray + line[start + at:]
    with open(copy, "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1"))
    fields = next(csv.reader([line]))
    names = (fields[header.index(k)] for k in ("Vintage", "Winery", "Label"))
    print(" ".join(n.strip() for n in names if n.strip()))


def make(path, new, changes):
    """Writes NEW: PATH's lines but its wines, and the wines changes makes."""
    with open(path, encoding="cp1252", newline="") as f:
        lines = f.read().split("\r\n")
    header = next(csv.reader([lines[1]]))
    end = lines.index("EOF")
    models = [dict(zip(header, next(csv.reader([line])))) for line in lines[2:end]]
    rows = []
    for number, change in enumerate(changes, 1):
        wine = dict(models[int(change.pop("from", 1)) - 1])
        wine.update(change)
        wine["Record ID"] = str(number)
        rows.append([wine[k] for k in header])
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    with open(new, "w", encoding="cp1252", newline="") as f:
        f.write("\r\n".join(lines[:2] + out.getvalue().split("\r\n")[:-1] + lines[end:]))


def cut(path, copy, number):
    """Writes path up to the middle of wine number's line into copy."""
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    # The wines begin after the header line and the column header.
    start = sum(len(line) + 2 for line in lines[: 1 + number])
    with open(copy, "wb") as f:
        f.write(data[: start + len(lines[1 + number]) // 2])


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "count":
        print(sum(1 for _ in wines(path)))
    elif command == "field":
        label, column = sys.argv[3], sys.argv[4]
        for wine in wines(path):
            if wine.get("Label") == label:
                print(wine.get(column, ""))
                return
        sys.exit(f"no wine labelled {label} in {path}")
    elif command == "column":
        for wine in wines(path):
            print(wine.get(sys.argv[3], ""))
    elif command == "tagged":
        tag = sys.argv[3]
        for n, wine in enumerate(wines(path), 1):
            if tag in wine.get("Tags", "").replace(";", ",").split(","):
                print(n)
                return
        sys.exit(f"no wine with the tag {tag} in {path}")
    elif command == "tags":
        for wine in wines(path):
            print("|".join(wine.get(k, "") for k in ("Winery", "Label", "Vintage", "Tags")))
    elif command == "named":
        word = sys.argv[3].casefold()
        names = ("Winery", "Label", "Variety", "Region")
        print(sum(1 for wine in wines(path)
                  if any(word in html.unescape(wine.get(k, "")).casefold() for k in names)))
    elif command == "damage":
        split = len(sys.argv) > 4 and sys.argv[4] == "split"
        damage(path, sys.argv[3], SPLIT if split else STRAY)
    elif command == "put":
        put(path, sys.argv[3], int(sys.argv[4]), sys.argv[5], int(sys.argv[6]), sys.argv[7])
    elif command == "rows":
        skip = sys.argv[3] if len(sys.argv) > 3 else ""
        rows = [
            "|".join(v for k, v in wine.items() if k != "Record ID")
            for wine in wines(path)
            if not skip or wine.get("Label") != skip
        ]
        print("\n".join(sorted(rows)))
    elif command == "fields":
        number, skip = int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else None
        for n, wine in enumerate(wines(path), 1):
            if n == number:
                print("\n".join(f"{k}={v}" for k, v in wine.items() if k != skip))
                return
        sys.exit(f"no wine {number} in {path}")
    elif command == "cut":
        cut(path, sys.argv[3], int(sys.argv[4]))
    elif command == "make":
        make(path, sys.argv[3], json.loads(sys.argv[4]))
    elif command == "set":
        set_field(path, int(sys.argv[3]), sys.argv[4], sys.argv[5])
    elif command == "wine":
        number, column = int(sys.argv[3]), sys.argv[4]
        for n, wine in enumerate(wines(path), 1):
            if n == number:
                print(wine.get(column, ""))
                return
        sys.exit(f"no wine {number} in {path}")


if __name__ == "__main__":
    main()
