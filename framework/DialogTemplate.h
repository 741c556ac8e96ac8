#pragma once
// A dialog as a table of controls, in dialog units, as the resource templates give it.

#include <QString>
#include <vector>

namespace vlt {

enum class Ctl {
    Static,    // text label
    Edit,      // single-line edit (CEdit)
    Button,    // push button
    DefButton, // default push button
    Check,     // check box
    Radio,     // radio button (CRadioButton); a group starts at a control with GroupStart
    Group,     // group box frame with a title
    ComboDrop, // editable combo box (CComboBox)
    ComboList, // drop-down list combo box (CComboBox)
    List,      // report list (CListCtrl)
    Tab,       // tab strip (CTabCtrl)
    Progress,  // progress bar
    Picture,   // picture frame
    Custom,    // created by the dialog's own CreateControl
};

// Style flags of a control.
enum CtlStyle : unsigned {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    ReadOnly = 1u << 2,
    Multiline = 1u << 3,
    Password = 1u << 4,
    Number = 1u << 5,
    GroupStart = 1u << 6,
    NoTabStop = 1u << 7,
    CheckBoxes = 1u << 8,
    AlignRight = 1u << 9,
    AlignCenter = 1u << 10,
    Uppercase = 1u << 11,
    Sort = 1u << 12,
    MultiSelect = 1u << 13,
    Border = 1u << 14,
};

struct ControlTemplate {
    int id;
    Ctl kind;
    int x, y, cx, cy; // dialog units
    const char* caption = "";
    unsigned style = 0;
    const char* className = nullptr; // for Ctl::Custom: the class the dialog creates
};

struct DialogTemplate {
    int id;
    int cx, cy; // dialog units
    const char* caption;
    int pointSize; // of the dialog's font
    std::vector<ControlTemplate> controls;
};

// Dialog units to pixels for a dialog font of the given point size: the average character width
// and the height of the font the templates were laid out in.
struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsForPointSize(int pointSize);
int DluToPixelsX(int dlu, const DialogBaseUnits& units);
int DluToPixelsY(int dlu, const DialogBaseUnits& units);

} // namespace vlt
