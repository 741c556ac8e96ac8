#pragma once
// The lines or rows an import refuses. Each refusal is told in a box of its own; after the
// twentieth the clerk is asked once whether the import goes on. Going on, the further
// refusals are counted without a box each, so that no file keeps the clerk answering without
// end; stopping ends the import there.

#include <QString>

class QWidget;

namespace vlt {
class CBaseDialog;
}

namespace vlt {

class RefusedLines {
public:
    static constexpr int kBeforeQuestion = 20;

    explicit RefusedLines(QWidget* owner) : owner_(owner) {}

    // False once the clerk chose to go on past the question: refusals are then only counted,
    // and the boxes that would tell them are not shown.
    bool Telling() const { return !quiet_; }
    // The page's check of the record in its fields, with the import wording for line lineNo;
    // its box is not shown once refusals are only counted.
    bool RecordPasses(CBaseDialog* page, int lineNo) const;
    // One more refused line; asks the question at the twentieth. False when the import is to
    // end there.
    bool Refused();
    bool Stopped() const { return stopped_; }
    // The line the import's summary gains: the import stopped, or the refusals counted without
    // a box; empty otherwise.
    QString SummaryLine() const;

private:
    QWidget* owner_;
    int count_ = 0;
    bool quiet_ = false;
    bool stopped_ = false;
};

} // namespace vlt
