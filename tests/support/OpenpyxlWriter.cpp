#include "support/OpenpyxlWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace vlt::test {

namespace {

// The number literals are evaluated as Python numbers (ints stay exact ints, "0.1+0.2" is the
// float sum), as a spreadsheet program stores what the clerk typed or computed; True and False
// are truth values, date(y, m, d) a date (a number with a date format) and error("#N/A") an
// error value.
const char* const kScript = R"PY(
import ast, datetime, json, operator, sys, openpyxl
from openpyxl.cell.cell import ERROR_CODES
ops = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul,
       ast.Div: operator.truediv, ast.USub: operator.neg}
def number(text):
    def ev(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Name):
            if node.func.id == "date":
                return datetime.date(*[ev(a) for a in node.args])
            if (node.func.id == "error" and len(node.args) == 1 and
                    isinstance(node.args[0], ast.Constant) and node.args[0].value in ERROR_CODES):
                return node.args[0].value
        if isinstance(node, ast.BinOp):
            return ops[type(node.op)](ev(node.left), ev(node.right))
        if isinstance(node, ast.UnaryOp):
            return ops[type(node.op)](ev(node.operand))
        raise ValueError(text)
    return ev(ast.parse(text, mode="eval").body)
wb = openpyxl.Workbook()
ws = wb.active
for r, row in enumerate(json.loads(sys.stdin.read()), start=1):
    for c, cell in enumerate(row, start=1):
        if cell == "":
            continue
        ws.cell(row=r, column=c, value=number(cell[1:]) if cell.startswith("#") else cell)
wb.save(sys.argv[1])
)PY";

} // namespace

bool WriteWithOpenpyxl(const QString& path, const std::vector<QStringList>& rows) {
    QJsonArray sheet;
    for (const QStringList& row : rows)
        sheet.append(QJsonArray::fromStringList(row));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    python.write(QJsonDocument(sheet).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(120000)) {
        ADD_FAILURE() << "openpyxl did not finish for " << path.toStdString();
        return false;
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not write " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

} // namespace vlt::test
