/*
 * A modal dialog showing the program's name, version, description, licence, linked libraries with
 * their versions, and the data folder and settings file taken from the given config. The
 * constructor builds the labels and a form of caption and value rows, then calls localize() for
 * the captions, and only then sizes the window to its hint, bounded by the screen alone. Values
 * that go into a bug report are plain, mouse-selectable text.
 */
#include "FrmAbout.h"

#include "app/LibraryVersions.h"
#include "config/LanguageTables.h"
#include "config/TextFormat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Copied into bug reports, so it can be selected.
QLabel* NewValueLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = NewLabel(parent, name, text);
    // Plain text keeps a path holding '<' or '&' from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(const TAppConfig& config, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblName = NewLabel(this, "lblName", QStringLiteral("Twinscout"));
    QFont nameFont = lblName->font();
    // A font set in pixels reports a point size of -1, so its pixel size is doubled instead: 10 pt
    // becomes 20 pt, 13 px becomes 26 px.
    if (nameFont.pointSizeF() > 0)
        nameFont.setPointSizeF(nameFont.pointSizeF() * 2);
    else
        nameFont.setPixelSize(nameFont.pixelSize() * 2); // a font sized in pixels
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    lblVersion = NewLabel(this, "lblVersion");
    // The version line is selectable too, though its text arrives later from localize().
    lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDescription = NewLabel(this, "lblDescription");

    QStringList libraries;
    // Each library becomes "name version", one per line of the value label.
    for (const auto& [name, version] : LibraryVersions())
        libraries.append(name + QLatin1Char(' ') + version);
    lblLicenceCaption = NewLabel(this, "lblLicenceCaption");
    // The licence's own name, as the law knows it: not translated.
    lblLicence = NewValueLabel(this, "lblLicence",
                               QStringLiteral("GNU General Public License, version 3 or later"));
    lblLibrariesCaption = NewLabel(this, "lblLibrariesCaption");
    lblLibraries = NewValueLabel(this, "lblLibraries", libraries.join(QLatin1Char('\n')));
    lblDataPathCaption = NewLabel(this, "lblDataPathCaption");
    lblDataPath = NewValueLabel(this, "lblDataPath", config.DataPath);
    lblConfigFileCaption = NewLabel(this, "lblConfigFileCaption");
    lblConfigFile = NewValueLabel(this, "lblConfigFile", config.ConfigFile);

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);

    auto* details = new QFormLayout;
    // DontWrapRows keeps each caption beside its value rather than above it; ExpandingFieldsGrow
    // gives the value labels all the width left over.
    details->setRowWrapPolicy(QFormLayout::DontWrapRows);
    details->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    details->addRow(lblLicenceCaption, lblLicence);
    details->addRow(lblLibrariesCaption, lblLibraries);
    details->addRow(lblDataPathCaption, lblDataPath);
    details->addRow(lblConfigFileCaption, lblConfigFile);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(lblVersion);
    layout->addWidget(lblDescription);
    // A gap one text line high separates the heading block from the details.
    layout->addSpacing(lblVersion->fontMetrics().height());
    layout->addLayout(details);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Paths stay on one line: a wrapped label in a form gets the height of one line and
    // loses the rest, and a path broken at its dashes misleads.
    setMinimumWidth(lblVersion->fontMetrics().averageCharWidth() * 60);

    // Accepting is all Close does; the dialog changes nothing in the config.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // The texts must be in place before sizeHint below, so the size fits the translated captions.
    localize();
    // Qt would cut a dialog to two thirds of the screen's width; the paths need the room.
    QSize room = sizeHint();
    // Without a screen the hint is used as it is.
    if (const QScreen* display = screen())
        room = room.boundedTo(display->availableSize());
    resize(room);
}

void TfrmAbout::localize()
{
    // Every key sits in section "Translation"; each default is the English design text, shown when
    // the language file lacks the key.
    setWindowTitle(Translate(QStringLiteral("Translation"), QStringLiteral("frmAbout.Caption"),
                             QStringLiteral("About Twinscout")));
    // FormatText fills "%s" with the build's version, so "Version %s" becomes "Version " followed
    // by TWINSCOUT_VERSION.
    lblVersion->setText(FormatText(Translate(QStringLiteral("Translation"),
                                             QStringLiteral("frmAbout.lblVersion.Caption"),
                                             QStringLiteral("Version %s")),
                                   {QStringLiteral(TWINSCOUT_VERSION)}));
    lblDescription->setText(
        Translate(QStringLiteral("Translation"), QStringLiteral("frmAbout.lblDescription.Caption"),
                  QStringLiteral("Finds duplicate files and helps you remove them.")));
    lblLicenceCaption->setText(Translate(QStringLiteral("Translation"),
                                         QStringLiteral("frmAbout.lblLicence.Caption"),
                                         QStringLiteral("Licence")));
    lblLibrariesCaption->setText(Translate(QStringLiteral("Translation"),
                                           QStringLiteral("frmAbout.lblLibraries.Caption"),
                                           QStringLiteral("Libraries")));
    lblDataPathCaption->setText(Translate(QStringLiteral("Translation"),
                                          QStringLiteral("frmAbout.lblDataPath.Caption"),
                                          QStringLiteral("Data folder")));
    lblConfigFileCaption->setText(Translate(QStringLiteral("Translation"),
                                            QStringLiteral("frmAbout.lblConfigFile.Caption"),
                                            QStringLiteral("Settings file")));
    // The button key ends in lower-case ".caption", the suffix LocalizeButton uses for buttons,
    // unlike the labels' ".Caption".
    btnClose->setText(Translate(QStringLiteral("Translation"),
                                QStringLiteral("frmAbout.btnClose.caption"),
                                QStringLiteral("Close")));
}
