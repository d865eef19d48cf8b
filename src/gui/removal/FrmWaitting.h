#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The modal dialog shown while a scan or a removal runs: a text, a bar and Cancel. It does not
// wire Cancel itself; whoever opens it decides what Cancel does.
class TfrmWaitting : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWaitting(QWidget* parent = nullptr);

    // A marquee bar keeps moving whatever the range says; the range still counts, so it
    // shows as soon as the bar leaves marquee style.
    void SetMarquee(bool marquee);
    bool Marquee() const { return fMarquee; }
    void SetMaximum(int maximum);
    void SetPosition(int position);
    int Maximum() const { return fMaximum; }
    int Position() const { return fPosition; }
    // Closes the dialog when it is up; harmless when it is not.
    void CloseDialog();

    QLabel* lblinfo;
    // How far the work got and the time left, beside Cancel; empty where nothing is known.
    QLabel* lblprogress;
    QProgressBar* g1;
    QPushButton* btn1;

private:
    void ApplyBar();
    bool fMarquee = true;
    int fMaximum = 100;
    int fPosition = 0;
};
