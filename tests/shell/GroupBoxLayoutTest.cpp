// Every dialog with group boxes, built from its template: the controls placed inside a frame clear
// its line and leave its caption free.

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "res/GetBookSearchTemplate.h"
#include "res/InsideCollectionTemplate.h"
#include "res/InsidePaymentTemplate.h"
#include "res/NormalPageTemplate.h"
#include "res/OutAndInPaymentTemplate.h"
#include "res/OutsideCollectionTemplate.h"
#include "res/PayrollCreditTemplate.h"
#include "res/QuickPageTemplate.h"
#include "res/QuickProxyPageTemplate.h"
#include "res/RegisterTemplates.h"
#include "res/UnionpayPageTemplate.h"
#include "res/UrgentPageTemplate.h"
#include "res/UrgentProxyPageTemplate.h"

#include <gtest/gtest.h>

using namespace vlt;

TEST(GroupBoxLayout, ControlsInsideAFrameClearItsLineAndItsCaption) {
    // Each dialog listed must have at least one group box, and each box's caption and etched line
    // must stay clear of the controls placed in it.
    const struct {
        const char* name;
        const DialogTemplate& tmpl;
    } dialogs[] = {
        {"in-bank transfer", res::InsidePaymentTemplate()},
        {"in-bank collection", res::InsideCollectionTemplate()},
        {"payroll", res::PayrollCreditTemplate()},
        {"out-and-in transfer", res::OutAndInPaymentTemplate()},
        {"same-city tab", res::NormalPageTemplate()},
        {"large and small-value tab", res::QuickPageTemplate()},
        {"real-time transfer", res::UrgentPageTemplate()},
        {"card-network payment", res::UnionpayPageTemplate()},
        {"cross-bank collection", res::OutsideCollectionTemplate()},
        {"real-time agency tab", res::UrgentProxyPageTemplate()},
        {"large and small-value agency tab", res::QuickProxyPageTemplate()},
        {"payee picker", res::GetBookSearchTemplate()},
        {"in-bank register", res::InsideAccountListTemplate()},
        {"normal register", res::NormalAccountListTemplate()},
        {"urgent register", res::UrgentAccountListTemplate()},
        {"collection register", res::OutsideCollectionAccountListTemplate()},
        {"payroll register", res::PayrollCreditAccountListTemplate()},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        CDialog dlg(d.tmpl);
        ASSERT_TRUE(dlg.Create(nullptr));
        // findChildren searches at every depth, so frames nested in other widgets are checked too.
        const QList<CGroupBox*> frames = dlg.findChildren<CGroupBox*>();
        ASSERT_FALSE(frames.isEmpty());
        for (CGroupBox* frame : frames) {
            SCOPED_TRACE(frame->title().toStdString());
            // CaptionRect is in the frame's own coordinates; moving it by the frame's position
            // puts it in the dialog's, like the siblings' geometries.
            const QRect caption = frame->CaptionRect().translated(frame->pos());
            // The etched line is two pixels high; a control touching it hides its lower half.
            const int lineBottom = frame->y() + frame->FrameLineY() + 1;
            int inside = 0;
            // Only the dialog's direct children are examined, so the controls counted are the
            // frame's siblings.
            for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w == frame || w->isHidden())
                    continue;
                // The caption is checked against every visible sibling, whether or not it lies
                // inside the frame.
                if (caption.intersects(w->geometry()))
                    ADD_FAILURE() << "covers the caption: " << w->metaObject()->className()
                                  << " at " << w->y();
                // Only controls whose whole rectangle lies within the frame count as placed in it.
                if (!frame->geometry().contains(w->geometry()))
                    continue;
                ++inside;
                // A control must start at least two rows below lineBottom: with the frame at y 100
                // and the line at 6, lineBottom is 107 and the control must start at 109 or lower.
                EXPECT_GT(w->y(), lineBottom + 1) << w->metaObject()->className();
            }
            // A frame with no control inside fails, so a box that lost its controls is not passed
            // silently.
            EXPECT_GT(inside, 0);
        }
    }
}
