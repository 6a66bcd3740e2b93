/*
 * Replaces the accessible interface Qt would give the language list. The list's constructor
 * registers a factory with QAccessible; when an interface is wanted, Qt hands the factory a class
 * name and the object, and gets the interface that reports the chosen language as the value.
 */
#include "languagecombobox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Name: the accessible name, else the text of the label whose buddy the list is (what
// QAccessibleWidget gives). Value: the chosen language.
class LanguageListAccessible : public QAccessibleWidget
{
public:
    explicit LanguageListAccessible(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList(showMenuAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // Pressing opens the list as well, so both actions lead to the choices.
        if (actionName == showMenuAction() || actionName == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *languageListFactory(const QString &className, QObject *object)
{
    // The name must stay equal to the Q_OBJECT class name; null leaves other widgets to the
    // remaining factories.
    if (className == QLatin1String("LanguageComboBox") && object && object->isWidgetType())
        return new LanguageListAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

LanguageComboBox::LanguageComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // A static local is initialised once, so further lists do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(languageListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
