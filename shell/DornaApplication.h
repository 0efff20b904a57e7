#pragma once

#include <QApplication>

// The client's application object: an exception that a handler let through
// ends at the data module's handler of errors nobody handled, never in the
// event loop.
class DornaApplication : public QApplication
{
    Q_OBJECT
public:
    DornaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
