// The skinned Yes/No question box: frameless, a picture background, white bold text.
// It is moved by dragging its background.
#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

namespace Ui {
class SingleLineMsgBox;
}

class SingleLineMsgBox : public QDialog
{
    Q_OBJECT

public:
    explicit SingleLineMsgBox(QWidget *parent = nullptr);
    ~SingleLineMsgBox() override;

    // Asks the question modally: 1 when the user answered Yes, 0 for No (or Escape).
    static int question(QWidget *parent, const QString &text);

    void setMessage(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::SingleLineMsgBox> ui;
    bool dragging = false;
    QPoint pressPoint;
    QPoint releasePoint;
};
