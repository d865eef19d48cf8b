#pragma once

#include "config/AppConfig.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The program's name, version, licence and libraries, and where it keeps its data: what a bug
// report needs, in text that can be selected and copied.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(const TAppConfig& config, QWidget* parent = nullptr);

    void localize();

private:
    QLabel* lblName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblLicenceCaption = nullptr;
    QLabel* lblLicence = nullptr;
    QLabel* lblLibrariesCaption = nullptr;
    QLabel* lblLibraries = nullptr;
    QLabel* lblDataPathCaption = nullptr;
    QLabel* lblDataPath = nullptr;
    QLabel* lblConfigFileCaption = nullptr;
    QLabel* lblConfigFile = nullptr;
    QPushButton* btnClose = nullptr;
};
