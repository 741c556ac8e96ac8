#!/usr/bin/python3
"""Makes the workbook fixtures of the framework tests: run from this folder with Debian's
python3-openpyxl and python3-xlwt. Both workbooks hold the same cells: an active sheet that is
not the first, a used range that starts at row 3, and cells of every kind."""

import datetime
import openpyxl
import xlwt

# (row, column, value, number format) on the active sheet "data", rows and columns from 1.
DATE = datetime.datetime(2011, 3, 15)
CELLS = [
    (3, 1, "批量行内转账", None),
    (4, 1, "0012", None),
    (4, 2, 12.5, None),
    (4, 3, DATE, "yyyy-mm-dd"),
    (4, 4, True, None),
    (4, 5, "#N/A", None),
    (4, 6, 7, None),
    (5, 1, "张三", None),
    (5, 2, "6222021234567890123", None),
    (5, 3, 8, "0.00"),
    (5, 4, 45000, 'yyyy"年"m"月"d"日"'),
    (7, 1, "last", None),
]


def make_xlsx():
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "first"
    first["A1"] = "not the active sheet"
    data = wb.create_sheet("data")
    for row, col, value, fmt in CELLS:
        cell = data.cell(row=row, column=col, value=value)
        if fmt:
            cell.number_format = fmt
    data["G4"] = "=1+1"  # a formula without a stored value
    wb.active = 1
    wb.save("kinds.xlsx")


def make_xls():
    wb = xlwt.Workbook()
    first = wb.add_sheet("first")
    first.write(0, 0, "not the active sheet")
    data = wb.add_sheet("data")
    for row, col, value, fmt in CELLS:
        r, c = row - 1, col - 1
        if value == "#N/A":
            data.row(r).set_cell_error(c, 0x2A)
        elif fmt:
            data.write(r, c, value, xlwt.easyxf(num_format_str=fmt))
        else:
            data.write(r, c, value)
    data.write(3, 6, xlwt.Formula('"A"&"B"'))  # a formula: its stored value is read, not computed
    wb.set_active_sheet(1)
    first.set_selected(False)
    data.set_selected(True)
    wb.save("kinds.xls")


def make_mini_stream_xls():
    """kinds.xls again, its workbook stream cut to its records and stored in the compound file's
    mini stream, as small workbooks may be (xlwt always pads the stream beyond the mini size)."""
    import struct
    data = open("kinds.xls", "rb").read()
    sector = 512
    directory = struct.unpack("<I", data[0x30:0x34])[0]
    entry = data[(directory + 1) * sector + 128:(directory + 1) * sector + 256]
    start, size = struct.unpack("<II", entry[0x74:0x7C])
    assert entry[:16].decode("utf-16le") == "Workbook" and size == 4096
    stream = data[(start + 1) * sector:(start + 1) * sector + size]  # one chain of whole sectors
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack("<HH", stream[at:at + 4])
        if kind == 0 and length == 0:
            break
        at += 4 + length
    stream = stream[:at]
    mini = stream + b"\0" * (-len(stream) % 64)
    minis = len(mini) // 64
    container = mini + b"\0" * (-len(mini) % sector)
    containers = len(container) // sector
    free, end, fatsect = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    # Sectors: 0 FAT, 1 directory, 2 mini FAT, 3.. the mini stream's container.
    fat = [fatsect, end, end] + [4 + i for i in range(containers - 1)] + [end]
    fat += [free] * (128 - len(fat))
    minifat = [i + 1 for i in range(minis - 1)] + [end]
    minifat += [free] * (128 - len(minifat))

    def dir_entry(name, kind, child, start, size):
        raw = (name + "\0").encode("utf-16le") if name else b""
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1) +
                struct.pack("<III", free, free, child) + b"\0" * 36 +
                struct.pack("<III", start, size, 0))

    entries = (dir_entry("Root Entry", 5, 1, 3, len(mini)) + dir_entry("Workbook", 2, free, 0, len(stream)) +
               dir_entry("", 0, free, free, 0) * 2)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, end, 0) +
              struct.pack("<I", 0) + struct.pack("<I", free) * 108)
    assert len(header) == sector and len(entries) == sector
    with open("kinds-mini.xls", "wb") as out:
        out.write(header + struct.pack("<128I", *fat) + entries + struct.pack("<128I", *minifat) +
                  container)


make_xlsx()
make_xls()
make_mini_stream_xls()
