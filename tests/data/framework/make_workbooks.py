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


make_xlsx()
make_xls()
