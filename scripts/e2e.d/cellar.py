#!/usr/bin/env python3
"""Reads a cellar file the way the journeys check it.

  cellar.py count FILE                 the number of wines
  cellar.py field FILE LABEL COLUMN    COLUMN of the wine whose label is LABEL
                                       (the first such wine)
  cellar.py column FILE COLUMN         COLUMN of every wine, one a line
  cellar.py tagged FILE TAG            the number of the wine (1 the first) one
                                       of whose bottles carries TAG
  cellar.py wine FILE N COLUMN         COLUMN of wine N
  cellar.py rows FILE [LABEL]          every wine as one line of its fields but
                                       its record number, sorted; without the
                                       wines labelled LABEL
"""
import csv
import sys


def wines(path):
    with open(path, encoding="cp1252", newline="") as f:
        lines = f.read().split("\r\n")
    header = next(csv.reader([lines[1]]))
    for line in lines[2:]:
        if line == "EOF":
            break
        yield dict(zip(header, next(csv.reader([line]))))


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
    elif command == "rows":
        skip = sys.argv[3] if len(sys.argv) > 3 else ""
        rows = [
            "|".join(v for k, v in wine.items() if k != "Record ID")
            for wine in wines(path)
            if not skip or wine.get("Label") != skip
        ]
        print("\n".join(sorted(rows)))
    elif command == "wine":
        number, column = int(sys.argv[3]), sys.argv[4]
        for n, wine in enumerate(wines(path), 1):
            if n == number:
                print(wine.get(column, ""))
                return
        sys.exit(f"no wine {number} in {path}")


if __name__ == "__main__":
    main()
