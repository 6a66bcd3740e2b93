// The look every page shares: its background on the wizard's page frame, the header logo,
// and mirroring of rows and labels for right-to-left languages.
#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

class PageLook
{
public:
    // Sets the style sheet (".QFrame { background-image: ... }") on the widget that holds
    // the page, the wizard's page frame; nothing while the page has no holder.
    static void setPageBackground(QWidget *page, const QString &styleSheet);

    // Lays the row out right to left for a right-to-left language, else left to right.
    static void mirror(QBoxLayout *layout);
    // Gives the widget the current language's layout direction.
    static void mirror(QWidget *widget);
    // Keeps the page's content box inside the page, now and whenever the wizard resizes the
    // page: a box that would reach past the page's right edge is narrowed so that the right
    // margin equals the form's left one. For a right-to-left language the box is placed as
    // far from the right edge as the form places it from the left edge, so that mirrored
    // rows keep the margins they have left to right. The direction is the one current at
    // this call.
    static void mirrorPlacement(QWidget *contentBox);

    // The skin of a frameless dialog: backgroundPicture (a name under ":/images/") behind the
    // widget named objectName, and the dialog button pictures, the buttons sized after the
    // normal-state picture (hover and pressed pictures must have the same size).
    static QString dialogStyleSheet(const QString &objectName, const QString &backgroundPicture);

    // Replaces the form's placeholder text with ":/images/logo.png", aligned to the bottom.
    // A language without the picture leaves the logo empty.
    static void showLogo(QLabel *logoLabel);

    PageLook() = delete;
};
