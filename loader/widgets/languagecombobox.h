// The intro page's language list. For screen readers it is named after its label, like
// every other field, and its value is the chosen language: the toolkit's own combo box
// gives the chosen language as the name as well on this platform.
#pragma once

#include <QComboBox>

class LanguageComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LanguageComboBox(QWidget *parent = nullptr);
};
