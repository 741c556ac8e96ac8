// The encrypted payroll export through the real module: the file opens with the private key
// to exactly the plain text of the rows and the code.

#include "smenvelope/EnvelopeOpener.h"
#include "support/EncryptionModules.h"
#include "support/PayrollFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

TEST(EncryptedExportRoundTrip, TheFileOpensToTheRowsAndTheCode) {
    TempProgramDir dir;
    InstallModule(dir, TestModule::Real);
    InstallEnvelopeKey(dir);
    // The stored code: six characters and the closing zero.
    dir.Write("standard.ini", QByteArray("Zx90ab\0", 7));
    auto list = PayrollList({
        {"1", "8001", "身份证", "A1234567", "62100", "测试户", "1000.00", "工资", ""},
        {"2", "62200", "其他", "X-1", "62200", "", "0.01", "奖金", "年终"},
    });
    BarePage page;
    ScriptedPrompter p;
    p.ExpectSaveFile(dir.File("sealed"));
    // Row 2 has an empty payee name, so the export asks once whether to go on, and the answer Yes
    // lets it continue.
    p.ExpectMessage(QStringLiteral("导出信息中共有1条收款账户名称为空，是否继续导出？"),
                    Answer::Yes);
    p.ExpectMessage(QStringLiteral("导出加密文本成功"));
    ASSERT_TRUE(page.ExportEncryptedText(list.get(), "批量代发", true));

    QString why;
    // The file is read as "sealed.txt" although "sealed" was chosen, so the export adds the
    // extension.
    const auto opened = OpenEnvelope(dir.Read("sealed.txt"), PrivateKeyFixture(), &why);
    ASSERT_TRUE(opened) << why.toStdString();
    // The plain text is GBK. Each row's fields are joined by "|" and end with "|\r\n", the ID
    // types are written as codes (身份证 as 01, 其他 as 13), and the code comes last with no line end.
    EXPECT_EQ(opened->plain, Gbk(QStringLiteral("1|8001|01|A1234567|62100|测试户|1000.00|工资||\r\n"
                                                "2|62200|13|X-1|62200||0.01|奖金|年终|\r\n"
                                                "Zx90ab")));
}
