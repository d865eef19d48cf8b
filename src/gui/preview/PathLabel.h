#pragma once

#include <QLabel>

// A one-line label that cuts a long path in the middle, so both its start and its last folder
// stay in view; the whole path is its tooltip.
class TPathLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TPathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    QString Path() const { return fPath; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString fPath;
};
