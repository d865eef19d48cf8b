#!/usr/bin/env python3
# Prints the first sheet of a workbook as a JSON list of rows of cell texts, read with nothing
# but the standard library: the zip, the XML, and the "_xHHHH_" escape of the format's strings.
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def text_of(element):
    raw = "".join(t.text or "" for t in element.iter("{%s}t" % NS["m"]))
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), raw)


with zipfile.ZipFile(sys.argv[1]) as book:
    shared = []
    if "xl/sharedStrings.xml" in book.namelist():
        root = ET.fromstring(book.read("xl/sharedStrings.xml"))
        shared = [text_of(si) for si in root.findall("m:si", NS)]
    sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    rows = []
    for row in sheet.iter("{%s}row" % NS["m"]):
        cells = []
        for cell in row.findall("m:c", NS):
            kind = cell.get("t")
            if kind == "s":
                cells.append(shared[int(cell.find("m:v", NS).text)])
            elif kind == "inlineStr":
                cells.append(text_of(cell.find("m:is", NS)))
            else:
                value = cell.find("m:v", NS)
                cells.append(value.text if value is not None else "")
        rows.append(cells)
    print(json.dumps(rows))
