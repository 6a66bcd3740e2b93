// A wizard window without a title bar: it is moved by dragging its background, and the
// Escape key never closes it.
#pragma once

#include <QPoint>
#include <QWizard>

class FramelessWizard : public QWizard
{
    Q_OBJECT

public:
    explicit FramelessWizard(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool dragging = false;
    QPoint pressPos;
};
