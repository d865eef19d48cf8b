// The entry of libtwinscout-web.so: the web windows behind the program's interface to them.
#include "FrmUpdate.h"
#include "PellSupportForm.h"
#include "WebWindows.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt's own, exported but in no public header.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The engine hands its pictures to the window through an OpenGL context shared by all, which
// Qt makes before the application when the engine is linked into the program. Loaded later,
// the library makes it before the first page; the engine fails without it.
void ShareOpenGLContext()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

class TEngineWebWindows final : public TWebWindows
{
public:
    TEngineWebWindows() { ShareOpenGLContext(); }

    void ShowNewsletter(QWidget* parent, const QString& title, const QString& newsUrl, int msgId,
                        int formWidth, int formHeight, int captionColor) override
    {
        Tfrmupdate::ShowNewsletter(parent, title, newsUrl, msgId, formWidth, formHeight,
                                   captionColor);
    }

    bool ShowSupportForm(TFrmPellSupport& client, QPointer<QWidget>& form, QWidget* owner,
                         const QString& caption) override
    {
        QPointer<TPellSupportForm> support = qobject_cast<TPellSupportForm*>(form.data());
        const bool shown = TPellSupportForm::ShowForm(client, support, owner, caption);
        form = support.data();
        return shown;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT TWebWindows* TwinscoutWebWindows()
{
    static TEngineWebWindows windows;
    return &windows;
}
