// The program's start-up worker as the wiring starts it: a routing file it cannot read is told in
// a box on the user-interface thread.

#include "app/Wiring.h"
#include "bankdir/RoutingTables.h"
#include "framework/Prompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

namespace {

const QString kMissingNo3 =
    QStringLiteral("打开EntBankNo3.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件");
const QString kMissingArea =
    QStringLiteral("打开EntBankArea.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件");
const QString kBadNo3 = QStringLiteral("导入EntBankNo3.txt文件错误，请更新文件！");

struct Box {
    QString text, caption;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* os) {
    *os << "\"" << box.text.toStdString() << "\" captioned \"" << box.caption.toStdString() << "\"";
}

// Starts the worker as the navigation view does and takes the boxes it posts, waiting for
// `count` of them (at most half a minute: a box that never comes fails the test).
std::vector<Box> BoxesOfTheStartUp(ScriptedPrompter& p, size_t count) {
    QWidget owner;
    app::Program program;
    program.Hooks().startup.startLoader(&owner);
    const QDeadlineTimer deadline(30000);
    while (p.Shown().size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    program.StopWorkers();
    QCoreApplication::processEvents();
    std::vector<Box> boxes;
    for (const ShownBox& box : p.Shown())
        boxes.push_back({box.text, box.caption});
    return boxes;
}

} // namespace

// The box of a missing file has an empty caption; the box of a malformed line the program's
// title.
TEST(StartupLoader, AMissingFileIsToldWithoutACaptionAMalformedLineWithTheTitle) {
    const struct {
        const char* what;
        const char* no3; // nullptr: no file
        std::vector<Box> boxes;
    } cases[] = {
        {"no routing file", nullptr, {{kMissingNo3, QString()}, {kMissingArea, QString()}}},
        {"a malformed line",
         "1|甲|x|1|1000|102|\n2|乙\n",
         {{kBadNo3, ApplicationTitle()}, {kMissingArea, QString()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessRoutingTables().Clear();
        TempProgramDir dir;
        if (c.no3)
            dir.Write("EntBankNo3.txt", Gbk(QString::fromUtf8(c.no3)));
        ScriptedPrompter p;
        for (const Box& box : c.boxes)
            p.ExpectMessage(box.text);
        EXPECT_EQ(BoxesOfTheStartUp(p, c.boxes.size()), c.boxes);
        ProcessRoutingTables().Clear();
    }
}
