// CRadioButton: radio buttons grouped by hand, so that a pair can both be unchecked.
#include "framework/Controls.h"

#include <vector>

namespace vlt {

CRadioButton::CRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent), group_(std::make_shared<std::vector<QPointer<CRadioButton>>>()) {
    setAutoExclusive(false);
    group_->push_back(this);
}

void CRadioButton::JoinGroup(CRadioButton* first) {
    if (!first || first == this)
        return;
    group_ = first->group_;
    group_->push_back(this);
}

void CRadioButton::nextCheckState() {
    for (const auto& other : *group_) {
        if (other && other != this && other->isChecked())
            other->setChecked(false);
    }
    setChecked(true);
}

} // namespace vlt
