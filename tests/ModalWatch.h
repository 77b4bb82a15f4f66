#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// A window test that meets a message box it does not expect fails at once,
// naming the box, and the box is closed, so that the test goes on to its end
// instead of waiting, blocked, for CTest's time limit. Included by a window
// test, the watch starts with the application.
//
// A test that expects message boxes says so while it provokes them:
//     ExpectMessageBoxes expecting;
namespace ModalWatch {

inline int &expected()
{
    static int scopes = 0;
    return scopes;
}

class Watch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || expected() > 0)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box)
            return false;
        const QByteArray what = QStringLiteral("an unexpected message box: \"%1\" %2 \"%3\"")
                                    .arg(box->windowTitle(), box->objectName(), box->text())
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        // The box's own event loop ends; whatever waited on it goes on.
        QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box)] {
            if (QMessageBox *open = box.data())
                open->reject();
        });
        return false;
    }
};

} // namespace ModalWatch

inline void startModalWatch()
{
    qApp->installEventFilter(new ModalWatch::Watch(qApp));
}

Q_COREAPP_STARTUP_FUNCTION(startModalWatch)

// While one lives, message boxes are the test's own to answer.
struct ExpectMessageBoxes
{
    ExpectMessageBoxes() { ++ModalWatch::expected(); }
    ~ExpectMessageBoxes() { --ModalWatch::expected(); }
    ExpectMessageBoxes(const ExpectMessageBoxes &) = delete;
    ExpectMessageBoxes &operator=(const ExpectMessageBoxes &) = delete;
};
