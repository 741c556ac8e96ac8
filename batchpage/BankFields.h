#pragma once
// The receiving or paying bank of a page chosen from the bank directory: a bank-name box whose
// list holds the directory's names, where a pick sets the bank number, and, where the page has
// it, a bank-number field that completes from the directory's numbers, whose commit sets the
// name, while the name box's commit sets the number.
//
// The directory is read in one query and what was read is kept until the directory's contents
// change: entering a field costs nothing after the first time. Entering a field never touches
// its text, and a value the directory lacks leaves the other field as it was.

#include "bankdir/BankDirectory.h"
#include "shell/ACEdit.h"

#include <QObject>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace vlt {

class CComboBox;
class CDialog;
class CEdit;

// The banks of the directory as the bank fields offer them.
class BankChoices {
public:
    explicit BankChoices(BankDirectory* directory) : directory_(directory) {}

    // Reads the directory again when it was never read or its contents changed since. A failed
    // read keeps nothing and is tried again next time.
    Outcome Refresh();
    // The version of what is kept: it changes with every read.
    std::uint64_t Generation() const { return generation_; }

    // The names and the numbers of the directory, each once, without the empty ones, in the
    // order of the rows. Each list, with its lookup, is made from the rows read when it is first
    // asked for (a page whose clerk never gives a number never indexes the numbers).
    const QStringList& Names() const { return Made(byName_).list; }
    const QStringList& Numbers() const { return Made(byNumber_).list; }
    // The number of the last row of a name, the name of the last row of a number (as the
    // lookups by name and by number answer); nothing when no row has it.
    std::optional<QString> NumberOf(const QString& name) const;
    std::optional<QString> NameOf(const QString& number) const;

private:
    // The rows by one of their texts (`field` of a bank): for each text the last row that has
    // it. An open table of the texts' hashes and rows, made once for the rows read, so that it
    // is never grown.
    class RowsByText {
    public:
        explicit RowsByText(QString Bank::*field) : field_(field) {}
        QString Bank::*Field() const { return field_; }
        // Room for `rows` rows; forgets the rows it had.
        void Reset(size_t rows);
        // Row `row` of `banks` (the last one so far) is its text's; true when no row before it
        // had that text.
        bool Take(const std::vector<Bank>& banks, std::uint32_t row);
        // The last row that has the text.
        std::optional<std::uint32_t> Find(const std::vector<Bank>& banks, QStringView text) const;

    private:
        static constexpr std::uint32_t kFree = ~std::uint32_t(0);
        struct Slot {
            std::uint32_t hash;
            std::uint32_t row; // kFree: no text
        };
        // The slot of the text, or the free one where it would go.
        size_t SlotOf(const std::vector<Bank>& banks, QStringView text, std::uint32_t hash) const;

        QString Bank::*field_;
        std::vector<Slot> slots_;
    };

    // One of the banks' texts: its list and its lookup, once made.
    struct Texts {
        explicit Texts(QString Bank::*field) : rows(field) {}
        RowsByText rows;
        QStringList list;
        bool made = false;
    };
    const Texts& Made(Texts& texts) const;

    BankDirectory* directory_;
    bool read_ = false;
    std::uint64_t readVersion_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<Bank> banks_; // the rows read
    mutable Texts byName_{&Bank::bankName};
    mutable Texts byNumber_{&Bank::bankNo};
};

class CBankFields : public QObject {
    Q_OBJECT
public:
    struct Layout {
        int nameBox = 0;              // a sorted, editable combo box of the page
        int numberField = 0;          // the bank-number edit of the page
        bool nameCompletes = false;   // the name box completes what is typed from the names
        bool numberCompletes = false; // the number field completes from the numbers
    };

    // For a page whose controls are made; `directory` may be none (nothing is offered then).
    CBankFields(CDialog* page, BankDirectory* directory, const Layout& layout);

    // Attaches to the page's controls (in the page's dialog initialisation): the completion
    // lists (mode 1) in the order name box, number field, and the focus and pick notices.
    void Attach();

    // The commit notice (Enter, or a choice from the completion list) of an auto-complete box
    // of the page, by its id: for the number field the name follows the number, for the name box
    // the number follows the name. False when the id is none of the bank fields.
    bool OnCommit(int controlId);
    bool IsBankField(int controlId) const {
        return controlId != 0 && (controlId == layout_.nameBox || controlId == layout_.numberField);
    }

    CACEdit& NameCompletion() { return nameAc_; }
    CACEdit& NumberCompletion() { return numberAc_; }
    const BankChoices& Choices() const { return choices_; }

    // Brings the name box's list and completion, or the number field's completion, up to the
    // directory (as entering the field does).
    void LoadNames();
    void LoadNumbers();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CComboBox* NameBox() const;
    CEdit* NumberField() const;
    void OnNamePicked(int index);
    // Sets a field's text as the page would: the members follow the controls.
    void SetFieldText(int id, const QString& text);
    void Report(const Outcome& rc);

    CDialog* page_;
    Layout layout_;
    BankChoices choices_;
    CACEdit nameAc_;
    CACEdit numberAc_;
    // Which read of the directory the name box and the number field show (0: none yet).
    std::uint64_t namesShown_ = 0;
    std::uint64_t numbersShown_ = 0;
};

} // namespace vlt
