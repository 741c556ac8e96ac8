#pragma once
// A payroll batch file's text as the payroll page writes it: the row number first, the identity
// type as its code, every payee a new account.

#include <QString>

inline QString PayrollBatchText(int rows) {
    QString text;
    for (int i = 1; i <= rows; ++i) {
        text += QStringLiteral("%1|HT%2|01|11010119800101%3|62220202%4|张弢%5|%6.%7|工资|"
                               "二零一一年三月工资|\r\n")
                    .arg(i)
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i % 100)
                    .arg(1000 + i % 9000)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    return text;
}
