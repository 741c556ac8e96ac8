#pragma once
// The payee block of the agency and collection pages: the payee's account and name as two
// drop-down boxes backed by the page's payee register. The account box completes what is typed
// from the register's accounts; Enter or a pick from its completion list fills the payee's other
// fields from the register (an account it does not know empties them); a pick from either box's
// own list fills them from the register file's first line with that account or name; two search
// buttons list the register's accounts or names that contain the box's text.

#include "shell/ACEdit.h"

#include <QObject>
#include <QStringList>
#include <utility>
#include <vector>

namespace vlt {

class CBatchPageDlg;
class CComboBox;
struct PayeeBlockSpec;

class CPayeeBlock : public QObject {
    Q_OBJECT
public:
    CPayeeBlock(CBatchPageDlg& page, const PayeeBlockSpec& spec);

    // Binds the boxes and buttons of the page's template; the page's dialog set-up calls it.
    void Attach();
    // The completion entries again: every account of the page's register map.
    void OnRegisterRead();
    // A payee the page has just appended to its register completes at once.
    void OnPayeeAppended(const QString& account);
    // "新增": on a page whose description asks for it, both boxes' own lists are emptied (the
    // completion entries stay).
    void OnAdd();
    // The notices of the account box; true when the message was the block's.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam);

    CACEdit& AccountCompletion() { return accountAc_; }

private:
    CComboBox* Box(int id) const;
    // Fills the page's fields from a register line (in the file's order); only the fields the
    // line has are set.
    void FillFromLine(const QStringList& line);
    // Enter or a pick in the account box: the payee's fields from the register map, or from
    // the register file's first line with the account.
    void CommitAccount();
    // An entry picked from a box's own list: the first register line whose field `field` (from
    // 1) equals it.
    void OnPicked(int boxId, int index, int field);
    // The register lines' field `field` that contain the box's text, as the box's own list.
    void Search(int boxId, int field);
    void OnAccountDropDown();
    QString RegisterPath() const;

    CBatchPageDlg& page_;
    const PayeeBlockSpec& spec_;
    // The page fields that a register line fills, {line field (from 1), control id}: those of
    // the page's register selection. A commit of an account the register does not know empties
    // them, the account aside.
    std::vector<std::pair<int, int>> fills_;
    int nameField_ = 3; // the register line field (from 1) of the payee's name
    CACEdit accountAc_;
    bool openingResults_ = false; // the search opens the account box's list itself
};

} // namespace vlt
