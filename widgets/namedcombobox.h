#pragma once

#include <QComboBox>

namespace vtl {

// A drop-down list that assistive technology reads by its accessible name, as it reads
// a text field. The toolkit otherwise gives a list on Linux the text it shows as its
// name and expects the purpose from a label beside it; a list without a label was then
// announced as "Combo1" or as a printer's name, never as what it is for.
class NamedComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget *parent = nullptr);
};

} // namespace vtl
