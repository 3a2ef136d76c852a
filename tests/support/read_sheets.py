#!/usr/bin/env python3
"""Reads a spreadsheet file back on its own, as a test's independent reader, and prints it as JSON.

read_sheets.py xlsx FILE   every sheet through openpyxl: its frozen cell, autofilter range, column
                           widths, the number of formula elements in its XML, and each cell's type
                           (n number, s text, d date), value, number format and fill and font colours;
                           the workbook's properties and the dates of the entries of its zip file
read_sheets.py csv FILE    whether the file starts with a UTF-8 byte-order mark, and its rows as
                           Python's csv module reads them with ';' between fields
"""
import csv
import datetime
import io
import json
import re
import sys
import zipfile

import openpyxl


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


def read_xlsx(path):
    formulas = {}
    with zipfile.ZipFile(path) as z:
        dates = sorted({"%04d-%02d-%02d %02d:%02d:%02d" % i.date_time for i in z.infolist()})
        for name in z.namelist():
            if name.startswith("xl/worksheets/"):
                formulas[name] = len(re.findall(rb"<f[ >]", z.read(name)))
    book = openpyxl.load_workbook(path)
    sheets = []
    for index, ws in enumerate(book.worksheets):
        rows = []
        for row in ws.iter_rows():
            cells = []
            for c in row:
                value = c.value
                if isinstance(value, datetime.datetime):
                    value = value.isoformat()
                fill = colour(c.fill.fgColor) if c.fill.fill_type == "solid" else None
                cells.append({"type": c.data_type, "value": value, "format": c.number_format,
                              "fill": fill, "font": colour(c.font.color), "bold": bool(c.font.b)})
            rows.append(cells)
        widths = {k: v.width for k, v in ws.column_dimensions.items()}
        sheets.append({"name": ws.title, "freeze": ws.freeze_panes, "autofilter": ws.auto_filter.ref,
                       "widths": widths, "formulas": formulas.get("xl/worksheets/sheet%d.xml" % (index + 1), 0),
                       "rows": rows})
    properties = {"title": book.properties.title, "subject": book.properties.subject,
                  "created": book.properties.created.isoformat() if book.properties.created else None}
    return {"sheets": sheets, "properties": properties, "entryDates": dates}


def read_csv(path):
    data = open(path, "rb").read()
    bom = data.startswith(b"\xef\xbb\xbf")
    text = data.decode("utf-8-sig")
    return {"bom": bom, "crlf": "\r\n" in text, "rows": list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    json.dump(read_xlsx(path) if kind == "xlsx" else read_csv(path), sys.stdout, ensure_ascii=False)
